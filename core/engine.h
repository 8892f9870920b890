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
// with a try-acquire of `pendingBusy` on both sides: the engine writes its
// output straight into the list, in final form; while a drain holds the list
// the output waits in outMessages for the next call or block. Nothing is
// lost and nothing waits.
//
// The settings the engine reads (channels, scales, options, parameters) are
// changed by host and editor threads with relaxed atomic stores
// (core/relaxed.h) and read whole, once per message; the scale mask is
// derived from them (ChannelScaleMask), not stored.
#include <atomic>

#include "base/ut_types.h"
#include "core/plugin.h"

struct Corvane;

constexpr i32 EngineQueueSize = 256;  // a power of two
// Output messages the lists hold from creation on: more than any one block
// of ordinary playing produces (one incoming message makes at most 129: an
// All Notes Off over 128 sounding notes), so the audio thread allocates
// nothing from its first block on.
constexpr i32 EngineReservedMessages = 1024;
constexpr i32 EngineReservedSpill = 256;

// Cross-thread coordination of one instance's engine and the engine's own
// tables; embedded in Corvane. All-zero is its valid initial state (the
// instance is zero-filled).
struct EngineSync {
  std::atomic<bool> busy{};  // an engine call is running
  // Bounded multi-producer queue of messages whose caller found the engine
  // busy. Each slot's sequence is stored relative to its index, so the
  // all-zero state is the empty queue.
  std::atomic<u32> queueWrite{};
  std::atomic<u32> queueRead{};
  std::atomic<u32> slotSequence[EngineQueueSize]{};
  MidiMessage slots[EngineQueueSize]{};
  // Messages on the pending list, published when the engine lets go of it,
  // and messages left in outMessages because the list was being drained:
  // a drain with nothing to do touches no flag.
  std::atomic<i32> pendingCount{};
  std::atomic<i32> spillCount{};
  // The sounding output notes as a bitmap, for the editor, under a sequence
  // lock (odd while the engine rewrites them).
  std::atomic<u32> heldNotesSequence{};
  std::atomic<u64> sounding[2]{};
  u64 soundingNow[2]{};  // the engine's own copy, published after each change
  // Output notes each input note owns (the engine's own; bit n of word
  // n / 64), so that a note-off touches only its own notes.
  u64 ownedBy[128][2]{};
};

// Gives the message lists the room of EngineReservedMessages; called when
// the instance is created. False when the heap refuses (the lists then grow
// when needed).
bool ReserveEngineStorage(Corvane* instance);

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
