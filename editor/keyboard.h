#pragma once
// The on-screen keyboard: key geometry over its octaves, the keys' look and
// their press handling, which turns a press into a note-on and its release
// into the note-off of exactly the note that was sent.
#include "base/ut_types.h"
#include "base/ut_vector.h"
#include "core/plugin.h"
#include "vexil/vexil_colour.h"

struct Corvane;
struct VexilContext;
struct VexilStyle;
struct VexilWindow;

constexpr i32 KeyboardMaxOctaves = 11;  // enough to reach note 127 from note 0
constexpr i32 KeyboardMaxKeys = KeyboardMaxOctaves * 12;

struct KeyboardKey {
  i32 note;        // 0..127
  bool black;
  i32 index;       // white key i or black key k, counted from the first octave: the key's ID
  TB::Rect rect;   // relative to the keyboard's origin
  TB::Rect blip;   // where an input note of this key shows, in the strip above the keys
};

// Every key that has a MIDI note, white keys first, both in ascending order.
struct KeyboardLayout {
  KeyboardKey keys[KeyboardMaxKeys];
  i32 count;
  i32 whiteCount;
  f32 whiteWidth;
  f32 stripWidth;  // the blip strip ends where the white keys do
  f32 stripHeight;
};

// Lays out octaves (1..11) from note 12 x startOctave in a width x height
// keyboard whose blip strip is stripHeight high. Keys outside 0..127 are left
// out: white keys stop at the first one above 127, and so does the strip.
void LayOutKeyboard(KeyboardLayout* layout, f32 width, f32 height, f32 stripHeight, f32 blackHeight, i32 octaves,
                    i32 startOctave);

// Note-on velocity for a press at fraction (0 top .. 1 bottom) of the key's
// height: 1..127, so that no press is a note-off.
u8 KeyboardVelocity(f32 fraction);

// The press of the keyboard across frames; one per instance.
struct KeyboardPress {
  u32 clickedId;     // the key that was last the active item, 0 none
  i32 heldNote;      // the note of that key in this frame, -1 none
  i32 soundingNote;  // the note the note-on went out with, -1 none
};

// Draws and runs the keyboard in rect of the current window (rect relative to
// its content origin). notesOn, keyswitchMarks and blips have 128 entries by
// note, scaleMarks 12 by pitch class. Writes the messages of this frame into
// messages (room for 2: the note-off of a sounding note comes before a new
// note-on) and returns their count.
i32 MidiKeyboard(VexilStyle* style, u32 id, TB::Rect rect, i32 octaves, i32 startOctave, const bool* notesOn,
                 const bool* keyswitchMarks, const bool* blips, const bool* scaleMarks, KeyboardPress& press,
                 MidiMessage* messages);

// The bottom-band step of the frame: "BotWnd" with the octave buttons and
// the keyboard, which shows what the engine sounds and plays into it.
void DoKeyboardBand(Corvane* instance);

void DrawBottomBackground(void* userData, VexilContext* ctx, VexilWindow* window);

namespace CvnDraw {
// An octave button's background; returns the rect its arrow goes in.
TB::Rect KeyboardArrowRect(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state,
                           Vexil::Colour& arrowColour);
}  // namespace CvnDraw
