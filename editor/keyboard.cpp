/*
 * Lays out, draws and plays the on-screen keyboard in the bottom band of the editor. Each frame
 * DoKeyboardBand settles the start octave from its two buttons, takes a snapshot of the engine's
 * notes and calls MidiKeyboard, which lays the keys out afresh, draws them and turns mouse state
 * into at most two MIDI messages. Those go out through GestureSendKeyboardMidi, which also records
 * the sounding note. The press survives between frames in three places, the editor state, the
 * instance and the gesture record, and is put together as a KeyboardPress for the call.
 */
#include "editor/keyboard.h"

#include <stdio.h>
#include <string.h>

#include "core/corvane.h"
#include "core/parameters.h"
#include "core/state.h"
#include "editor/chord_picker.h"
#include "editor/editor_gui.h"
#include "editor/editor_state.h"
#include "editor/gestures.h"
#include "editor/tooltips.h"
#include "vexil/vexil_behaviour.h"
#include "vexil/vexil_context.h"
#include "vexil/vexil_style.h"

namespace CvnKeyboard {

// Semitones above C of the seven white keys of an octave; blackPitch does the same for the five
// black ones.
const i32 whitePitch[7] = {0, 2, 4, 5, 7, 9, 11};
const i32 blackPitch[5] = {1, 3, 6, 8, 10};

constexpr u8 StatusNoteOn = 0x90;
constexpr u8 StatusNoteOff = 0x80;

// x of a key's blip within its octave, in units of (white width, slot of
// C..E = 3/5 white, slot of F..B = 4/7 white); the blip is one slot wide.
struct BlipPlace {
  f32 whites, slotsCE, slotsFB;
  bool wideFB;  // the blip is an F..B slot wide, else a C..E slot
};
// Indexed by pitch class. C..E has five slots of 3/5 white, three whites in all, and F..B seven
// slots of 4/7 white, four whites in all, so the slots fill the octave exactly. With a white width
// of 35, F sharp (pitch 6) starts at 3 * 35 + 1 * 20 = 125.
const BlipPlace blipPlace[12] = {
    {0, 0, 0, false}, {0, 1, 0, false}, {0, 2, 0, false}, {0, 3, 0, false}, {0, 4, 0, false}, {3, 0, 0, true},
    {3, 0, 1, false}, {3, 0, 2, true},  {3, 0, 3, false}, {3, 0, 4, true},  {3, 0, 5, false}, {3, 0, 6, true},
};

// A start octave this far out gives no note at all; clamping first keeps the
// note arithmetic away from overflow.
i32 SaneStartOctave(i32 startOctave) {
  // At 11 the first note is 132, above the range; at -11 even eleven octaves end at note -1. Both
  // limits therefore give an empty layout, just as anything beyond them would.
  return startOctave < -KeyboardMaxOctaves ? -KeyboardMaxOctaves : startOctave > 11 ? 11 : startOctave;
}

}  // namespace CvnKeyboard

