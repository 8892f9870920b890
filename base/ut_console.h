#pragma once
// An in-memory log of text lines. One global instance records the state-save
// and state-load lines of every plug-in instance in the process.
#include <mutex>

#include "base/ut_array.h"
#include "base/ut_types.h"

struct VexilWindow;

struct ConsoleLine {
  char* text;     // heap, zero-terminated
  i32 length;     // characters without the terminator
  i32 capacity;   // length + 1
};

// Lines a console keeps: the oldest goes when one more is logged. Every save
// and load logs a line, and some hosts save on every edit.
constexpr i32 ConsoleLineLimit = 256;

struct Console {
  Array<ConsoleLine> lines;   // oldest first, at most ConsoleLineLimit
  bool newText;               // set each time a line is logged
  VexilWindow* window;        // window showing the log; scrolled to its end on logging
  // Every instance of the plug-in in a host shares the global console, from
  // the host's state threads: appends and the teardown take this lock.
  std::mutex lock;

  ~Console();

  // Appends a heap copy of text as a new line and returns the copy (null when
  // the heap refuses), valid until the line is dropped as the oldest.
  const char* AddText(const char* text);
  // Formats one line (at most 1023 characters, cut at the first newline) and
  // appends it.
  void LogText(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
};

extern Console globalConsole;
