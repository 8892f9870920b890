#pragma once
// Preset files: one state blob per file, extension "corvane", and the two
// embedded factory presets. Every failure sets the instance's errorFlag and
// errorText (shown by the error popup); a failed load applies nothing and a
// failed save leaves any file already at the target as it was.
#include "base/ut_types.h"

struct Corvane;

constexpr const char* PresetExtension = "corvane";
constexpr const char* PresetFilterDescription = "Corvane Preset";
// A preset is a few kilobytes; anything larger is not one.
constexpr i64 PresetFileSizeLimit = 1 << 20;

// Reads the file at path (UTF-8) and applies it. False when nothing was
// applied: the file could not be opened or read, was empty, larger than the
// limit, shorter than the blob or the chunks it starts, or not a preset.
bool LoadPresetFile(Corvane* instance, const char* path);

// Writes the instance's state to path (UTF-8, taken as it is): into a
// temporary file beside it first, which replaces path only once every byte
// is written and the file is closed. False on any failure.
bool SavePresetFile(Corvane* instance, const char* path);

// The name a save writes for the path a user gave: the path itself when its
// file name ends in ".corvane" (any case), else the path with ".corvane"
// appended. A heap string the caller frees with utFree; null when the heap
// refuses.
char* PresetSaveName(const char* path);

// Applies the factory preset of that name ("Default", "Empty", matched
// exactly); false for any other name.
bool LoadFactoryPreset(Corvane* instance, const char* name);