// Fills the layout in two runs, white keys and then black keys, which MidiKeyboard relies on for
// its two passes. Eleven octaves of twelve keys are exactly KeyboardMaxKeys, so the clamp on
// octaves is also what keeps the writes inside the array.
void LayOutKeyboard(KeyboardLayout* layout, f32 width, f32 height, f32 stripHeight, f32 blackHeight, i32 octaves,
                    i32 startOctave) {
  using namespace CvnKeyboard;
  layout->count = 0;
  layout->whiteCount = 0;
  // Zero or negative octaves count as one, which also keeps the division by whites below from
  // dividing by zero.
  if (octaves < 1) octaves = 1;
  if (octaves > KeyboardMaxOctaves) octaves = KeyboardMaxOctaves;
  startOctave = SaneStartOctave(startOctave);
  const i32 whites = octaves * 7;
  const f32 wk = width / (f32)whites;
  const f32 s1 = wk * 3.0f / 5.0f, s2 = wk * 4.0f / 7.0f;
  const f32 keyTop = stripHeight, keyHeight = height - stripHeight;
  layout->whiteWidth = wk;
  layout->stripWidth = width;
  layout->stripHeight = stripHeight;

  auto blipOf = [&](i32 pitch, f32 octaveX) {
    const BlipPlace& b = blipPlace[pitch];
    return TB::Rect{octaveX + b.whites * wk + b.slotsCE * s1 + b.slotsFB * s2, 0.0f, b.wideFB ? s2 : s1,
                    stripHeight};
  };
  for (i32 i = 0; i < whites; i++) {
    i32 note = whitePitch[i % 7] + 12 * startOctave + 12 * (i / 7);
    // Notes rise with i, so the first one above 127 ends the run and its left edge ends the strip.
    // Seven octaves from start octave 4 have 49 white slots; i = 46 is note 127 and i = 47 would
    // be 129, so the strip is 47 white widths long.
    if (note > 127) {
      layout->stripWidth = (f32)i * wk;
      break;
    }
    // A key below note 0 leaves its place empty: later keys keep the x and index of their slot, so
    // count can be smaller than i.
    if (note < 0) continue;
    KeyboardKey& key = layout->keys[layout->count++];
    key.note = note;
    key.black = false;
    key.index = i;
    key.rect = TB::Rect{(f32)i * wk, keyTop, wk, keyHeight};
    key.blip = blipOf(note % 12, (f32)(i / 7) * 7.0f * wk);
  }
  // The split between the two runs: white keys lie before it, black keys from it up to count.
  layout->whiteCount = layout->count;
  for (i32 k = 0; k < octaves * 5; k++) {
    i32 note = blackPitch[k % 5] + 12 * startOctave + 12 * (k / 5);
    if (note < 0 || note > 127) continue;
    KeyboardKey& key = layout->keys[layout->count++];
    key.note = note;
    key.black = true;
    key.index = k;
    // Has to come before rect, which takes its x from the blip: a black key stands where its slot
    // in the strip starts.
    key.blip = blipOf(note % 12, (f32)(k / 5) * 7.0f * wk);
    key.rect = TB::Rect{key.blip.x, keyTop, s1, blackHeight};
    key.blip.w = s1;  // a black key's blip is as wide as the key
  }
}

// The top edge gives 1 and the bottom edge 127. A pointer outside the key's height gives a
// fraction below 0 or above 1, which the clamp brings back into that range.
u8 KeyboardVelocity(f32 fraction) { return (u8)ClampedInt(fraction * 127.0f, 1, 127); }

namespace CvnKeyboard {


MidiMessage NoteMessage(u8 status, i32 note, u8 velocity) {
  MidiMessage m;
  m.sampleOffset = 0;
  m.status = status;  // channel 1; the engine moves it to the output channel
  m.data1 = (u8)note;
  m.data2 = velocity;
  return m;
}

}  // namespace CvnKeyboard

