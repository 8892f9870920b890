/*
 * Gives each preset test a temporary folder of its own and drives the editor's load and save route
 * with scripted dialog answers. SetUp clears the scripted dialogs and makes the folder, and
 * TearDown clears them again and deletes it. The save and load helpers queue an answer, record a
 * request and then run it. What reached the disk is checked through the folder listing and the
 * byte helpers.
 */
#pragma once
// An instance, a fresh folder for its preset files, and the scripted dialogs.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "editor/preset_dialogs.h"
#include "editor/preset_files.h"
#include "tests/state/state_fixture.h"
#include "tests/support/fake_file_dialogs.h"

inline bool ReadFileBytes(const std::string& path, Bytes* bytes) {
  std::ifstream in(path, std::ios::binary);
  // False means the file could not be opened; an empty file gives true and no bytes.
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

class PresetFixture : public StateFixture {
 public:
  void SetUp() override {
    StateFixture::SetUp();
    FakeDialogs::Reset();
    char pattern[] = "/tmp/corvane-presets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The trailing slash lets tests append a bare file name.
    dir = std::string(pattern) + "/";
  }
  void TearDown() override {
    FakeDialogs::Reset();
    std::string command = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(command.c_str()), 0);
    StateFixture::TearDown();
  }

  // Every entry below dir, as paths relative to it ("sub/" for folders).
  std::set<std::string> Listing(const std::string& sub = "") const {
    std::set<std::string> names;
    DIR* d = opendir((dir + sub).c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat st;
      std::string relative = sub + name;
      // lstat does not follow links, so a link to a folder is listed as a plain entry and never
      // entered.
      if (lstat((dir + relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        names.insert(relative + "/");
        for (const std::string& inner : Listing(relative + "/")) names.insert(inner);
      } else {
        names.insert(relative);
      }
    }
    closedir(d);
    return names;
  }

  // The load or save the editor runs after a frame, with the dialog's answer.
  void SaveThroughDialog(const std::string& answer) {
    // Queued first, because the dialog takes its answer inside the run below.
    FakeDialogs::Answer(answer);
    RequestPresetDialog(cv, PresetDialog_Save);
    RunRequestedPresetDialog(cv);
  }
  void LoadThroughDialog(const std::string& answer, Corvane* target = nullptr) {
    FakeDialogs::Answer(answer);
    RequestPresetDialog(target ? target : cv, PresetDialog_Load);
    RunRequestedPresetDialog(target ? target : cv);
  }

  std::string dir;
};
