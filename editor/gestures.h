#pragma once
// What the editor has started with the host and the engine and must finish:
// parameter edit gestures (begin sent, end not yet), the note the on-screen
// keyboard sounds, and the text focus. Closing the window or destroying the
// instance ends all of it, so no host stays in touch automation and no note
// hangs. GUI thread only.
#include "base/ut_types.h"
#include "core/parameters.h"
#include "core/plugin.h"

struct Corvane;

struct EditorGestures {
  u32 owner[ParameterCount];  // item ID of the open edit gesture per parameter, 0 none
  i32 keyboardNote;           // note-on the keyboard sent and not yet ended, -1 none
};

// Opens the parameter's gesture for the item (Plugin_BeginParameterEdit),
// unless one is open already.
void GestureBeginEdit(Corvane* instance, i32 index, u32 ownerId);
// Ends the parameter's open gesture (Plugin_EndParameterEdit); nothing when none is open.
void GestureEndEdit(Corvane* instance, i32 index);
bool GestureIsOpen(Corvane* instance, i32 index);

// Sets the parameter's real value (and so its normalised value), tells the
// host, and with apply also runs OnParamChange. Sends no begin or end: alone
// it is the report of a popup menu choice.
void GestureReportChange(Corvane* instance, i32 index, f32 value, bool apply);

// The whole edit sequence of a control that edits one parameter; call it
// once per frame after the control's behaviour. The gesture opens when the
// item becomes active, or with the first change if that comes first (a
// Command-click reset), reports a change only when changed is set, and ends
// in the first frame in which the item is neither active nor about to be.
void GestureTrackItem(Corvane* instance, u32 id, i32 index, bool changed, f32 value, bool apply);

// Hands an on-screen keyboard message to the engine and remembers the
// sounding note, so that closing can send its note-off.
void GestureSendKeyboardMidi(Corvane* instance, const MidiMessage& message);

// Ends every open gesture, sends the keyboard's pending note-off, drops the
// text focus and releases the active item.
void GesturesEndAll(Corvane* instance);
