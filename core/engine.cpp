// The harmonising engine and its two hand-offs: the pending-message list to
// the host and the sounding notes to the editor.
#include "core/engine.h"

#include <string.h>

#include <thread>

#include "core/corvane.h"
#include "core/flag_bits.h"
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

// Which way a note outside the scale moves, by interval element 0..48: for
// intervals above the played note the minor intervals and the fourth (classes
// 1, 3, 5, 8, 10) up, the major ones and the fifth (2, 4, 7, 9, 11) down.
// 0: the default direction (the unison, intervals below the played note, and
// classes 0 and 6 above it).
struct DirectionTable {
  i8 direction[IntervalCount];
  constexpr DirectionTable() : direction() {
    constexpr i8 byClass[12] = {0, 1, -1, 1, -1, 1, 0, -1, 1, -1, 1, -1};
    for (i32 j = UnisonInterval + 1; j < IntervalCount - 1; j++) direction[j] = byClass[(j - UnisonInterval) % 12];
  }
};
constexpr DirectionTable Directions;

// Pitch class of note p + j - 24 for p + j = 0..175 (p a note, j an element).
struct PitchClassTable {
  u8 pitchClass[MidiNoteCount + IntervalCount - 1];
  constexpr PitchClassTable() : pitchClass() {
    for (i32 i = 0; i < MidiNoteCount + IntervalCount - 1; i++) pitchClass[i] = (u8)(i % 12);
  }
};
constexpr PitchClassTable PitchClasses;

inline i32 LowestBit(u64 bits) { return __builtin_ctzll(bits); }
inline i32 LowestBit32(u32 bits) { return __builtin_ctz(bits); }
inline i32 HighestBit32(u32 bits) { return 31 - __builtin_clz(bits); }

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

// --- Where the output goes -------------------------------------------------

static bool TryTakePending(Corvane* cv) { return !cv->pendingBusy.exchange(true, std::memory_order_acquire); }
static void ReleasePending(Corvane* cv) { cv->pendingBusy.store(false, std::memory_order_release); }

// One stretch of work with the engine held: messages are written once, in
// their final form, straight into the pending list, or, while a drain is
// handing the list to the host, into outMessages, which go onto the list
// first at the next chance.
struct Output {
  Array<MidiMessage>* list;
  MidiMessage* at;   // next free slot of list
  MidiMessage* end;  // end of its room
  bool holdsPending;
};

// The most messages one incoming message makes: an All Notes Off over 128
// sounding notes and the controller itself.
constexpr i32 MostOutputOfOneMessage = MidiNoteCount + 1;

static bool MoveSpill(Corvane* cv) {
  i32 moved = 0;
  while (moved < cv->outMessages.size && cv->pendingMessages.Push(cv->outMessages[moved])) moved++;
  // Whatever the heap refused stays for the next attempt.
  if (moved < cv->outMessages.size)
    memmove(cv->outMessages.data, cv->outMessages.data + moved,
            (size_t)(cv->outMessages.size - moved) * sizeof(MidiMessage));
  cv->outMessages.size -= moved;
  return cv->outMessages.size == 0;
}

static void OpenList(Output& out, Array<MidiMessage>* list) {
  out.list = list;
  out.at = list->data + list->size;
  out.end = list->data + list->capacity;
}

static Output BeginOutput(Corvane* cv) {
  Output out;
  out.holdsPending = TryTakePending(cv);
  if (out.holdsPending && cv->outMessages.size > 0 && !MoveSpill(cv)) {
    ReleasePending(cv);
    out.holdsPending = false;
  }
  OpenList(out, out.holdsPending ? &cv->pendingMessages : &cv->outMessages);
  return out;
}

// Before each message: room for the most it can make. The lists are reserved
// at creation, so this grows one only when a block brings more than ever;
// when the heap refuses, what does not fit is dropped.
static void MakeRoom(Output& out) {
  if (out.end - out.at >= MostOutputOfOneMessage) return;
  Array<MidiMessage>& list = *out.list;
  list.size = (i32)(out.at - list.data);
  i32 needed = list.size + MostOutputOfOneMessage, grown = list.capacity + list.capacity / 2;
  list.Reserve(grown > needed ? grown : needed);
  OpenList(out, &list);
}

