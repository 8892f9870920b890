#pragma once
// The harmonising engine: turns each incoming MIDI message into the output of
// the active harmony channel (PluginCallback_ProcessMidi) and hands the
// accumulated output to the host once per block (PluginCallback_ProcessBlock).
//
// Threads: the engine is entered from the host's audio or MIDI thread and,
// for the on-screen keyboard, from the GUI thread. One caller at a time runs
// the engine; a caller that finds it busy leaves its message in a lock-free
// queue that the running caller (or the next one) works off before it
// returns, so no caller ever waits for another. The pending list is taken
// with a try-acquire of `pendingBusy` on both sides: messages that cannot be
// appended or drained at once stay for the next call or block; nothing is
// lost and nothing waits.
#include <atomic>

#include "base/ut_types.h"
#include "core/plugin.h"

struct Corvane;

constexpr i32 EngineQueueSize = 256;  // a power of two

// Cross-thread coordination of one instance's engine; embedded in Corvane.
// All-zero is its valid initial state (the instance is zero-filled).
struct EngineSync {
  std::atomic<bool> busy{};  // an engine call is running
  // Bounded multi-producer queue of messages whose caller found the engine
  // busy. Each slot's sequence is stored relative to its index, so the
  // all-zero state is the empty queue.
  std::atomic<u32> queueWrite{};
  std::atomic<u32> queueRead{};
  std::atomic<u32> slotSequence[EngineQueueSize]{};
  MidiMessage slots[EngineQueueSize]{};
  // Sequence lock over heldNotes and heldNoteCount: odd while the engine
  // rewrites them.
  std::atomic<u32> heldNotesSequence{};
};

// Receives drained output messages in order; they are valid only during the call.
typedef void (*PendingMessageSink)(void* userData, const MidiMessage* messages, i32 count);

// Moves every pending output message to the sink and empties the list, unless
// the list is in use at this moment, in which case it stays for the next call.
// Returns false only then. PluginCallback_ProcessBlock is this with
// Plugin_SendMidiMessages as the sink; an adapter that moves the output itself
// calls this and never touches pendingMessages directly.
bool DrainPendingMessages(Corvane* instance, PendingMessageSink sink, void* userData);

// GUI thread, for the chord identification: takes the engine's change flags
// (clearing them) and returns whether the held-notes list changed since the
// last call; *added tells whether a change made the list longer.
bool TakeHeldNotesChanged(Corvane* instance, bool* added);

// GUI thread: a consistent copy of the sounding output notes in ascending
// order into notes (room for 128); returns their count. The instance's
// heldNotes and heldNoteCount are the editor's to fill with it.
i32 CopyHeldNotes(Corvane* instance, i32* notes);

// What the editor shows of the engine, read on the GUI thread while the
// engine may be running on another: the editor reads the engine's tables only
// through ReadEngineNotes, which reads every entry whole. Tables are indexed
// by MIDI note 0..127, the scale mask by pitch class (C = 0).
struct EngineNoteView {
  bool sounding[128];   // output notes the engine has on (keys drawn pressed)
  bool inputHeld[128];  // input notes held (the keyboard's blips)
  bool keyswitch[128];  // keyswitch notes of the channels whose keyswitch is on; notes outside 0..127 mark nothing
  bool scaleMask[12];   // pitch classes of the active channel's key and scale
  bool constrainOn;     // the active channel constrains to its key and scale
  i32 activeChannel;    // 0..3
};
void ReadEngineNotes(Corvane* instance, EngineNoteView* view);
