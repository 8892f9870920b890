#pragma once
// A scripted stand-in for the native file dialogs, for tests: each dialog
// takes the next queued answer (a path, or a cancel when the queue is empty)
// and records how it was asked. A hook runs inside the dialog, as host calls
// arrive inside a real dialog's modal loop.
#include <functional>
#include <string>
#include <vector>

namespace FakeDialogs {

struct Call {
  bool save;  // SaveFileDialog, else OpenFileDialog
  std::string title;
  std::string defaultPath;
  std::vector<std::string> patterns;
  std::string description;
  bool allowMultiple;
};

// Forgets the answers, calls and hook.
void Reset();
// The next dialog answers with this path.
void Answer(const std::string& path);
// The next dialog is cancelled.
void Cancel();
// Runs inside every dialog until removed (empty function).
void SetHook(std::function<void()> hook);

std::vector<Call> Calls();

}  // namespace FakeDialogs