static void EndOutput(Corvane* cv, const Output& out) {
  out.list->size = (i32)(out.at - out.list->data);
  EngineSync& e = cv->engine;
  e.spillCount.store(cv->outMessages.size, std::memory_order_relaxed);
  if (out.holdsPending) {
    e.pendingCount.store(cv->pendingMessages.size, std::memory_order_relaxed);
    ReleasePending(cv);
  }
}

inline void Emit(Output& out, const MidiMessage& m) {
  if (out.at < out.end) *out.at++ = m;
}

// --- Sounding notes for the editor -----------------------------------------

// The engine changes its own copy of the set; after each note-on and
// note-off it publishes the copy inside an odd sequence number, the words
// stored with release, so a reader that sees a new word also sees the
// sequence move and reads again.
inline void SetSounding(Corvane* cv, i32 n) { cv->engine.soundingNow[n >> 6] |= 1ull << (n & 63); }
inline void ClearSounding(Corvane* cv, i32 n) { cv->engine.soundingNow[n >> 6] &= ~(1ull << (n & 63)); }

// grew: whether the change may have added notes (a note-on only adds them,
// a release only removes them).
static void PublishSounding(Corvane* cv, bool grew) {
  EngineSync& e = cv->engine;
  u64 w0 = e.soundingNow[0], w1 = e.soundingNow[1];
  bool changed = w0 != e.sounding[0].load(std::memory_order_relaxed) || w1 != e.sounding[1].load(std::memory_order_relaxed);
  u32 s = e.heldNotesSequence.load(std::memory_order_relaxed);
  e.heldNotesSequence.store(s + 1, std::memory_order_relaxed);
  e.sounding[0].store(w0, std::memory_order_release);
  e.sounding[1].store(w1, std::memory_order_release);
  e.heldNotesSequence.store(s + 2, std::memory_order_release);
  // The chord identification is told of every note-on and note-off, and
  // whether the list grew.
  if (grew && changed) __atomic_store_n(&cv->heldNoteAdded, true, __ATOMIC_RELEASE);
  __atomic_store_n(&cv->heldNotesChanged, true, __ATOMIC_RELEASE);
}

// --- Harmonising -----------------------------------------------------------

// A message as the 8 bytes it is stored in: sample offset, status, data 1,
// data 2 (and a padding byte), so that one is made with a shift and an or.
static_assert(sizeof(MidiMessage) == 8 && offsetof(MidiMessage, status) == 4 && offsetof(MidiMessage, data1) == 5 &&
                  offsetof(MidiMessage, data2) == 6,
              "a message is one 8-byte word");
inline u64 MessageWord(i32 sampleOffset, u32 status, u32 data1, u32 data2) {
  return (u64)(u32)sampleOffset | (u64)status << 32 | (u64)data1 << 40 | (u64)data2 << 48;
}
constexpr i32 Data1Shift = 40;

inline void EmitWord(Output& out, u64 word) {
  if (out.at < out.end) memcpy(out.at++, &word, sizeof word);
}

// What one note-on needs of the settings, each read once.
struct NoteContext {
  u64 noteOn;           // the incoming note-on on the output channel, without its note
  u64 noteOff;          // a note-off of the output channel with its velocity, without a note
  i32 played;           // the incoming note
  i32 outChannel;       // output MIDI channel 0..15
  bool constrain;       // and the scale holds at least one pitch class
  bool retrigger;
  i32 defaultDirection;  // -1 search down, +1 up
  u32 mask;              // pitch classes of the scale, twice (bits 0..23)
};

// Where output note n sounds: on the output channel c when it sounds there,
// else on the lowest channel where it does (c when nowhere). The note is
// marked ended there.
inline u32 EndWhereItSounds(Corvane* cv, i32 n, i32 c) {
  i32 channel = c;
  if (!cv->outputHeld[c][n]) {
    for (i32 k = 0; k < MidiChannelCount; k++)
      if (cv->outputHeld[k][n]) { channel = k; break; }
  }
  cv->outputHeld[channel][n] = false;
  return (u32)channel;
}

inline void EmitNoteOff(Corvane* cv, Output& out, i32 n, u8 velocity, i32 sampleOffset, i32 c) {
  EmitWord(out, MessageWord(sampleOffset, StatusNoteOff | EndWhereItSounds(cv, n, c), (u32)n, velocity));
}