// Runs the press in two stages. The loop draws the keys, moves the active item and notes in press
// which key is active; after it, the messages follow from comparing the active item with
// press.clickedId. The caller must pass the same press contents back next frame, or a release
// can't be matched to its note-on.
i32 MidiKeyboard(VexilStyle* style, u32 id, TB::Rect rect, i32 octaves, i32 startOctave, const bool* notesOn,
                 const bool* keyswitchMarks, const bool* blips, const bool* scaleMarks, KeyboardPress& press,
                 MidiMessage* messages) {
  using namespace CvnKeyboard;
  using namespace VexilStyleColour;
  VexilContext* ctx = style->context;
  Vexil::RegisterAndConvertRect(ctx, &rect);
  Vexil::PushID(ctx, (unsigned int)id);

  static thread_local KeyboardLayout layout;  // each GUI thread its own; too big for the frame's stack
  LayOutKeyboard(&layout, rect.w, rect.h, style->unit, style->sizes[VexilStyleSize::CvnBlackNoteHeight], octaves,
                 startOctave);
  FillStyleRect(style, KeyboardBlipBG, TB::Rect{rect.x, rect.y, layout.stripWidth, layout.stripHeight});

  f32 fraction = 0.0f;
  bool pressedKeySeen = false;
  Vexil::UserFont* font = ctx->renderer.CurrentFont();
  for (i32 pass = 0; pass < 2; pass++) {
    // Black keys after the white ones: they lie on top, and a press on one
    // replaces the white key's activation in the same frame.
    Vexil::PushID(ctx, pass == 0 ? "WhiteNotes" : "BlackNotes");
    i32 first = pass == 0 ? 0 : layout.whiteCount, last = pass == 0 ? layout.whiteCount : layout.count;
    for (i32 n = first; n < last; n++) {
      const KeyboardKey& key = layout.keys[n];
      TB::Rect r = {rect.x + key.rect.x, rect.y + key.rect.y, key.rect.w, key.rect.h};
      // The ID comes from the key's slot, not its note, so a held key stays the active item when
      // the octave changes. The pushed group name keeps white slot 0 and black slot 0 apart.
      u32 keyId = Vexil::GetID(ctx, key.index);
      // Tests that the button is down, not that it just went down, so a key that turns hot while
      // the button is already held is activated too.
      if (Vexil::SetHot(ctx, r, keyId, false, false) && ctx->io.mouseDown[0])
        Vexil::SetActiveID(ctx, keyId, VexilActiveItemType::Widget, false);
      if (ctx->activeItem.id == keyId) {
        // Even when the key is released here, press is still filled in below; the note-off is
        // decided after the loop, once the active item no longer matches clickedId.
        if (!ctx->io.mouseDown[0]) Vexil::ReleaseActiveIDOnMouseUp(ctx, keyId);
        press.clickedId = keyId;
        press.heldNote = key.note;
        // Measured on this key's own height, so a black key covers the full velocity range over
        // its shorter length. A key without height counts as pressed at its top.
        fraction = key.rect.h != 0.0f ? (ctx->io.mousePos.Y - r.y) / key.rect.h : 0.0f;
      }
      if (keyId == press.clickedId) pressedKeySeen = true;

      // A keyswitch mark wins over a scale mark, which wins over the plain colour. The fill then
      // puts a sounding note first, hovering second and this base colour last.
      u32 base = keyswitchMarks[key.note]          ? (key.black ? KeyboardBlackNoteKeyswitch : KeyboardWhiteNoteKeyswitch)
                 : scaleMarks[key.note % 12]       ? (key.black ? KeyboardBlackConstrained : KeyboardWhiteConstrained)
                                                   : (key.black ? KeyboardBlackNote : KeyboardWhiteNote);
      u32 fill = notesOn[key.note]           ? (key.black ? KeyboardBlackNoteDown : KeyboardWhiteNoteDown)
                 : ctx->hotId == keyId       ? (key.black ? KeyboardBlackNoteHover : KeyboardWhiteNoteHover)
                                             : base;
      FillStyleRect(style, fill, r);
      // The line runs down the left edge of a white key, so the key in slot 0 has none.
      if (!key.black && key.index > 0) FillStyleRect(style, CvnKeyboardLines, TB::Rect{r.x, r.y, 1.0f, r.h});
      if (blips[key.note])
        FillStyleRect(style, KeyboardBlip, TB::Rect{rect.x + key.blip.x, rect.y, key.blip.w, key.blip.h});
      // Every seventh white slot is a C. Note 60 is labelled 60 / 12 - 2 = C3, and note 0 is C-2.
      if (!key.black && key.index % 7 == 0 && font) {
        char label[16];
        snprintf(label, sizeof label, "C%d", key.note / 12 - 2);
        f32 tw = ctx->renderer.GetStringSize(font, label, (int)strlen(label)).X;
        f32 fs = font->size;
        ctx->currentBuffer->renderer->colour = style->colours[KeyboardText];
        ctx->currentBuffer->DrawText(
            TB::Rect{r.x + r.w * 0.5f - tw * 0.5f,
                     r.y + r.h - (style->sizes[VexilStyleSize::CvnKeyboardTextY] + fs), r.w, fs},
            label, (int)strlen(label));
      }
    }
    Vexil::PopID(ctx);
  }
  Vexil::PopID(ctx);

  // A pressed key that has no note any more (the octave changed under it)
  // still lets go when the button does.
  if (press.clickedId != 0 && !pressedKeySeen && ctx->activeItem.id == press.clickedId && !ctx->io.mouseDown[0])
    Vexil::ReleaseActiveID(ctx);

  i32 count = 0;
  if (press.clickedId == 0) return 0;
  // True for the frame of activation, so a held key sends one note-on. When the active key changes
  // without a release in between, the old note is ended first, which is why messages needs room
  // for two.
  if (Vexil::WasJustActivated(ctx, press.clickedId) && press.heldNote >= 0) {
    if (press.soundingNote >= 0) messages[count++] = NoteMessage(StatusNoteOff, press.soundingNote, 0);
    messages[count++] = NoteMessage(StatusNoteOn, press.heldNote, KeyboardVelocity(fraction));
    // Kept apart from heldNote, which follows the octave: if a key pressed as 48 becomes 60 while
    // held, the release still ends 48.
    press.soundingNote = press.heldNote;
  } else if (ctx->activeItem.id != press.clickedId) {
    // Released: end exactly the note that went out, once.
    if (press.soundingNote >= 0) messages[count++] = NoteMessage(StatusNoteOff, press.soundingNote, 0);
    // With all three fields reset, the next frame returns at the clickedId test and no second
    // note-off goes out.
    press.soundingNote = -1;
    press.clickedId = 0;
    press.heldNote = -1;
  }
  return count;
}

