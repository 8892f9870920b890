/*
 * Keeps a bounded list of heap-copied text lines. AddText and LogText both take the lock and then
 * append through ConsoleAddLocked, which does no locking itself because the mutex is not
 * recursive.
 */
#include "base/ut_console.h"

#include <stdarg.h>
#include <string.h>

#include "base/ut_memory.h"
#include "base/ut_sprintf.h"
#include "vexil/vexil_context.h"

Console globalConsole;

Console::~Console() {
  std::lock_guard<std::mutex> guard(lock);
  for (ConsoleLine& line : lines) {
    utFree(line.text);
    line.text = nullptr;
    line.length = 0;
    line.capacity = 0;
  }
  lines.size = 0;
  lines.Free();
}

static const char* ConsoleAddLocked(Console* console, const char* text) {
  size_t n = strlen(text);
  char* copy = (char*)utMalloc(n + 1);
  if (!copy) return nullptr;
  memcpy(copy, text, n + 1);
  ConsoleLine line = {copy, (i32)n, (i32)n + 1};
  Array<ConsoleLine>& lines = console->lines;
  // Dropping the oldest line first leaves a free slot, so the push below needs no growth once the
  // list is full. The freed text is a pointer AddText may have returned earlier.
  if (lines.size >= ConsoleLineLimit) {
    utFree(lines[0].text);
    lines.size--;
    memmove((void*)lines.data, (void*)(lines.data + 1), (size_t)lines.size * sizeof(ConsoleLine));
  }
  if (!lines.Push(line)) {
    utFree(copy);
    return nullptr;
  }
  return copy;
}

const char* Console::AddText(const char* text) {
  if (!text) text = "";
  std::lock_guard<std::mutex> guard(lock);
  return ConsoleAddLocked(this, text);
}

void Console::LogText(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  stbsp_vsnprintf(buffer, (int)sizeof(buffer), format ? format : "", args);
  va_end(args);
  buffer[sizeof(buffer) - 1] = 0;
  char* newline = strchr(buffer, '\n');
  if (newline) *newline = 0;

  // Formatting used a local buffer, so the lock covers just the append and the window update.
  std::lock_guard<std::mutex> guard(lock);
  ConsoleAddLocked(this, buffer);
  if (window) window->scroll.Y = window->maxScroll.Y;
  newText = true;
}
