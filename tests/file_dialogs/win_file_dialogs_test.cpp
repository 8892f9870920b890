// The Windows preset dialogs and UTF-8 file access, run under wine with a
// display: the common dialogs run their own modal loops while a second
// thread works them as a user would (types a name, presses OK or Cancel).
// Prints a line per case and exits non-zero on a failure.
#include "platform/win/win_os_layer.h"

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/ut_file.h"
#include "base/ut_memory.h"
#include "editor/file_dialogs.h"
#include "platform/win/win_files.h"

#include "tests/support/case_checks.h"

static const char* const Patterns[1] = {"*.corvane"};

// The test folder in UTF-8 ("C:\users\...\Temp\corvane-dialogs\").
static std::string Folder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  char* utf8 = WinUTF8FromWide(temp);
  std::string folder = std::string(utf8 ? utf8 : "C:\\") + "corvane-dialogs\\";
  utFree(utf8);
  wchar_t* wide = WinWideFromUTF8(folder.c_str());
  CreateDirectoryW(wide, nullptr);
  utFree(wide);
  return folder;
}

static bool Exists(const std::string& path) {
  wchar_t* wide = WinWideFromUTF8(path.c_str());
  bool found = wide && GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
  utFree(wide);
  return found;
}

static std::string ReadAll(const std::string& path) {
  FILE* file = utOpenFile(path.c_str(), "rb");
  if (!file) return "(none)";
  char buffer[256];
  size_t got = fread(buffer, 1, sizeof buffer, file);
  fclose(file);
  return std::string(buffer, got);
}

static bool WriteAll(const std::string& path, const std::string& text) {
  FILE* file = utOpenFile(path.c_str(), "wb");
  if (!file) return false;
  bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
  return fclose(file) == 0 && written;
}

static void FilesByUTF8Path() {
  std::string folder = Folder();
  std::string target = folder + "Grüße ♫.corvane";
  std::string temporary = target + ".tmp";
  utRemoveFile(target.c_str());
  CHECK(WriteAll(target, "old"));
  CHECK(WriteAll(temporary, "new"));
  CHECK(utReplaceFile(temporary.c_str(), target.c_str()));
  CHECK(ReadAll(target) == "new");
  CHECK(!Exists(temporary));
  // A failed replace leaves the target as it was.
  CHECK(!utReplaceFile(temporary.c_str(), target.c_str()));
  CHECK(ReadAll(target) == "new");
  CHECK(utRemoveFile(target.c_str()));
  CHECK(!Exists(target));
  // Text that is not UTF-8 opens nothing.
  CHECK(utOpenFile("bad \xC3(", "wb") == nullptr);
}

// What the user does once the dialog with this title is up.
struct DialogUser {
  const wchar_t* title;
  std::wstring typed;  // typed into the file name box; empty: Cancel
  std::atomic<bool> found{false};
  std::wstring filterShown;
};

static void WorkTheDialog(DialogUser* user) {
  HWND dialog = nullptr;
  for (int i = 0; i < 1000 && !dialog; i++) {
    dialog = FindWindowW(L"#32770", user->title);
    if (!dialog) Sleep(10);
  }
  if (!dialog) return;
  user->found = true;
  Sleep(200);  // let the dialog finish its set-up
  wchar_t filter[128] = {};
  GetDlgItemTextW(dialog, 0x470 /* cmb1: the file type box */, filter, 128);
  user->filterShown = filter;
  if (user->typed.empty()) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  // The file name box: an edit (edt1) or a combo box with an edit (cmb13).
  if (!SetDlgItemTextW(dialog, 0x480, user->typed.c_str())) SetDlgItemTextW(dialog, 0x47c, user->typed.c_str());
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

static std::string Run(bool save, const std::wstring& typed, DialogUser* user) {
  user->title = save ? L"Save Corvane Preset" : L"Load Corvane Preset";
  user->typed = typed;
  std::thread worker(WorkTheDialog, user);
  const char* answer = save ? SaveFileDialog("Save Corvane Preset", "", 1, Patterns, "Corvane Preset")
                            : OpenFileDialog("Load Corvane Preset", "", 1, Patterns, "Corvane Preset", false);
  worker.join();
  return answer ? answer : "(none)";
}

static std::wstring Wide(const std::string& utf8) {
  wchar_t* wide = WinWideFromUTF8(utf8.c_str());
  std::wstring text = wide ? wide : L"";
  utFree(wide);
  return text;
}

static void SaveDialogAnswersInUTF8() {
  std::string folder = Folder();
  DialogUser user;
  std::string answer = Run(true, Wide(folder + "Grüße ♫"), &user);
  CHECK(user.found);
  CHECK(user.filterShown.find(L"Corvane Preset") == 0);
  printf("  save answered %s\n", answer.c_str());
  // The dialog adds the filter's extension to a name typed without one.
  CHECK(answer == folder + "Grüße ♫.corvane");
}

static void OpenDialogAnswersTheChosenFile() {
  std::string folder = Folder();
  std::string file = folder + "Überall ♫.corvane";
  CHECK(WriteAll(file, "x"));
  DialogUser user;
  std::string answer = Run(false, Wide(file), &user);
  CHECK(user.found);
  printf("  open answered %s\n", answer.c_str());
  CHECK(answer == file);
  utRemoveFile(file.c_str());
}

static void CancelAnswersNothing() {
  for (bool save : {true, false}) {
    DialogUser user;
    CHECK(Run(save, L"", &user) == "(none)");
    CHECK(user.found);
  }
}

int main() {
  const CheckedCase cases[] = {
      {"FilesByUTF8Path", FilesByUTF8Path},
      {"SaveDialogAnswersInUTF8", SaveDialogAnswersInUTF8},
      {"OpenDialogAnswersTheChosenFile", OpenDialogAnswersTheChosenFile},
      {"CancelAnswersNothing", CancelAnswersNothing},
  };
  return RunCheckedCases(cases);
}
