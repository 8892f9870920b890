// The harmonising engine and its two hand-offs: the pending-message list to
// the host and the held-notes list to the editor.
#include "core/engine.h"

#include <string.h>

#include <thread>

#include "core/corvane.h"
#include "core/relaxed.h"

namespace CvnEngine {

constexpr u8 StatusNoteOff = 0x80;
constexpr u8 StatusNoteOn = 0x90;
constexpr u8 StatusControlChange = 0xB0;
constexpr u8 StatusSystem = 0xF0;
constexpr u8 ControlAllSoundOff = 120;
constexpr u8 ControlAllNotesOff = 123;
constexpr u8 DataMask = 0x7F;
constexpr u32 QueueMask = EngineQueueSize - 1;

// Which way a note outside the scale moves, by interval class, for intervals
// above the played note: the minor intervals and the fourth (1, 3, 5, 8, 10)
// up, the major ones and the fifth (2, 4, 7, 9, 11) down. Classes 0 and 6
// use the default direction.
constexpr i32 ConstrainDirection[12] = {0, 1, -1, 1, -1, 1, 0, -1, 1, -1, 1, -1};

// --- Engine exclusion and the queue of messages that found it busy ---------

static bool TryEnter(Corvane* cv) { return !cv->engine.busy.exchange(true, std::memory_order_seq_cst); }

// Producers: claim a slot, fill it, publish it. False when the queue is full.
static bool Enqueue(Corvane* cv, const MidiMessage& m) {
  EngineSync& e = cv->engine;
  u32 pos = e.queueWrite.load(std::memory_order_relaxed);
  for (;;) {
    u32 i = pos & QueueMask;
    // Stored sequences are relative to the slot index: free for the write at
    // pos when it reads pos - i, ready to read when it reads pos + 1 - i.
    u32 seq = e.slotSequence[i].load(std::memory_order_acquire);
    i32 diff = (i32)(seq - (pos - i));
    if (diff == 0) {
      if (e.queueWrite.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
        e.slots[i] = m;
        e.slotSequence[i].store(pos + 1 - i, std::memory_order_seq_cst);
        return true;
      }
    } else if (diff < 0) {
      return false;  // the slot still holds an unread message of the last lap
    } else {
      pos = e.queueWrite.load(std::memory_order_relaxed);
    }
  }
}

// Whether the next message to read is published. Only the engine holder
// dequeues; a caller that has just left the engine asks this too.
static bool QueueHasMessage(Corvane* cv) {
  EngineSync& e = cv->engine;
  u32 pos = e.queueRead.load(std::memory_order_relaxed);
  u32 i = pos & QueueMask;
  return e.slotSequence[i].load(std::memory_order_seq_cst) == pos + 1 - i;
}

static bool Dequeue(Corvane* cv, MidiMessage* m) {
  EngineSync& e = cv->engine;
  u32 pos = e.queueRead.load(std::memory_order_relaxed);
  u32 i = pos & QueueMask;
  if (e.slotSequence[i].load(std::memory_order_acquire) != pos + 1 - i) return false;
  *m = e.slots[i];
  e.slotSequence[i].store(pos + EngineQueueSize - i, std::memory_order_release);
  e.queueRead.store(pos + 1, std::memory_order_relaxed);
  return true;
}

// --- Pending list ----------------------------------------------------------

static bool TryTakePending(Corvane* cv) { return !cv->pendingBusy.exchange(true, std::memory_order_acquire); }
static void ReleasePending(Corvane* cv) { cv->pendingBusy.store(false, std::memory_order_release); }

// Moves the engine's output onto the pending list. While the list is being
// drained the messages stay in outMessages for the next call or block.
static void FlushOutput(Corvane* cv) {
  if (cv->outMessages.size == 0 || !TryTakePending(cv)) return;
  i32 moved = 0;
  while (moved < cv->outMessages.size && cv->pendingMessages.Push(cv->outMessages[moved])) moved++;
  ReleasePending(cv);
  // Whatever the heap refused stays for the next attempt.
  if (moved < cv->outMessages.size)
    memmove(cv->outMessages.data, cv->outMessages.data + moved,
            (size_t)(cv->outMessages.size - moved) * sizeof(MidiMessage));
  cv->outMessages.size -= moved;
}

// --- Held notes for the editor ---------------------------------------------

// Sequence lock without fences: the list is written with release stores and
// read with acquire loads, so a reader that sees any new entry also sees the
// odd sequence number and tries again.
static void RebuildHeldNotes(Corvane* cv) {
  std::atomic<u32>& sequence = cv->engine.heldNotesSequence;
  u32 s = sequence.load(std::memory_order_relaxed);
  sequence.store(s + 1, std::memory_order_relaxed);
  i32 before = __atomic_load_n(&cv->heldNoteCount, __ATOMIC_RELAXED);
  i32 count = 0;
  for (i32 i = 0; i < MidiNoteCount; i++)
    if (cv->outputNotes[i].on) __atomic_store_n(&cv->heldNotes[count++], i, __ATOMIC_RELEASE);
  __atomic_store_n(&cv->heldNoteCount, count, __ATOMIC_RELEASE);
  sequence.store(s + 2, std::memory_order_release);
  if (count > before) __atomic_store_n(&cv->heldNoteAdded, true, __ATOMIC_RELEASE);
  __atomic_store_n(&cv->heldNotesChanged, true, __ATOMIC_RELEASE);
}

// --- Harmonising -----------------------------------------------------------

struct NoteContext {
  MidiMessage message;   // the incoming note-on, data bytes masked
  i32 played;            // its note
  bool constrain;
  bool searchDown;
  bool retrigger;
  bool mask[12];
};

static void Append(Corvane* cv, const MidiMessage& m) { cv->outMessages.Push(m); }

static MidiMessage NoteOffMessage(i32 note, u8 velocity, i32 sampleOffset) {
  MidiMessage m;
  m.sampleOffset = sampleOffset;
  m.status = StatusNoteOff;
  m.data1 = (u8)note;
  m.data2 = velocity;
  return m;
}

// Moves n to the next pitch class of the mask in the direction its interval
// asks for. A mask without any pitch class leaves the note as it is.
static i32 ConstrainNote(i32 n, i32 interval, const NoteContext& ctx) {
  i32 q = ((n % 12) + 12) % 12;
  i32 octave = (n - q) / 12;
  if (ctx.mask[q]) return n;
  i32 k = ((interval % 12) + 12) % 12;
  i32 direction = (interval >= 1 && interval <= 23 && ConstrainDirection[k] != 0)
                      ? ConstrainDirection[k]
                      : (ctx.searchDown ? -1 : 1);
  for (i32 step = 0; step < 12; step++) {
    q += direction;
    if (q > 11) { q = 0; octave++; }
    if (q < 0) { q = 11; octave--; }
    if (ctx.mask[q]) return 12 * octave + q;
  }
  return n;
}

static void IntervalStep(Corvane* cv, const NoteContext& ctx, i32 element) {
  i32 interval = element - UnisonInterval;
  i32 n = ctx.played + interval;
  if (ctx.constrain) n = ConstrainNote(n, interval, ctx);
  if (n < 0 || n >= MidiNoteCount) return;
  OutputNote& out = cv->outputNotes[n];
  if (out.on) {
    if (!out.owned) return;
    if (ctx.retrigger) {
      Append(cv, NoteOffMessage(n, ctx.message.data2, ctx.message.sampleOffset));
      StoreRelaxed(out.on, false);
    }
  }
  if (!out.on) {
    MidiMessage on = ctx.message;
    on.data1 = (u8)n;
    Append(cv, on);
  }
  StoreRelaxed(out.on, true);
  out.owned = true;
  out.sourceNote = ctx.played;
}

// A keyswitch note only selects its channel. Keyswitch notes outside 0..127
// (or not a number) match no note.
static bool HandleKeyswitch(Corvane* cv, i32 note) {
  for (i32 c = 0; c < HarmonyChannelCount; c++) {
    const HarmonyChannel& ch = cv->channels[c];
    f32 k = ch.keyswitchNote;
    if (!ch.keyswitchOn || !(k >= 0.0f && k < (f32)MidiNoteCount) || (i32)k != note) continue;
    cv->activeChannel = c;
    Parameter* p = &cv->params[ParamIndex_ActiveChannel];
    SetParamValue(p, (f32)c);
    Plugin_ParameterChanged(cv->plugin, ParamIndex_ActiveChannel, p->normalised);
    ComputeScaleMask(cv);
    return true;
  }
  return false;
}

static void Harmonise(Corvane* cv, const MidiMessage& m) {
  ComputeScaleMask(cv);
  NoteContext ctx;
  ctx.message = m;
  ctx.played = m.data1;
  // An active channel outside 0..3 counts as channel 0, as in the scale mask.
  i32 active = cv->activeChannel;
  if (active < 0 || active >= HarmonyChannelCount) active = 0;
  const HarmonyChannel& ch = cv->channels[active];
  // Bypass plays the note itself, unconstrained, whatever the channel holds;
  // it decides locally so that no shared setting is touched.
  bool bypass = cv->bypass;
  ctx.constrain = !bypass && ch.constrainOn;
  ctx.searchDown = cv->searchDown;
  ctx.retrigger = cv->retrigger;
  memcpy(ctx.mask, cv->scaleMask, sizeof ctx.mask);
  if (bypass) {
    IntervalStep(cv, ctx, UnisonInterval);
    return;
  }
  bool intervals[IntervalCount];
  memcpy(intervals, ch.intervals, sizeof intervals);
  for (i32 j = 0; j < IntervalCount; j++)
    if (intervals[j]) IntervalStep(cv, ctx, j);
}

static void ReleaseNote(Corvane* cv, const MidiMessage& m) {
  i32 note = m.data1;
  StoreRelaxed(cv->inputHeld[note], false);
  for (i32 i = 0; i < MidiNoteCount; i++) {
    OutputNote& out = cv->outputNotes[i];
    if (out.on && out.owned && out.sourceNote == note) {
      Append(cv, NoteOffMessage(i, m.data2, m.sampleOffset));
      StoreRelaxed(out.on, false);
      out.owned = false;
      out.sourceNote = -1;
    }
  }
}

// All Notes Off or All Sound Off from the host (a DAW sends them when the
// transport stops, often without the note-offs): every sounding note is
// ended where it sounds and forgotten, so that no note stays owned by an
// input note whose release will never come.
static bool IsAllNotesOff(const MidiMessage& m) {
  return (m.status & 0xF0) == StatusControlChange && (m.data1 == ControlAllNotesOff || m.data1 == ControlAllSoundOff);
}

static void ReleaseEverything(Corvane* cv, const MidiMessage& m) {
  for (i32 i = 0; i < MidiNoteCount; i++) {
    StoreRelaxed(cv->inputHeld[i], false);
    OutputNote& out = cv->outputNotes[i];
    if (!out.on) continue;
    Append(cv, NoteOffMessage(i, 0, m.sampleOffset));
    StoreRelaxed(out.on, false);
    out.owned = false;
    out.sourceNote = -1;
  }
}

// Puts each new message on its output channel: note-offs go where their note
// sounds, system messages keep their status.
static void OutputStage(Corvane* cv, i32 first) {
  i32 c = ClampedInt((f32)cv->midiOutChannel, 1, MidiChannelCount) - 1;
  for (i32 i = first; i < cv->outMessages.size; i++) {
    MidiMessage& m = cv->outMessages[i];
    if (m.status >= StatusSystem) continue;
    u8 type = m.status & 0xF0;
    i32 channel = c;
    if (type == StatusNoteOff) {
      if (!cv->outputHeld[c][m.data1]) {
        for (i32 k = 0; k < MidiChannelCount; k++)
          if (cv->outputHeld[k][m.data1]) { channel = k; break; }
      }
      cv->outputHeld[channel][m.data1] = false;
    } else if (type == StatusNoteOn) {
      cv->outputHeld[c][m.data1] = true;
    }
    m.status = (u8)(type | channel);
  }
}

// One message, with the engine held.
static void HandleMessage(Corvane* cv, MidiMessage m) {
  // A data byte as status is malformed; data bytes are masked so that no
  // table index and no output byte can be out of range.
  if (m.status < StatusNoteOff) return;
  m.data1 &= DataMask;
  m.data2 &= DataMask;
  i32 first = cv->outMessages.size;
  u8 type = m.status & 0xF0;
  bool notesChanged = false;
  if (type == StatusNoteOn && m.data2 > 0) {
    StoreRelaxed(cv->inputHeld[m.data1], true);
    if (HandleKeyswitch(cv, m.data1)) return;
    Harmonise(cv, m);
    notesChanged = true;
  } else if (type == StatusNoteOn || type == StatusNoteOff) {
    ReleaseNote(cv, m);
    notesChanged = true;
  } else {
    if (IsAllNotesOff(m)) {
      ReleaseEverything(cv, m);
      notesChanged = true;
    }
    Append(cv, m);
  }
  OutputStage(cv, first);
  FlushOutput(cv);
  if (notesChanged) RebuildHeldNotes(cv);
}

static void WorkOffQueue(Corvane* cv) {
  MidiMessage m;
  while (Dequeue(cv, &m)) HandleMessage(cv, m);
}

// Leaves the engine; a message queued meanwhile is worked off at once, unless
// another caller has taken the engine and will do it.
static void Leave(Corvane* cv) {
  for (;;) {
    cv->engine.busy.store(false, std::memory_order_seq_cst);
    if (!QueueHasMessage(cv) || !TryEnter(cv)) return;
    WorkOffQueue(cv);
    FlushOutput(cv);
  }
}

static void Submit(Corvane* cv, const MidiMessage& m) {
  for (;;) {
    if (TryEnter(cv)) {
      WorkOffQueue(cv);  // earlier messages first
      HandleMessage(cv, m);
      Leave(cv);
      return;
    }
    if (Enqueue(cv, m)) {
      // The holder may have looked at the queue before this message arrived.
      if (TryEnter(cv)) {
        WorkOffQueue(cv);
        Leave(cv);
      }
      return;
    }
    // A full queue means the holder is stalled with 256 messages behind it;
    // dropping one could hang a note, so wait for room.
    std::this_thread::yield();
  }
}

static void SendToHost(void* userData, const MidiMessage* messages, i32 count) {
  Plugin_SendMidiMessages((Plugin*)userData, messages, count);
}

}  // namespace CvnEngine

