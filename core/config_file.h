#pragma once
// The per-user settings file "CorvaneConfig.ini": GUI size, colour theme and
// the tooltips option. Every instance reads it when it is created; the editor
// writes it when its window closes.
#include "base/ut_types.h"

struct Corvane;

// The nine editor sizes, index 0..8 (guiSize).
constexpr i32 ConfigGuiSizeCount = 9;
constexpr i32 ConfigThemeCount = 3;
extern const i32 configGuiSizes[ConfigGuiSizeCount][2];

constexpr const char* ConfigFileName = "CorvaneConfig.ini";
constexpr const char* ConfigSectionHeader = "[CorvaneConfig]";

// Settings found in a configuration text; a flag is set for each key that
// had a valid value (a later valid line overrides an earlier one).
struct ConfigSettings {
  i32 guiSize;
  i32 guiTheme;
  i32 tooltipsOn;
  bool hasGuiSize;
  bool hasGuiTheme;
  bool hasTooltipsOn;
};

// Parses length bytes of text (need not be zero-terminated and may hold
// zero bytes). Returns false, with nothing found, when the text does not begin
// with the section header.
bool ParseConfigText(const char* text, i64 length, ConfigSettings* settings);

// Writes the four lines of a configuration file into out (size bytes,
// terminated). Returns the length, or -1 when out is too small.
i32 FormatConfigText(char* out, i32 size, i32 guiSize, i32 guiTheme, i32 tooltipsOn);

// Reads the file at path and applies what it finds to the instance: guiSize
// (and the platform record's window size), guiTheme (its colours are applied
// by the editor when its window opens) and tooltipsOn. A missing, empty, unreadable or foreign file changes
// nothing. Returns whether the file was read and had the header.
bool ReadConfigFileAt(Corvane* instance, const char* path);
// The same for prefsPath + "CorvaneConfig.ini".
bool ReadConfigFile(Corvane* instance);

// Writes the instance's settings to path; false when the file could not be
// written (callers ignore it: a failed write is not reported to the user).
bool WriteConfigFileAt(const Corvane* instance, const char* path);
bool WriteConfigFile(const Corvane* instance);