// Active takes precedence over hot when choosing the colours. The arrow's colour goes back through
// arrowColour, and the returned rect is the button's less the padding on both sides; label and
// state have no effect.
TB::Rect CvnDraw::KeyboardArrowRect(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state,
                                    Vexil::Colour& arrowColour) {
  using namespace VexilStyleColour;
  (void)label;
  (void)state;
  VexilContext* ctx = style->context;
  u32 bg = KeyboardArrowBG, arrow = KeyboardArrow;
  if (ctx->activeItem.id == id) {
    bg = KeyboardArrowBGActive;
    arrow = KeyboardArrowActive;
  } else if (ctx->hotId == id) {
    bg = KeyboardArrowBGHot;
    arrow = KeyboardArrowHot;
  }
  FillStyleRect(style, bg, rect);
  arrowColour = style->colours[arrow];
  f32 px = style->sizes[VexilStyleSize::BottomSectionArrowPadX], py = style->sizes[VexilStyleSize::BottomSectionArrowPadY];
  return TB::Rect{rect.x + px, rect.y + py, rect.w - 2.0f * px, rect.h - 2.0f * py};
}

// Window background callback; userData must be the Corvane instance. The flat colour is laid down
// first and the gradient, running from the window's top edge to its bottom edge, is drawn over it.
void DrawBottomBackground(void* userData, VexilContext* ctx, VexilWindow* window) {
  Corvane* cv = (Corvane*)userData;
  if (!cv || !window || !ctx->currentBuffer) return;
  const VexilStyle& style = cv->style;
  const TB::Rect r = window->outerRect;
  ctx->currentBuffer->renderer->colour = style.colours[VexilStyleColour::BottomBg];
  ctx->currentBuffer->FillRect(r, 0.0f);
  ctx->currentBuffer->FillGradientRect(r, HMM_Vec2(r.x, r.y), HMM_Vec2(r.x, r.y + r.h),
                                       style.colours[VexilStyleColour::CvnBtmGradient1],
                                       style.colours[VexilStyleColour::CvnBtmGradient2], 0.0f);
}

