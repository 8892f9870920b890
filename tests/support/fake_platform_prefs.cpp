/*
 * Replaces the platform's lookup of the preferences folder: it picks a root, creates the sub-path
 * below it and returns the result as a C string. A forced failure wins over a root set by the
 * test, which wins over a temporary folder made on first need. One static state, guarded by its
 * mutex, holds the settings and the record of calls.
 */
#include "tests/support/fake_platform_prefs.h"

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "platform/platform.h"

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

struct FakePrefsState {
  // The per-process folder goes at exit, with whatever the tests wrote in it.
  ~FakePrefsState() {
    // FTW_DEPTH visits a folder's contents before the folder, since remove fails on one that is
    // not empty; FTW_PHYS keeps the walk from following symbolic links.
    if (!temporary.empty()) nftw(temporary.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  std::mutex lock;
  std::string root;
  std::string temporary;
  std::string lastSubPath;
  std::function<void()> hook;
  bool fail = false;
  int calls = 0;
};

FakePrefsState& PrefsState() {
  static FakePrefsState state;
  return state;
}

// The caller must hold the lock, because the mutex is not recursive. If mkdtemp fails, the name
// stays empty and the next call tries again.
std::string TemporaryRootLocked(FakePrefsState& state) {
  if (state.temporary.empty()) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/corvane-prefs-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data())) state.temporary = std::string(name.data()) + "/";
  }
  return state.temporary;
}

}  // namespace

namespace FakePrefs {

void SetRoot(const std::string& root) {
  std::lock_guard<std::mutex> guard(PrefsState().lock);
  PrefsState().root = root;
}

void SetFail(bool fail) {
  std::lock_guard<std::mutex> guard(PrefsState().lock);
  PrefsState().fail = fail;
}

void SetHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> guard(PrefsState().lock);
  PrefsState().hook = std::move(hook);
}

std::string TemporaryRoot() {
  std::lock_guard<std::mutex> guard(PrefsState().lock);
  return TemporaryRootLocked(PrefsState());
}

std::string LastSubPath() {
  std::lock_guard<std::mutex> guard(PrefsState().lock);
  return PrefsState().lastSubPath;
}

int CallCount() {
  std::lock_guard<std::mutex> guard(PrefsState().lock);
  return PrefsState().calls;
}

}  // namespace FakePrefs

extern "C" char* PlatformGetPrefsFilePath(const char* subPath) {
  std::function<void()> hook;
  std::string path;
  {
    FakePrefsState& state = PrefsState();
    std::lock_guard<std::mutex> guard(state.lock);
    ++state.calls;
    state.lastSubPath = subPath ? subPath : "";
    hook = state.hook;
    if (state.fail) path.clear();
    else path = state.root.empty() ? TemporaryRootLocked(state) : state.root;
  }
  // The hook runs with the lock released, so it may call the FakePrefs functions.
  if (hook) hook();
  if (path.empty()) return nullptr;
  // Create each level of the sub-path, as the platform layers do.
  if (subPath) {
    std::string rest = subPath;
    size_t start = 0;
    while (start <= rest.size()) {
      // "a/b" creates a/ and then a/b/; empty pieces from doubled slashes are skipped. An existing
      // folder makes mkdir fail harmlessly.
      size_t slash = rest.find('/', start);
      std::string piece = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (!piece.empty()) {
        path += piece + "/";
        mkdir(path.c_str(), 0700);
      }
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
  }
  char* result = (char*)malloc(path.size() + 1);
  if (result) memcpy(result, path.c_str(), path.size() + 1);
  return result;
}