bool DrainPendingMessages(Corvane* cv, PendingMessageSink sink, void* userData) {
  using namespace CvnEngine;
  // Output left behind by an engine call that could not take the list, and
  // messages queued by callers that found the engine busy.
  if (TryEnter(cv)) {
    WorkOffQueue(cv);
    FlushOutput(cv);
    Leave(cv);
  }
  if (!TryTakePending(cv)) return false;
  if (cv->pendingMessages.size > 0) {
    sink(userData, cv->pendingMessages.data, cv->pendingMessages.size);
    cv->pendingMessages.size = 0;
  }
  ReleasePending(cv);
  return true;
}

bool TakeHeldNotesChanged(Corvane* cv, bool* added) {
  bool changed = __atomic_exchange_n(&cv->heldNotesChanged, false, __ATOMIC_ACQUIRE);
  bool grew = changed && __atomic_exchange_n(&cv->heldNoteAdded, false, __ATOMIC_ACQUIRE);
  if (added) *added = grew;
  return changed;
}

i32 CopyHeldNotes(Corvane* cv, i32* notes) {
  std::atomic<u32>& sequence = cv->engine.heldNotesSequence;
  for (;;) {
    u32 before = sequence.load(std::memory_order_acquire);
    if (before & 1) {
      std::this_thread::yield();
      continue;
    }
    i32 count = __atomic_load_n(&cv->heldNoteCount, __ATOMIC_ACQUIRE);
    if (count < 0 || count > MidiNoteCount) count = 0;
    for (i32 i = 0; i < count; i++) notes[i] = __atomic_load_n(&cv->heldNotes[i], __ATOMIC_ACQUIRE);
    if (sequence.load(std::memory_order_relaxed) == before) return count;
  }
}