namespace CvnKeyboard {

constexpr i32 KeyboardOctaves = 7;
// The lowest start from which seven octaves reach note 127: from 3 they would end at 36 + 83 =
// 119, from 4 they run past 127 and the layout cuts the rest.
constexpr i32 HighestStartOctave = 4;
constexpr u32 ArrowButtonFlags = VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease;

// One octave button; true when pressed.
bool OctaveButton(Corvane* cv, const char* key, TB::Rect rect, bool up) {
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  const u32 id = Vexil::GetID(ctx, key);
  Vexil::RegisterAndConvertRect(ctx, &rect);
  const bool pressed = Vexil::ButtonBehavior(ctx, rect, id, ArrowButtonFlags);
  Vexil::Colour arrow;
  TB::Rect a = CvnDraw::KeyboardArrowRect(style, id, rect, "", false, arrow);
  ctx->currentBuffer->renderer->colour = arrow;
  // The up arrow points right and the down arrow left, matching the buttons' places at the high
  // and low ends of the keyboard.
  if (up)
    ctx->currentBuffer->FillTriangle(a.x, a.y, a.x + a.w, a.y + a.h * 0.5f, a.x, a.y + a.h);
  else
    ctx->currentBuffer->FillTriangle(a.x, a.y + a.h * 0.5f, a.x + a.w, a.y, a.x + a.w, a.y + a.h);
  return pressed;
}

// Derives the ID from key again instead of receiving it, so it must be called in the same ID scope
// as the OctaveButton with that key; in DoKeyboardBand that means before the "Keyboard" window
// begins.
void ButtonTooltip(Corvane* cv, const char* key, const char* text) {
  const u32 id = Vexil::GetID(&cv->gui, key);
  DoTooltip(&cv->style, id, &cv->tooltipTimer, Vexil::WasJustMadeHot(&cv->gui, id), Vexil::IsHot(&cv->gui, id), text,
            nullptr, nullptr);
}

}  // namespace CvnKeyboard

