#pragma once
// The middle band of the editor: the four channel panels and the chord
// picker, whose 49 rows show and toggle the active channel's intervals, with
// its menu of chord presets.
#include "base/ut_types.h"
#include "base/ut_vector.h"

struct Corvane;
struct HarmonyChannel;
struct VexilContext;
struct VexilStyle;
struct VexilWindow;

// The middle band's rect in the application window: below the top bar, its
// height a multiple of 4. The bottom band starts at its bottom edge.
TB::Rect MiddleBandRect(Corvane* instance);

// The middle-band step of the frame: "MidWnd" with "ChannelWindow" and the
// picker window.
void DoMiddleBand(Corvane* instance);

// The picker's title, frame lines, rows and right-click menu, in the picker
// window (rect: that window's rect).
void DoNotePickerGui(Corvane* instance, VexilStyle* style, TB::Rect rect);

// Inside an open submenu window: "Load Chord Preset" and "Save Chord Preset"
// for channel, each with its submenu, and the choice applied.
void NotePickerPresetsMenu(Corvane* instance, VexilStyle* style, HarmonyChannel& channel);

// The label of the row of offset semitones (-24..24): "Fifth",
// "Inverted Major 6th", "Major 3rd (+1)", "Octave (-2)". size > 0.
void IntervalRowLabel(char* text, i32 size, i32 offset);

// Name of interval class c (0..12): "Unison" .. "Major 7th", "Octave".
const char* IntervalName(i32 c);

void DrawNotePickerBackground(void* userData, VexilContext* ctx, VexilWindow* window);

namespace CvnDraw {
void ChordPickerTitle(VexilStyle* style, TB::Rect rect, const char* text, i32 length);
}  // namespace CvnDraw