void ReadEngineNotes(Corvane* cv, EngineNoteView* view) {
  static_assert(sizeof view->sounding == MidiNoteCount, "the view covers every MIDI note");
  for (i32 n = 0; n < MidiNoteCount; n++) {
    view->sounding[n] = LoadRelaxed(cv->outputNotes[n].on);
    view->inputHeld[n] = LoadRelaxed(cv->inputHeld[n]);
    view->keyswitch[n] = false;
  }
  for (const HarmonyChannel& ch : cv->channels) {
    f32 note = LoadRelaxed(ch.keyswitchNote);
    if (LoadRelaxed(ch.keyswitchOn) && note >= 0.0f && note < (f32)MidiNoteCount) view->keyswitch[(i32)note] = true;
  }
  i32 active = LoadRelaxed(cv->activeChannel);
  if (active < 0 || active >= HarmonyChannelCount) active = 0;
  view->activeChannel = active;
  const HarmonyChannel& ch = cv->channels[active];
  view->constrainOn = LoadRelaxed(ch.constrainOn);
  const ScalePreset& scale = cv->scales[ClampedInt(LoadRelaxed(ch.scale), 0, ScaleCount - 1)];
  i32 key = ClampedInt(LoadRelaxed(ch.key), 0, 11);
  for (i32 i = 0; i < 12; i++) view->scaleMask[i] = LoadRelaxed(scale.notes[(i - key + 12) % 12]);
}

extern "C" void PluginCallback_ProcessMidi(Plugin* plugin, const MidiMessage* message) {
  if (!plugin || !message) return;
  Corvane* cv = plugin->instance;
  if (!cv) return;
  // The redraw request, as RequestRedraw makes it, but atomic: two engine
  // callers may set it at once.
  __atomic_store_n(&plugin->platform.redrawRequested, 1, __ATOMIC_RELAXED);
  CvnEngine::Submit(cv, *message);
}

extern "C" void PluginCallback_ProcessBlock(Plugin* plugin) {
  if (!plugin || !plugin->instance) return;
  DrainPendingMessages(plugin->instance, CvnEngine::SendToHost, plugin);
}