// Moves n to the next pitch class of the mask in the direction its element
// asks for.
inline i32 ConstrainNote(i32 n, i32 element, const NoteContext& ctx) {
  u32 q = PitchClasses.pitchClass[n + UnisonInterval];
  if (ctx.mask & (1u << q)) return n;
  i32 direction = Directions.direction[element];
  if (direction == 0) direction = ctx.defaultDirection;
  // The mask repeats at bit 12: the nearest member up is the lowest bit at or
  // above q, the nearest down the highest bit at or below q + 12.
  if (direction > 0) return n + LowestBit32(ctx.mask >> q);
  return n - (i32)(q + 12 - (u32)HighestBit32(ctx.mask & ((2u << (q + 12)) - 1)));
}

__attribute__((always_inline)) inline void IntervalStep(Corvane* cv, Output& out, const NoteContext& ctx,
                                                        i32 element) {
  i32 n = ctx.played + element - UnisonInterval;
  if (ctx.constrain) n = ConstrainNote(n, element, ctx);
  if (n < 0 || n >= MidiNoteCount) return;
  OutputNote& note = cv->outputNotes[n];
  u64 bit = 1ull << (n & 63);
  if (note.on) {
    if (!note.owned) return;
    // The note changes hands (or stays with the played note).
    cv->engine.ownedBy[note.sourceNote][n >> 6] &= ~bit;
    if (ctx.retrigger) {
      u32 channel = EndWhereItSounds(cv, n, ctx.outChannel);
      EmitWord(out, (ctx.noteOff | (u64)(u32)n << Data1Shift) + ((u64)channel << 32));
      note.on = false;
    }
  }
  if (!note.on) {
    cv->outputHeld[ctx.outChannel][n] = true;
    EmitWord(out, ctx.noteOn | (u64)(u32)n << Data1Shift);
    note.on = true;
    SetSounding(cv, n);
  }
  note.owned = true;
  note.sourceNote = ctx.played;
  cv->engine.ownedBy[ctx.played][n >> 6] |= bit;
}

static i32 OutputChannel(Corvane* cv) { return ClampedInt((f32)LoadRelaxed(cv->midiOutChannel), 1, MidiChannelCount) - 1; }

// A keyswitch note only selects its channel. Keyswitch notes outside 0..127
// (or not a number) match no note.
static bool HandleKeyswitch(Corvane* cv, i32 note) {
  for (i32 c = 0; c < HarmonyChannelCount; c++) {
    const HarmonyChannel& ch = cv->channels[c];
    if (!LoadRelaxed(ch.keyswitchOn)) continue;
    f32 k = LoadRelaxed(ch.keyswitchNote);
    if (!(k >= 0.0f && k < (f32)MidiNoteCount) || (i32)k != note) continue;
    StoreRelaxed(cv->activeChannel, c);
    Parameter* p = &cv->params[ParamIndex_ActiveChannel];
    SetParamValue(p, (f32)c);
    Plugin_ParameterChanged(cv->plugin, ParamIndex_ActiveChannel, LoadRelaxed(p->normalised));
    return true;
  }
  return false;
}

static void Harmonise(Corvane* cv, Output& shared, const MidiMessage& m) {
  NoteContext ctx;
  ctx.mask = 0;
  ctx.defaultDirection = 1;
  ctx.played = m.data1;
  ctx.outChannel = OutputChannel(cv);
  ctx.noteOn = MessageWord(m.sampleOffset, (m.status & 0xF0u) | (u32)ctx.outChannel, 0, m.data2);
  // The channel of a retriggered note's note-off is added where it sounds.
  ctx.noteOff = MessageWord(m.sampleOffset, StatusNoteOff, 0, m.data2);
  ctx.retrigger = LoadRelaxed(cv->retrigger);
  // Written through a copy the compiler can keep in registers.
  Output out = shared;
  // An active channel outside 0..3 counts as channel 0, as in the scale mask.
  i32 active = LoadRelaxed(cv->activeChannel);
  if (active < 0 || active >= HarmonyChannelCount) active = 0;
  const HarmonyChannel& ch = cv->channels[active];
  // Bypass plays the note itself, unconstrained, whatever the channel holds;
  // it decides locally so that no shared setting is touched.
  if (LoadRelaxed(cv->bypass)) {
    ctx.constrain = false;
    IntervalStep(cv, out, ctx, UnisonInterval);
  } else {
    ctx.constrain = LoadRelaxed(ch.constrainOn);
    if (ctx.constrain) {
      u32 mask = ChannelScaleMask(cv, active);
      // A scale without any pitch class leaves every note as it is.
      ctx.constrain = mask != 0;
      ctx.mask = mask | (mask << 12);
      ctx.defaultDirection = LoadRelaxed(cv->searchDown) ? -1 : 1;
    }
    static_assert(offsetof(HarmonyChannel, intervals) % FlagsPerWord == 0, "intervals are read a word at a time");
    // Lowest interval first: later ones see the ownership earlier ones wrote.
    for (u64 bits = FlagBits(ch.intervals, IntervalCount); bits; bits &= bits - 1)
      IntervalStep(cv, out, ctx, LowestBit(bits));
  }
  shared = out;
}

