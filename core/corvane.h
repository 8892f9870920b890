#pragma once
// The instance record: the whole state of one plug-in instance (harmony
// channels, engine tables, parameters, scales, chord presets, saved options
// and the editor's state).
#include <atomic>
#include <mutex>

#include "base/ut_array.h"
#include "base/ut_string.h"
#include "base/ut_types.h"
#include "base/ut_vector.h"
#include "core/chord_presets.h"
#include "core/engine.h"
#include "core/parameters.h"
#include "core/plugin.h"
#include "core/scales.h"
#include "core/tooltip_timer.h"
#include "vexil/vexil_context.h"
#include "vexil/vexil_style.h"

constexpr i32 HarmonyChannelCount = 4;
constexpr i32 IntervalCount = 49;     // -24..+24 semitones
constexpr i32 UnisonInterval = 24;    // element of the played note itself
constexpr i32 MidiNoteCount = 128;
constexpr i32 MidiChannelCount = 16;

// Fields the engine reads while it plays (the channels' settings and
// intervals, the scales' notes, bypass, active and output channel, the
// search-down and retrigger options) are written with StoreRelaxed
// (core/relaxed.h) by whoever changes them on another thread; the engine
// reads each once per message.
struct HarmonyChannel {
  alignas(8) bool intervals[IntervalCount];  // element i: the chord holds interval i - 24
  bool keyswitchOn;
  f32 keyswitchNote;              // the MIDI note that makes this channel active (as set: outside 0..127 none)
  alignas(8) char keyswitchText[8];  // note text of keyswitchNote, stored as one word
  char name[64];
  bool constrainOn;               // move generated notes into key and scale
  f32 scale;                      // scale index 0..31
  f32 key;                        // root pitch class 0..11
};

// Ownership of one output note.
struct OutputNote {
  bool on;          // sounding
  bool owned;       // started by the engine
  i32 sourceNote;   // input note that owns it, -1 none
};

struct Corvane {
  Corvane();
  ~Corvane();
  Corvane(const Corvane&) = delete;
  Corvane& operator=(const Corvane&) = delete;

  Plugin* plugin{};
  HarmonyChannel channels[HarmonyChannelCount]{};
  i32 activeChannel{};
  Array<MidiMessage> outMessages{};      // produced by one engine call
  Array<MidiMessage> pendingMessages{};  // waiting for the next block
  std::atomic<bool> pendingBusy{};       // set while the pending list is drained
  Array<u8> stateBuffer{};               // the last state blob written
  i32 midiOutChannel{};                  // 1..16
  char midiChannelText[64]{};
  char lastChordText[128]{};
  bool heldNotesChanged{};               // set by the engine, taken with TakeHeldNotesChanged
  i64 lastChordTime{};
  i64 chordIdentifyTime{};
  bool heldNoteAdded{};
  i32 heldNotes[MidiNoteCount]{};        // sounding output notes, ascending: the GUI
  i32 heldNoteCount{};                   //   thread's, filled with CopyHeldNotes
  char aboutText[1024]{};
  VexilStyle style{};
  bool guiNeedsInit{};
  VexilContext gui;
  Vexil::UserFont fontTextMeOne{};
  Vexil::UserFont fontMontserratBlack{};
  Vexil::UserFont fontMontserrat13{};
  Vexil::UserFont fontMontserrat11{};
  Vexil::UserFont fontMontserratBold{};
  Vexil::UserFont fontMontserrat{};
  String prefsPath{};                    // preferences folder, ending in "/"
  i32 guiSize{};                         // 0..8
  i32 guiTheme{};                        // 0..2
  i32 keyboardOctave{};
  i32 keyboardLastNote{};
  i32 keyboardNote{};
  TB::Rect pickerPopupRect{};
  TooltipTimer tooltipTimer{};
  bool errorFlag{};
  char errorText[1024]{};
  // A preset file dialog, asked for during a frame and run after it.
  i32 dialogRequest{};         // PresetDialogKind (editor/preset_dialogs.h)
  bool dialogOpen{};           // the dialog is on the stack: destruction waits
  bool dialogWindowClosed{};   // the editor closed while the dialog ran
  bool destroyPending{};       // destroyed while the dialog ran
  f32 macroStartNote{};
  char macroStartNoteText[32]{};
  bool macroWhiteKeysOnly{};
  Array<ChordPreset> chordPresets{};
  Array<i32> chordPresetSeparators{};
  Array<const char*> factoryPresetNames{};
  ScalePreset scales[ScaleCount]{};
  // The engine's tables; the editor reads them through ReadEngineNotes.
  OutputNote outputNotes[MidiNoteCount]{};
  bool inputHeld[MidiNoteCount]{};
  bool outputHeld[MidiChannelCount][MidiNoteCount]{};
  bool searchDown{};
  bool retrigger{};
  bool bypass{};
  bool showIntervalNames{};
  bool showKeyOnKeyboard{};
  Parameter params[ParameterCount]{};
  EngineSync engine{};  // engine exclusion and the held-notes sequence lock
  std::recursive_mutex stateLock;  // see LockInstanceState (core/state.h)
  // The editor's own per-instance record and the call that releases it; the
  // editor sets both on its first frame, DestroyInstance calls the hook.
  void* editorState{};
  void (*editorTeardown)(Corvane* instance){};
};

// Creates the instance of a Plugin (message 4); nothing when one exists.
void CreateInstance(Plugin* plugin);
// Destroys it (message 5); the Plugin's instance field is null afterwards.
void DestroyInstance(Plugin* plugin);

// Requests an editor redraw; host threads, the audio thread and the editor
// all ask, so the flag is stored whole.
inline void RequestRedraw(Corvane* instance) {
  if (instance->plugin) __atomic_store_n(&instance->plugin->platform.redrawRequested, 1, __ATOMIC_RELAXED);
}