// Order matters here: the buttons run before the octave is settled, so a click already shifts this
// frame's layout, and the messages go out after press has been stored back.
void DoKeyboardBand(Corvane* cv) {
  using namespace CvnKeyboard;
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  EditorState* state = EditorStateOf(cv);
  VexilWindow* app = Vexil::GetCurrentWindow(ctx);
  if (!state || !app) return;
  const TB::Rect mid = MiddleBandRect(cv);
  const f32 top = mid.y + mid.h;

  VexilWindowStyle bandStyle = ctx->defaultWindowStyle;
  bandStyle.padding[0] = style->sizes[VexilStyleSize::BottomSectionPadLeft];
  bandStyle.padding[1] = style->sizes[VexilStyleSize::BottomSectionPadTop];
  bandStyle.padding[2] = style->sizes[VexilStyleSize::BottomSectionPadRight];
  bandStyle.padding[3] = style->sizes[VexilStyleSize::BottomSectionPadBottom];
  bandStyle.windowBackgroundDraw = DrawBottomBackground;
  Vexil::SetNextWindowStyle(ctx, bandStyle);
  Vexil::BeginWindow(ctx, TB::Rect{0.0f, top, app->outerRect.w, app->outerRect.h - top}, "BotWnd",
                     VexilWindowFlags::None);
  VexilWindow* band = Vexil::GetCurrentWindow(ctx);
  // The band's content area: the buttons and keyboard stay inside its padding.
  const f32 wb = band->contentRect.w, hb = band->contentRect.h;
  const f32 bw = style->sizes[VexilStyleSize::BottomSectionButtonW];
  const f32 bh = style->sizes[VexilStyleSize::BottomSectionButtonH];
  const f32 bp = style->sizes[VexilStyleSize::BottomSectionButtonPad];

  const bool up = OctaveButton(cv, "up", TB::Rect{wb - bw, hb * 0.5f - bh * 0.5f, bw, bh}, true);
  const bool down = OctaveButton(cv, "dn", TB::Rect{0.0f, hb * 0.5f - bh * 0.5f, bw, bh}, false);
  i32 octave;
  {
    // The stored octave is first brought into 0..4 and then stepped, so a stored 9 becomes 4 and
    // one press down makes it 3. Reading and writing under one lock keeps another thread's change
    // from falling in between.
    InstanceStateLock lock(cv);
    octave = cv->keyboardOctave < 0 ? 0 : cv->keyboardOctave > HighestStartOctave ? HighestStartOctave : cv->keyboardOctave;
    if (up && octave < HighestStartOctave) octave++;
    if (down && octave > 0) octave--;
    cv->keyboardOctave = octave;
  }
  ButtonTooltip(cv, "up", "Shifts the GUI keyboard up 1 octave.");
  ButtonTooltip(cv, "dn", "Shifts the GUI keyboard down 1 octave.");

  Vexil::SetNextWindowBackgroundDrawFunction(ctx, nullptr);
  // A button and its gap are taken off on both sides: with a content width of 500, buttons of 20
  // and gaps of 5, the keyboard starts at 25 and is 450 wide.
  const TB::Rect keys = {bw + bp, 0.0f, wb - 2.0f * bw - 2.0f * bp, hb};
  Vexil::BeginWindow(ctx, keys, "Keyboard", VexilWindowFlags::NoPadding);
  VexilWindow* keyboardWindow = Vexil::GetCurrentWindow(ctx);

  EngineNoteView view;
  ReadEngineNotes(cv, &view);
  bool noMarks[12] = {};
  bool showKey;
  {
    InstanceStateLock lock(cv);
    showKey = cv->showKeyOnKeyboard;
  }
  // The scale shows when the user asked for it or when the engine constrains to it; otherwise a
  // mask of all false leaves the plain key colours.
  const bool* scaleMarks = (showKey || view.constrainOn) ? view.scaleMask : noMarks;

  // After GesturesEndAll the sounding note is -1 and no item is active, so a leftover clickedId
  // takes the release branch, sends nothing and is cleared.
  KeyboardPress press = {state->keyboardClickedId, cv->keyboardNote, state->gestures.keyboardNote};
  MidiMessage messages[2];
  PushFont(cv, &cv->fontMontserrat11);
  const i32 count = MidiKeyboard(style, Vexil::GetID(ctx, "Key"), TB::Rect{0.0f, 0.0f, keys.w, keys.h},
                                 KeyboardOctaves, octave, view.sounding, view.keyswitch, view.inputHeld, scaleMarks,
                                 press, messages);
  PopFont(cv);
  // The sounding note isn't stored back here: GestureSendKeyboardMidi sets it from the messages
  // themselves, so the record matches what was sent.
  state->keyboardClickedId = press.clickedId;
  cv->keyboardNote = press.heldNote;

  const bool hot = ctx->popupStack.size == 0 && ctx->hoveredWindow == keyboardWindow;
  const bool justMadeHot = hot && ctx->hoveredWindowPrev != keyboardWindow;
  TB::Rect avoid = {keyboardWindow->contentRect.x, keyboardWindow->contentRect.y, keyboardWindow->outerRect.w,
                    keyboardWindow->outerRect.h};
  int placement = 1;
  DoTooltip(style, keyboardWindow->id, &cv->tooltipTimer, justMadeHot, hot,
            "Shows the MIDI output of Corvane. Input notes are shown as blips above the keyboard.", &avoid,
            &placement);

  // From the GUI thread into the engine, as if the host had played it.
  for (i32 i = 0; i < count; i++) GestureSendKeyboardMidi(cv, messages[i]);
  // Read after the loop, so it already reflects this frame's note-on or note-off.
  cv->keyboardLastNote = state->gestures.keyboardNote;
  Vexil::EndWindow(ctx);
  Vexil::EndWindow(ctx);
}
