/*
 * Keeps one string and a set counter, shared by the platform callbacks and the test helpers.
 */
#include "tests/editor/fake_clipboard.h"

#include "platform/platform.h"

namespace {
std::string clipboardText;
int setCount = 0;
}  // namespace

namespace FakeClipboard {
void Reset() {
  clipboardText.clear();
  setCount = 0;
}
std::string Text() { return clipboardText; }
void SetText(const std::string& text) { clipboardText = text; }
int SetCount() { return setCount; }
}  // namespace FakeClipboard

// The pointer holds only until the text next changes.
extern "C" const char* PlatformToVexilGetClipboard(void*) { return clipboardText.c_str(); }
extern "C" void PlatformToVexilSetClipboard(void*, const char* text) {
  // A null text counts too, and empties the clipboard.
  ++setCount;
  clipboardText = text ? text : "";
}