static void ReleaseNote(Corvane* cv, Output& shared, const MidiMessage& m) {
  i32 note = m.data1;
  StoreRelaxed(cv->inputHeld[note], false);
  i32 c = OutputChannel(cv);
  u64 noteOff = MessageWord(m.sampleOffset, StatusNoteOff, 0, m.data2);
  Output out = shared;
  u64* owned = cv->engine.ownedBy[note];
  // Ascending output notes, as the ownership table lists them.
  for (i32 w = 0; w < 2; w++) {
    for (u64 bits = owned[w]; bits; bits &= bits - 1) {
      i32 n = w * 64 + LowestBit(bits);
      u32 channel = EndWhereItSounds(cv, n, c);
      EmitWord(out, (noteOff | (u64)(u32)n << Data1Shift) + ((u64)channel << 32));
      cv->outputNotes[n] = {false, false, -1};
    }
    cv->engine.soundingNow[w] &= ~owned[w];
    owned[w] = 0;
  }
  shared = out;
}

// All Notes Off or All Sound Off from the host (a DAW sends them when the
// transport stops, often without the note-offs): every sounding note is
// ended where it sounds and forgotten, so that no note stays owned by an
// input note whose release will never come.
static bool IsAllNotesOff(const MidiMessage& m) {
  return (m.status & 0xF0) == StatusControlChange && (m.data1 == ControlAllNotesOff || m.data1 == ControlAllSoundOff);
}

static void ReleaseEverything(Corvane* cv, Output& out, const MidiMessage& m, i32 c) {
  for (i32 i = 0; i < MidiNoteCount; i++) StoreRelaxed(cv->inputHeld[i], false);
  for (i32 w = 0; w < 2; w++) {
    for (u64 bits = cv->engine.soundingNow[w]; bits; bits &= bits - 1) {
      i32 n = w * 64 + LowestBit(bits);
      EmitNoteOff(cv, out, n, 0, m.sampleOffset, c);
      cv->outputNotes[n] = {false, false, -1};
      ClearSounding(cv, n);
    }
  }
  memset(cv->engine.ownedBy, 0, sizeof cv->engine.ownedBy);
}

// One message, with the engine held.
static void HandleMessage(Corvane* cv, Output& out, MidiMessage m) {
  // A data byte as status is malformed; data bytes are masked so that no
  // table index and no output byte can be out of range.
  if (m.status < StatusNoteOff) return;
  m.data1 &= DataMask;
  m.data2 &= DataMask;
  u8 type = m.status & 0xF0;
  if (type == StatusNoteOn && m.data2 > 0) {
    StoreRelaxed(cv->inputHeld[m.data1], true);
    if (HandleKeyswitch(cv, m.data1)) return;
    Harmonise(cv, out, m);
    PublishSounding(cv, true);
  } else if (type == StatusNoteOn || type == StatusNoteOff) {
    ReleaseNote(cv, out, m);
    PublishSounding(cv, false);
  } else if (type == StatusSystem) {
    Emit(out, m);  // system messages keep their status
  } else {
    i32 c = OutputChannel(cv);
    if (IsAllNotesOff(m)) {
      ReleaseEverything(cv, out, m, c);
      PublishSounding(cv, false);
    }
    m.status = (u8)(type | c);
    Emit(out, m);
  }
}

static void WorkOffQueue(Corvane* cv, Output& out) {
  MidiMessage m;
  while (Dequeue(cv, &m)) {
    MakeRoom(out);
    HandleMessage(cv, out, m);
  }
}

// Queued messages, and output left behind while the pending list was busy.
static void CatchUp(Corvane* cv) {
  Output out = BeginOutput(cv);
  WorkOffQueue(cv, out);
  EndOutput(cv, out);
}

