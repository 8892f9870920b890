#pragma once
// A stand-in for the platform's preferences folder, for tests: by default a
// fresh folder per test process (so no real configuration file is read), with
// the sub-path's folders created as the real function does.
#include <functional>
#include <string>

namespace FakePrefs {

// The folder the next calls answer with (ending in "/"); "" restores the
// per-process temporary folder.
void SetRoot(const std::string& root);
// Makes the next calls fail (return null) while set.
void SetFail(bool fail);
// Called inside each PlatformGetPrefsFilePath call (e.g. to look at the
// caller's state at that moment); empty to remove.
void SetHook(std::function<void()> hook);

// The per-process temporary folder, ending in "/"; removed, with what it
// holds, when the process exits.
std::string TemporaryRoot();
// The sub-path of the last call and the number of calls.
std::string LastSubPath();
int CallCount();

}  // namespace FakePrefs
