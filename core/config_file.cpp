/*
 * Loads and stores the editor's size, theme and tooltip setting as a small text file in the prefs
 * folder. Reading goes from path to whole file to ParseConfigText, which fills a ConfigSettings
 * with a flag for each setting found, and just the flagged ones are copied to the instance.
 * Writing formats the current values into a local buffer before opening the file. The functions
 * ending in At take an explicit path; the others build it from prefsPath and free it afterwards.
 */
#include "core/config_file.h"

#include <stdio.h>
#include <string.h>

#include "base/ut_memory.h"
#include "core/corvane.h"

// Width and height for each guiSize. Files store the row index, so reordering the rows changes
// what an existing file means.
const i32 configGuiSizes[ConfigGuiSizeCount][2] = {
  {640, 412}, {720, 463}, {800, 515}, {880, 566}, {960, 618},
  {1040, 669}, {1120, 721}, {1200, 772}, {1280, 824},
};

namespace CvnConfig {

// A valid file is about fifty bytes; anything past this is not a config file
// worth allocating for.
constexpr i64 MaxFileBytes = 64 * 1024;
// The number of bytes of ConfigSectionHeader that ParseConfigText compares, so the two must change
// together.
constexpr i32 HeaderLength = 15;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Reads "<key><blanks><int>" at the start of the line, ignoring what follows
// the number. Numbers too large for any valid setting are rejected.
bool MatchKey(const char* line, i64 length, const char* key, i32* value) {
  i64 keyLength = (i64)strlen(key);
  if (length < keyLength || memcmp(line, key, (size_t)keyLength) != 0) return false;
  i64 i = keyLength;
  while (i < length && IsBlank(line[i])) ++i;
  bool negative = false;
  if (i < length && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  if (i >= length || line[i] < '0' || line[i] > '9') return false;
  i64 v = 0;
  while (i < length && line[i] >= '0' && line[i] <= '9') {
    v = v * 10 + (line[i++] - '0');
    // Checking after every digit keeps v far below overflow, however long the run of digits is.
    if (v > 1000000) return false;
  }
  *value = (i32)(negative ? -v : v);
  return true;
}

// A value out of range leaves its flag and any earlier value alone; when a key occurs twice, the
// last valid line wins.
void ParseLine(const char* line, i64 length, ConfigSettings* s) {
  i32 v = 0;
  if (MatchKey(line, length, "GUISize=", &v)) {
    if (v >= 0 && v < ConfigGuiSizeCount) { s->guiSize = v; s->hasGuiSize = true; }
  } else if (MatchKey(line, length, "GUITheme=", &v)) {
    if (v >= 0 && v < ConfigThemeCount) { s->guiTheme = v; s->hasGuiTheme = true; }
  } else if (MatchKey(line, length, "TooltipsOn=", &v)) {
    if (v == 0 || v == 1) { s->tooltipsOn = v; s->hasTooltipsOn = true; }
  }
}

// The whole file (at most MaxFileBytes), or null when it cannot be read or is
// empty. The caller frees the block.
char* ReadWholeFile(const char* path, i64* length) {
  *length = 0;
  FILE* f = fopen(path, "rb");
  if (!f) return nullptr;
  char* data = nullptr;
  if (fseek(f, 0, SEEK_END) == 0) {
    long size = ftell(f);
    // This one test refuses both an empty file and the -1 that ftell returns on failure.
    if (size > 0 && !ferror(f) && fseek(f, 0, SEEK_SET) == 0) {
      // A larger file is not refused: its first 65536 bytes are read and parsed.
      i64 want = size < MaxFileBytes ? (i64)size : MaxFileBytes;
      data = (char*)utMalloc((size_t)want);
      if (data) {
        *length = (i64)fread(data, 1, (size_t)want, f);
        if (*length == 0) { utFree(data); data = nullptr; }
      }
    }
  }
  fclose(f);
  return data;
}

// prefsPath + file name in a heap block, or null without a prefs folder.
char* ConfigPath(const Corvane* instance) {
  const char* folder = instance->prefsPath.text;
  if (!folder || !folder[0]) return nullptr;
  size_t size = strlen(folder) + strlen(ConfigFileName) + 1;
  char* path = (char*)utMalloc(size);
  // Folder and name are joined with nothing between them, so prefsPath must already end in a
  // separator.
  if (path) snprintf(path, size, "%s%s", folder, ConfigFileName);
  return path;
}

}  // namespace CvnConfig

bool ParseConfigText(const char* text, i64 length, ConfigSettings* settings) {
  *settings = ConfigSettings{};
  if (!text || length < CvnConfig::HeaderLength ||
      memcmp(text, ConfigSectionHeader, CvnConfig::HeaderLength) != 0)
    return false;
  i64 pos = 0;
  while (pos < length) {
    i64 end = pos;
    while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
    CvnConfig::ParseLine(text + pos, end - pos, settings);
    // Skips one line-end character. CR LF therefore yields an extra empty line, which matches no
    // key.
    pos = end + 1;
  }
  return true;
}

i32 FormatConfigText(char* out, i32 size, i32 guiSize, i32 guiTheme, i32 tooltipsOn) {
  if (!out || size <= 0) return -1;
  int n = snprintf(out, (size_t)size, "%s\nGUISize=%d\nGUITheme=%d\nTooltipsOn=%d\n",
                   ConfigSectionHeader, guiSize, guiTheme, tooltipsOn ? 1 : 0);
  // snprintf returns the length it wanted, so n >= size means the text was cut, and a cut text is
  // reported as -1.
  return (n < 0 || n >= size) ? -1 : n;
}

bool ReadConfigFileAt(Corvane* instance, const char* path) {
  if (!instance || !path) return false;
  i64 length = 0;
  char* text = CvnConfig::ReadWholeFile(path, &length);
  if (!text) return false;
  ConfigSettings s;
  bool ok = ParseConfigText(text, length, &s);
  utFree(text);
  if (!ok) return false;
  // Settings absent from the file keep the instance's present values. A stored size of 2 also sets
  // the platform to 800 by 515 when a plugin is attached.
  if (s.hasGuiSize) {
    instance->guiSize = s.guiSize;
    if (instance->plugin) {
      instance->plugin->platform.width = configGuiSizes[s.guiSize][0];
      instance->plugin->platform.height = configGuiSizes[s.guiSize][1];
    }
  }
  // The editor applies the theme's colours when its window opens.
  if (s.hasGuiTheme) instance->guiTheme = s.guiTheme;
  if (s.hasTooltipsOn) instance->tooltipTimer.tooltipsOn = s.tooltipsOn != 0;
  return true;
}

bool ReadConfigFile(Corvane* instance) {
  if (!instance) return false;
  char* path = CvnConfig::ConfigPath(instance);
  // A null path skips the read, and utFree accepts null, so both outcomes share one exit.
  bool ok = path && ReadConfigFileAt(instance, path);
  utFree(path);
  return ok;
}

bool WriteConfigFileAt(const Corvane* instance, const char* path) {
  if (!instance || !path) return false;
  char text[128];
  i32 n = FormatConfigText(text, (i32)sizeof(text), instance->guiSize, instance->guiTheme,
                           instance->tooltipTimer.tooltipsOn ? 1 : 0);
  // Formatting is checked before the open because mode "w" empties an existing file at once.
  if (n < 0) return false;
  FILE* f = fopen(path, "w");  // text mode: line feeds become CR LF on Windows
  if (!f) return false;
  bool ok = fwrite(text, 1, (size_t)n, f) == (size_t)n;
  // fclose comes first in the expression so that it runs even after a short write. It also
  // flushes, so a full disk may show up only here.
  ok = (fclose(f) == 0) && ok;
  return ok;
}

bool WriteConfigFile(const Corvane* instance) {
  if (!instance) return false;
  char* path = CvnConfig::ConfigPath(instance);
  bool ok = path && WriteConfigFileAt(instance, path);
  utFree(path);
  return ok;
}
