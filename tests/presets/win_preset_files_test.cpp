// Preset files in the Windows build, run under wine: the whole plug-in (its
// unity source) saves and loads presets under names outside the ANSI code
// page, replaces an existing preset, and reports a missing one.
// Prints a line per case and exits non-zero on a failure.
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "base/ut_file.h"
#include "base/ut_memory.h"
#include "core/corvane.h"
#include "core/state.h"
#include "editor/preset_files.h"
#include "platform/win/win_files.h"
// Last: windows.h's macros (DrawText) must not rename the declarations above.
#include "platform/win/win_os_layer.h"

#include "tests/support/case_checks.h"

static std::string Folder() {
  wchar_t temp[260];
  GetTempPathW(260, temp);
  char* utf8 = WinUTF8FromWide(temp);
  std::string folder = std::string(utf8 ? utf8 : "C:\\") + "corvane-presets-\xC3\xBC\\";
  utFree(utf8);
  wchar_t* wide = WinWideFromUTF8(folder.c_str());
  CreateDirectoryW(wide, nullptr);
  utFree(wide);
  return folder;
}

static std::vector<u8> Blob(Corvane* cv) {
  SavePluginState(cv);
  return std::vector<u8>(cv->stateBuffer.data, cv->stateBuffer.data + cv->stateBuffer.size);
}

static std::vector<u8> ReadAll(const std::string& path) {
  std::vector<u8> bytes;
  FILE* file = utOpenFile(path.c_str(), "rb");
  if (!file) return bytes;
  u8 block[4096];
  size_t got;
  while ((got = fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
  fclose(file);
  return bytes;
}

static void PresetsUnderNamesOutsideTheAnsiCodePage() {
  Plugin* plugin = PluginCallback_Create();
  plugin->platform.owner = plugin;
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  Corvane* cv = plugin->instance;
  CHECK(cv != nullptr);
  if (!cv) return;

  const std::string folder = Folder();
  char* name = PresetSaveName((folder + "Gr\xC3\xBC\xC3\x9F" "e \xE2\x99\xAB").c_str());
  const std::string path = name;
  utFree(name);
  CHECK(path == folder + "Gr\xC3\xBC\xC3\x9F" "e \xE2\x99\xAB.corvane");
  utRemoveFile(path.c_str());

  cv->channels[1].intervals[UnisonInterval + 7] = true;
  const std::vector<u8> saved = Blob(cv);
  CHECK(SavePresetFile(cv, path.c_str()));
  CHECK(ReadAll(path) == saved);
  CHECK(utOpenFile((path + ".tmp").c_str(), "rb") == nullptr);

  // A second save replaces the first.
  cv->channels[2].intervals[UnisonInterval - 5] = true;
  const std::vector<u8> second = Blob(cv);
  CHECK(SavePresetFile(cv, path.c_str()));
  CHECK(ReadAll(path) == second);

  cv->channels[1].intervals[UnisonInterval + 7] = false;
  cv->channels[2].intervals[UnisonInterval - 5] = false;
  CHECK(LoadPresetFile(cv, path.c_str()));
  CHECK(cv->channels[1].intervals[UnisonInterval + 7] && cv->channels[2].intervals[UnisonInterval - 5]);
  CHECK(!cv->errorFlag);

  const std::string missing = folder + "fehlt \xE2\x99\xAB.corvane";
  CHECK(!LoadPresetFile(cv, missing.c_str()));
  CHECK(cv->errorFlag);
  const std::string opened = "Load failed: file could not be opened\n" + missing + "\n\n";
  CHECK(strncmp(cv->errorText, opened.c_str(), opened.size()) == 0);
  printf("  missing: %s\n", cv->errorText);

  CHECK(utRemoveFile(path.c_str()));
  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  PluginCallback_Destroy(plugin);
}

int main() {
  const CheckedCase cases[] = {{"PresetsUnderNamesOutsideTheAnsiCodePage", PresetsUnderNamesOutsideTheAnsiCodePage}};
  return RunCheckedCases(cases);
}