// Leaves the engine; a message queued meanwhile is worked off at once, unless
// another caller has taken the engine and will do it.
static void Leave(Corvane* cv) {
  for (;;) {
    cv->engine.busy.store(false, std::memory_order_seq_cst);
    if (!QueueHasMessage(cv) || !TryEnter(cv)) return;
    CatchUp(cv);
  }
}

static void Submit(Corvane* cv, const MidiMessage& m) {
  for (;;) {
    if (TryEnter(cv)) {
      Output out = BeginOutput(cv);
      WorkOffQueue(cv, out);  // earlier messages first
      MakeRoom(out);
      HandleMessage(cv, out, m);
      EndOutput(cv, out);
      Leave(cv);
      return;
    }
    if (Enqueue(cv, m)) {
      // The holder may have looked at the queue before this message arrived.
      if (TryEnter(cv)) {
        CatchUp(cv);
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

bool ReserveEngineStorage(Corvane* cv) {
  bool ok = cv->pendingMessages.Reserve(EngineReservedMessages);
  return cv->outMessages.Reserve(EngineReservedSpill) && ok;
}

bool DrainPendingMessages(Corvane* cv, PendingMessageSink sink, void* userData) {
  using namespace CvnEngine;
  EngineSync& e = cv->engine;
  // Messages queued by callers that found the engine busy, and output an
  // engine call left behind while the list was in use. Usually neither: then
  // no flag is touched.
  if ((e.spillCount.load(std::memory_order_acquire) > 0 || QueueHasMessage(cv)) && TryEnter(cv)) {
    CatchUp(cv);
    Leave(cv);
  }
  if (e.pendingCount.load(std::memory_order_acquire) == 0) return true;
  if (!TryTakePending(cv)) return false;
  if (cv->pendingMessages.size > 0) {
    sink(userData, cv->pendingMessages.data, cv->pendingMessages.size);
    cv->pendingMessages.size = 0;
  }
  e.pendingCount.store(0, std::memory_order_relaxed);
  ReleasePending(cv);
  return true;
}

bool TakeHeldNotesChanged(Corvane* cv, bool* added) {
  bool changed = __atomic_exchange_n(&cv->heldNotesChanged, false, __ATOMIC_ACQUIRE);
  bool grew = changed && __atomic_exchange_n(&cv->heldNoteAdded, false, __ATOMIC_ACQUIRE);
  if (added) *added = grew;
  return changed;
}

// The sounding set as one consistent pair of words.
static void ReadSounding(Corvane* cv, u64 words[2]) {
  EngineSync& e = cv->engine;
  for (;;) {
    u32 before = e.heldNotesSequence.load(std::memory_order_acquire);
    if (before & 1) {
      std::this_thread::yield();
      continue;
    }
    words[0] = e.sounding[0].load(std::memory_order_acquire);
    words[1] = e.sounding[1].load(std::memory_order_acquire);
    if (e.heldNotesSequence.load(std::memory_order_relaxed) == before) return;
  }
}

i32 CopyHeldNotes(Corvane* cv, i32* notes) {
  u64 words[2];
  ReadSounding(cv, words);
  i32 count = 0;
  for (i32 w = 0; w < 2; w++)
    for (u64 bits = words[w]; bits; bits &= bits - 1) notes[count++] = w * 64 + CvnEngine::LowestBit(bits);
  return count;
}

void ReadEngineNotes(Corvane* cv, EngineNoteView* view) {
  static_assert(sizeof view->sounding == MidiNoteCount, "the view covers every MIDI note");
  u64 words[2];
  ReadSounding(cv, words);
  for (i32 n = 0; n < MidiNoteCount; n++) {
    view->sounding[n] = (words[n >> 6] >> (n & 63)) & 1;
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
  view->constrainOn = LoadRelaxed(cv->channels[active].constrainOn);
  u32 mask = ChannelScaleMask(cv, active);
  for (i32 i = 0; i < 12; i++) view->scaleMask[i] = (mask >> i) & 1;
}

extern "C" void PluginCallback_ProcessMidi(Plugin* plugin, const MidiMessage* message) {
  if (!plugin || !message) return;
  Corvane* cv = plugin->instance;
  if (!cv) return;
  RequestRedraw(cv);
  CvnEngine::Submit(cv, *message);
}

extern "C" void PluginCallback_ProcessBlock(Plugin* plugin) {
  if (!plugin || !plugin->instance) return;
  DrainPendingMessages(plugin->instance, CvnEngine::SendToHost, plugin);
}
