/*
 * Pairs the begin and end of host parameter edits, and the note-on and note-off of the on-screen
 * keyboard. Both rest on the EditorGestures record in the editor state: a control's per-frame call
 * goes through GestureTrackItem, which opens, reports and closes, while keyboard messages update
 * the record on their way to the engine. GesturesEndAll reads that record to finish what is
 * pending. Without an editor state, the functions that need the record do nothing.
 */
#include "editor/gestures.h"

#include "core/corvane.h"
#include "core/state.h"
#include "editor/editor_state.h"
#include "vexil/vexil_text_input.h"

namespace {

EditorGestures* GesturesOf(Corvane* instance) {
  EditorState* state = EditorStateOf(instance);
  return state ? &state->gestures : nullptr;
}

bool ValidIndex(i32 index) { return index >= 0 && index < ParameterCount; }

}  // namespace

void GestureBeginEdit(Corvane* instance, i32 index, u32 ownerId) {
  EditorGestures* g = GesturesOf(instance);
  // The first item to open the parameter keeps it: a second begin, from the same item or another,
  // returns here, so the host sees one begin.
  if (!g || !ValidIndex(index) || g->owner[index] != 0) return;
  g->owner[index] = ownerId ? ownerId : 1;  // any non-zero marks it open
  Plugin_BeginParameterEdit(instance->plugin, index);
}

void GestureEndEdit(Corvane* instance, i32 index) {
  EditorGestures* g = GesturesOf(instance);
  if (!g || !ValidIndex(index) || g->owner[index] == 0) return;
  // Cleared before the host is told, so a nested call for this parameter finds nothing open and
  // sends no second end.
  g->owner[index] = 0;
  Plugin_EndParameterEdit(instance->plugin, index);
}

bool GestureIsOpen(Corvane* instance, i32 index) {
  EditorGestures* g = GesturesOf(instance);
  return g && ValidIndex(index) && g->owner[index] != 0;
}

void GestureReportChange(Corvane* instance, i32 index, f32 value, bool apply) {
  if (!instance || !ValidIndex(index)) return;
  Parameter* p = &instance->params[index];
  f32 normalised;
  {
    // The host may read or load the state on another thread meanwhile; the
    // lock is not held across the host call.
    InstanceStateLock lock(instance);
    SetParamValue(p, value);
    normalised = p->normalised;
  }
  Plugin_ParameterChanged(instance->plugin, index, normalised);
  if (apply) {
    InstanceStateLock lock(instance);
    OnParamChange(instance, p);
  }
}

void GestureTrackItem(Corvane* instance, u32 id, i32 index, bool changed, f32 value, bool apply) {
  EditorGestures* g = GesturesOf(instance);
  if (!g || !ValidIndex(index) || id == 0) return;
  VexilContext* ctx = &instance->gui;
  if (Vexil::WasJustActivated(ctx, id) || changed) GestureBeginEdit(instance, index, id);
  if (changed) GestureReportChange(instance, index, value, apply);
  // A Command-click reset that doesn't activate the item has changed set and held false, so begin,
  // report and end all happen within this one call.
  bool held = Vexil::IsActive(ctx, id) || ctx->nextActiveItem.id == id;
  // Another item showing the same parameter has a different ID, fails the owner test and so can't
  // end this gesture.
  if (g->owner[index] == id && !held) GestureEndEdit(instance, index);
}

void GestureSendKeyboardMidi(Corvane* instance, const MidiMessage& message) {
  EditorGestures* g = GesturesOf(instance);
  if (!g) return;
  // The low four bits are the channel. A note-on with velocity 0 counts as a note-off, hence the
  // data2 test here and the 0x90 in the second branch.
  u8 kind = message.status & 0xF0;
  if (kind == 0x90 && message.data2 > 0) {
    // One key at a time: a new note-on first ends the one still sounding.
    if (g->keyboardNote >= 0 && g->keyboardNote != message.data1) {
      MidiMessage off = {0, (u8)(0x80 | (message.status & 0x0F)), (u8)g->keyboardNote, 0};
      PluginCallback_ProcessMidi(instance->plugin, &off);
    }
    g->keyboardNote = message.data1;
  } else if ((kind == 0x80 || kind == 0x90) && message.data1 == g->keyboardNote) {
    g->keyboardNote = -1;
  }
  PluginCallback_ProcessMidi(instance->plugin, &message);
}

void GesturesEndAll(Corvane* instance) {
  EditorGestures* g = GesturesOf(instance);
  if (!g) return;
  for (i32 i = 0; i < ParameterCount; ++i) GestureEndEdit(instance, i);
  if (g->keyboardNote >= 0) {
    MidiMessage off = {0, 0x80, (u8)g->keyboardNote, 0};
    g->keyboardNote = -1;
    PluginCallback_ProcessMidi(instance->plugin, &off);
  }
  instance->keyboardNote = -1;
  instance->keyboardLastNote = -1;
  VexilContext* ctx = &instance->gui;
  Vexil::SetTextInputFocus(ctx, 0, nullptr);
  ctx->focusedTextInputPrev = 0;
  // The control that was held is not held when the window comes back.
  ctx->activeItem = VexilActiveItem{};
  ctx->nextActiveItem = VexilActiveItem{};
  ctx->activeIdPrev = 0;
}
