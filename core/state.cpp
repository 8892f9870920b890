// Writing and reading the state blob.
#include "core/state.h"

#include <math.h>
#include <string.h>

#include "base/ut_console.h"
#include "core/corvane.h"
#include "core/relaxed.h"

const char* const StateNotAPresetText = "Load preset failed: data was not a Corvane preset";

namespace CvnState {

constexpr u32 NoteFlagsSize = 12;
constexpr u32 NameFieldSize = 64;
constexpr u32 ParamNameSize = 16;
constexpr u32 ParamRecordSize = ParamNameSize + 4;
constexpr u32 PresetRecordHeader = 8;
constexpr i32 KeyboardOctaveMax = 4;

// Parameters a load has set, reported to the host once the lock is let go:
// the host may ask for the state, on any thread, from inside the report.
struct ParamReports {
  // Must start zeroed, together with count: NoteReport relies on both. Since an index enters order
  // only once, count cannot pass ParameterCount.
  bool taken[ParameterCount];
  i32 order[ParameterCount];  // indices in the order first set
  f32 normalised[ParameterCount];
  i32 count;
};

// A parameter set a second time, by another parameter chunk of the same blob, keeps its place in
// the order and only has its value replaced.
static void NoteReport(ParamReports* reports, i32 index, f32 normalised) {
  if (!reports->taken[index]) {
    reports->taken[index] = true;
    reports->order[reports->count++] = index;
  }
  reports->normalised[index] = normalised;
}

// Call this only after the state lock has been let go, since it calls the host.
static void SendReports(Corvane* cv, const ParamReports& reports) {
  for (i32 i = 0; i < reports.count; i++) {
    i32 index = reports.order[i];
    Plugin_ParameterChanged(cv->plugin, index, reports.normalised[index]);
  }
}

// The array has exactly the number of entries that Save writes into the blob header. Raising
// StateChunkCount without adding an entry would leave a 0 here, which is Chunk_CustomChordPresets,
// and that chunk would be written twice. Loading goes by each chunk's type, not by its position.
static const u32 SaveOrder[StateChunkCount] = {
    Chunk_UserScaleNames, Chunk_UserScaleNotes, Chunk_CustomChordPresets, Chunk_Parameters,
    Chunk_ChannelIntervals, Chunk_ChannelNames, Chunk_SearchDown, Chunk_Retrigger,
    Chunk_IntervalNames, Chunk_KeyboardOctave};

static void PutU32(u8* p, u32 v) {
  p[0] = (u8)v;
  p[1] = (u8)(v >> 8);
  p[2] = (u8)(v >> 16);
  p[3] = (u8)(v >> 24);
}
// Assembled byte by byte, so p needs no alignment and the result does not depend on the machine's
// byte order.
static u32 GetU32(const u8* p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }
static void PutF32(u8* p, f32 v) {
  u32 bits;
  memcpy(&bits, &v, 4);
  PutU32(p, bits);
}
// Any bit pattern is accepted, so the result may be infinite or not a number; the caller has to
// check.
static f32 GetF32(const u8* p) {
  u32 bits = GetU32(p);
  f32 v;
  memcpy(&v, &bits, 4);
  return v;
}
static u32 Min(u32 a, u32 b) { return a < b ? a : b; }

static void WriteHeader(u8* p, const utChunkHeader& h) {
  PutU32(p, h.type);
  PutU32(p + 4, h.reserved);
  PutU32(p + 8, h.count);
  PutU32(p + 12, h.elementSize);
  PutU32(p + 16, h.dataSize);
}
static utChunkHeader ReadHeader(const u8* p) {
  utChunkHeader h;
  h.type = GetU32(p);
  h.reserved = GetU32(p + 4);
  h.count = GetU32(p + 8);
  h.elementSize = GetU32(p + 12);
  h.dataSize = GetU32(p + 16);
  return h;
}

// The text of a fixed-size field, zero-filled after it, so that no stale
// bytes behind the terminator travel into a preset.
static void WriteTextField(u8* p, const char* text, u32 fieldSize) {
  memset(p, 0, fieldSize);
  // At most fieldSize - 1 bytes are copied, so the field ends in a zero: a 16-byte field holds 15
  // characters.
  memcpy(p, text, strnlen(text, fieldSize - 1));
}
// Takes at most fieldSize - 1 bytes and zeroes the rest, so the field is terminated even when the
// stored text is not. The source may be shorter than the field.
static void ReadTextField(char* field, const u8* p, u32 available, u32 fieldSize) {
  u32 n = Min(available, fieldSize - 1);
  memcpy(field, p, n);
  memset(field + n, 0, fieldSize - n);
}

// Null when the index lies outside the preset table. Writers then store an empty record, and the
// reader steps over the stored one.
static ChordPreset* CustomPreset(Corvane* cv, i32 i) {
  i32 index = CustomChordPresetIndex(cv, i);
  return index >= 0 && index < cv->chordPresets.size ? &cv->chordPresets[index] : nullptr;
}

// Must agree byte for byte with what WriteChunk writes for this type. A preset of three intervals
// takes 8 + 12 = 20 bytes, and a missing one still takes its 8-byte header.
static u32 CustomPresetsDataSize(Corvane* cv) {
  u32 size = 0;
  for (i32 i = 0; i < CustomChordPresetCount; i++) {
    ChordPreset* preset = CustomPreset(cv, i);
    size += PresetRecordHeader + 4 * (u32)(preset ? preset->intervals.size : 0);
  }
  return size;
}

static bool FillHeader(Corvane* cv, utChunkHeader* h, u32 type) {
  h->type = type;
  h->reserved = 0;
  h->count = 1;
  h->elementSize = 1;
  switch (type) {
    // Returns here because the records vary in length: the product of count and elementSize below
    // would give a data size of 0.
    case Chunk_CustomChordPresets: h->count = 4; h->elementSize = 0; h->dataSize = CustomPresetsDataSize(cv); return true;
    case Chunk_UserScaleNotes: h->count = UserScaleCount; h->elementSize = NoteFlagsSize; break;
    case Chunk_Parameters: h->count = ParameterCount; h->elementSize = ParamRecordSize; break;
    case Chunk_ChannelIntervals: h->count = HarmonyChannelCount; h->elementSize = IntervalCount; break;
    case Chunk_ChannelNames: h->count = HarmonyChannelCount; h->elementSize = NameFieldSize; break;
    case Chunk_UserScaleNames: h->count = UserScaleCount; h->elementSize = NameFieldSize; break;
    case Chunk_KeyboardOctave: h->elementSize = 4; break;
    case Chunk_SearchDown:
    case Chunk_Retrigger:
    case Chunk_IntervalNames:
    case Chunk_ShowKeyOnKeyboard: break;
    // Unknown types, Chunk_Legacy among them, get an empty header and false.
    default: h->count = 0; h->elementSize = 0; h->dataSize = 0; return false;
  }
  h->dataSize = h->count * h->elementSize;
  return true;
}

// Ties each one-byte option chunk to its flag for both writing and reading, so a new option needs
// a case here and one in FillHeader.
static bool* OptionOf(Corvane* cv, u32 type) {
  switch (type) {
    case Chunk_SearchDown: return &cv->searchDown;
    case Chunk_Retrigger: return &cv->retrigger;
    case Chunk_IntervalNames: return &cv->showIntervalNames;
    case Chunk_ShowKeyOnKeyboard: return &cv->showKeyOnKeyboard;
    default: return nullptr;
  }
}

// Writes exactly the dataSize that FillHeader computed and does no bounds check, so p must have
// that much room. The state lock has to be held from sizing to writing, or a preset that grew in
// between would overrun it.
static bool WriteChunk(Corvane* cv, u32 type, u8* p) {
  switch (type) {
    case Chunk_CustomChordPresets:
      for (i32 i = 0; i < CustomChordPresetCount; i++) {
        ChordPreset* preset = CustomPreset(cv, i);
        u32 n = preset ? (u32)preset->intervals.size : 0;
        PutU32(p, n);
        PutU32(p + 4, 4);
        p += PresetRecordHeader;
        for (u32 k = 0; k < n; k++, p += 4) PutU32(p, (u32)preset->intervals[(i32)k]);
      }
      return true;
    case Chunk_UserScaleNotes:
      for (i32 s = 0; s < UserScaleCount; s++)
        for (u32 k = 0; k < NoteFlagsSize; k++) *p++ = cv->scales[FirstUserScale + s].notes[k] ? 1 : 0;
      return true;
    case Chunk_Parameters:
      for (i32 i = 0; i < ParameterCount; i++, p += ParamRecordSize) {
        WriteTextField(p, cv->params[i].shortName, ParamNameSize);
        PutF32(p + ParamNameSize, cv->params[i].value);
      }
      return true;
    case Chunk_ChannelIntervals:
      for (i32 c = 0; c < HarmonyChannelCount; c++)
        for (i32 j = 0; j < IntervalCount; j++) *p++ = cv->channels[c].intervals[j] ? 1 : 0;
      return true;
    case Chunk_ChannelNames:
      for (i32 c = 0; c < HarmonyChannelCount; c++, p += NameFieldSize)
        WriteTextField(p, cv->channels[c].name, NameFieldSize);
      return true;
    case Chunk_UserScaleNames:
      for (i32 s = 0; s < UserScaleCount; s++, p += NameFieldSize)
        WriteTextField(p, cv->scales[FirstUserScale + s].userName, NameFieldSize);
      return true;
    case Chunk_KeyboardOctave: PutU32(p, (u32)cv->keyboardOctave); return true;
    default:
      if (bool* option = OptionOf(cv, type)) {
        *p = *option ? 1 : 0;
        return true;
      }
      return false;
  }
}

// Four records, one per custom preset. A record with n = 0 leaves its preset
// as it is. Only intervals within -24..+24 are kept, each once, in the order
// stored: the editor indexes the 49 interval flags with them, and a blob
// could otherwise make every later save carry millions of them.
static void ReadCustomPresets(Corvane* cv, const u8* p, u32 size) {
  u32 at = 0;
  for (i32 i = 0; i < CustomChordPresetCount; i++) {
    // The offset never passes size, so the subtraction cannot wrap. Presets already read stay
    // applied when the data ends early.
    if (size - at < PresetRecordHeader) return;
    u32 n = GetU32(p + at);
    u32 elementSize = GetU32(p + at + 4);
    at += PresetRecordHeader;
    // With another element size the length of the record is unknown, and the next one could not be
    // found.
    if (elementSize != 4) return;
    if (n == 0) continue;
    // Dividing what is left avoids an overflow: n = 0x40000000 times 4 would wrap to 0 and pass a
    // check made by multiplying.
    if (n > (size - at) / 4) return;
    const u8* values = p + at;
    // Moves on before the preset is looked up, so a missing preset does not put the following
    // records out of step.
    at += 4 * n;
    ChordPreset* preset = CustomPreset(cv, i);
    if (!preset) continue;
    i32 kept[IntervalCount];
    // Slot v + UnisonInterval marks an interval as used: -24 goes to slot 0 and +24 to slot 48. As
    // a marked value is skipped, kept can never overflow.
    bool seen[IntervalCount] = {};
    i32 count = 0;
    for (u32 k = 0; k < n; k++) {
      // The cast brings negative intervals back: 0xFFFFFFF4 becomes -12.
      i32 v = (i32)GetU32(values + 4 * k);
      if (v < -UnisonInterval || v > UnisonInterval || seen[v + UnisonInterval]) continue;
      seen[v + UnisonInterval] = true;
      kept[count++] = v;
    }
    // A record with values that are all rejected has count 0 and empties its preset, unlike a
    // record with n = 0, which leaves it alone.
    if (!preset->intervals.Resize(count)) continue;
    if (count > 0) memcpy(preset->intervals.data, kept, sizeof(i32) * (size_t)count);
  }
}

// Each record sets the first parameter of that short name that no earlier
// record of the chunk set. A value out of range (infinities too) is kept as
// stored and clamped where it is applied; a record whose value is not a
// number is skipped as if absent, so a later one of the name still counts.
static void ReadParameters(Corvane* cv, const utChunkHeader* h, const u8* p, ParamReports* reports) {
  // The stored count is capped by the records that really fit into the data.
  u32 records = Min(h->count, h->dataSize / ParamRecordSize);
  bool taken[ParameterCount] = {};
  for (u32 r = 0; r < records; r++) {
    const u8* record = p + r * ParamRecordSize;
    for (i32 i = 0; i < ParameterCount; i++) {
      Parameter* param = &cv->params[i];
      // The compare stops after 16 bytes, so a stored name without a terminator is not read beyond
      // its field.
      if (taken[i] || strncmp(param->shortName, (const char*)record, ParamNameSize) != 0) continue;
      f32 value = GetF32(record + ParamNameSize);
      if (isnan(value)) break;
      taken[i] = true;
      SetParamValue(param, value);
      // The host is told the normalised value the parameter holds after SetParamValue, not the raw
      // number from the blob. It is only noted here, because the state lock is still held.
      NoteReport(reports, i, LoadRelaxed(param->normalised));
      OnParamChange(cv, param);
      break;
    }
  }
}

static void ReadChunk(Corvane* cv, const utChunkHeader* h, u32 type, const u8* p, ParamReports* reports) {
  u32 size = h->dataSize;
  switch (type) {
    case Chunk_CustomChordPresets: ReadCustomPresets(cv, p, size); return;
    case Chunk_UserScaleNotes: {
      // Surplus records are ignored, and with fewer than four the remaining user scales keep their
      // notes.
      u32 records = Min(Min(h->count, (u32)UserScaleCount), size / NoteFlagsSize);
      for (u32 s = 0; s < records; s++)
        for (u32 k = 0; k < NoteFlagsSize; k++)
          StoreRelaxed(cv->scales[FirstUserScale + (i32)s].notes[k], p[s * NoteFlagsSize + k] != 0);
      return;
    }
    case Chunk_Parameters: ReadParameters(cv, h, p, reports); return;
    case Chunk_ChannelIntervals:
    case Chunk_ChannelNames: {
      // Elements step by the stored element size; each must lie inside the chunk.
      // The count is not consulted: whatever element lies inside is read.
      u32 used = Min(h->elementSize, type == Chunk_ChannelIntervals ? (u32)IntervalCount : NameFieldSize);
      for (u32 c = 0; c < (u32)HarmonyChannelCount; c++) {
        // Computed in 64 bits, because the element size comes from the blob and the product could
        // wrap in 32.
        u64 at = (u64)c * h->elementSize;
        if (at + used > size) return;
        const u8* element = p + at;
        HarmonyChannel& ch = cv->channels[c];
        if (type == Chunk_ChannelIntervals) {
          // A shorter element sets only the flags it has: 25 bytes change the first 25 intervals
          // and leave the others.
          for (u32 j = 0; j < used; j++) StoreRelaxed(ch.intervals[j], element[j] != 0);
        } else {
          ReadTextField(ch.name, element, used, NameFieldSize);
        }
      }
      return;
    }
    case Chunk_UserScaleNames: {
      u32 records = Min(Min(h->count, (u32)UserScaleCount), size / NameFieldSize);
      for (u32 s = 0; s < records; s++)
        ReadTextField(cv->scales[FirstUserScale + (i32)s].userName, p + s * NameFieldSize, NameFieldSize,
                      NameFieldSize);
      return;
    }
    case Chunk_KeyboardOctave: {
      // Accepts an octave stored in one to four bytes, lowest first, filling missing bytes with
      // zero. A single 0xFF reads as 255 and becomes 4, while four of them read as -1 and become
      // 0.
      u32 n = Min(Min(h->elementSize, size), 4);
      if (n == 0) return;
      u32 bits = 0;
      for (u32 k = 0; k < n; k++) bits |= (u32)p[k] << (8 * k);
      i32 octave = (i32)bits;
      cv->keyboardOctave = octave < 0 ? 0 : octave > KeyboardOctaveMax ? KeyboardOctaveMax : octave;
      return;
    }
    default:
      if (bool* option = OptionOf(cv, type)) {
        // Any nonzero byte switches the option on.
        if (h->elementSize >= 1 && size >= 1) StoreRelaxed(*option, p[0] != 0);
      }
      return;
  }
}

// Builds the blob in stateBuffer, replacing what an earlier save left there. The caller holds the
// state lock, so the sizes from FillHeader still fit when WriteChunk runs. On failure the buffer's
// size is 0, so no partial blob can be taken for a whole one.
static bool Save(Corvane* cv) {
  Array<u8>& buffer = cv->stateBuffer;
  buffer.size = 0;
  if (!buffer.Reserve(1024) || !buffer.Resize((i32)StateHeaderSize)) {
    buffer.size = 0;
    return false;
  }
  for (u32 type : SaveOrder) {
    utChunkHeader h;
    FillHeader(cv, &h, type);
    i32 at = buffer.size;
    if (!buffer.Resize(at + (i32)(ChunkHeaderSize + h.dataSize))) {
      buffer.size = 0;
      return false;
    }
    // The address is taken from buffer.data again after each Resize, as growing the buffer can
    // move it.
    WriteHeader(buffer.data + at, h);
    WriteChunk(cv, type, buffer.data + at + ChunkHeaderSize);
  }
  // The header is filled in last, when the total size is known; its 16 bytes were set aside at the
  // start.
  PutU32(buffer.data, StateMagic);
  PutU32(buffer.data + 4, StateVersion);
  PutU32(buffer.data + 8, (u32)buffer.size);
  PutU32(buffer.data + 12, StateChunkCount);
  return true;
}

static bool Load(Corvane* cv, const u8* data, u32 size, ParamReports* reports) {
  // The size is tested before the magic is read, so a blob under four bytes is refused without
  // touching its data.
  if (!data || size < 4 || GetU32(data) != StateMagic) {
    cv->errorFlag = true;
    strncpy(cv->errorText, StateNotAPresetText, sizeof cv->errorText - 1);
    cv->errorText[sizeof cv->errorText - 1] = 0;
    return false;
  }
  // A blob with the right magic but an incomplete header counts as loaded and changes nothing.
  if (size < StateHeaderSize) return true;
  u32 chunks = GetU32(data + 12);
  u32 at = StateHeaderSize;
  // Every header and its data must lie inside the blob; the comparisons are
  // on what is left, so nothing can wrap.
  for (u32 c = 0; c < chunks; c++) {
    // The offset stays at or below size: it starts at 16, which was checked above, and each step
    // was measured against the rest. The loop therefore ends with the data, however large the
    // stored chunk count is.
    if (size - at < ChunkHeaderSize) break;
    utChunkHeader h = ReadHeader(data + at);
    if (h.dataSize > size - at - ChunkHeaderSize) break;
    // A chunk without data is skipped, so what it stands for keeps its present value.
    if (h.dataSize > 0) ReadChunk(cv, &h, h.type, data + at + ChunkHeaderSize, reports);
    at += ChunkHeaderSize + h.dataSize;
  }
  return true;
}

}  // namespace CvnState

bool HandleChunk(Corvane* cv, utChunkHeader* header, u32 type, HandleChunkRequest request, u8* data) {
  using namespace CvnState;
  if (!cv || !header) return false;
  switch (request) {
    case ChunkRequest_FillHeader: {
      InstanceStateLock guard(cv);
      return FillHeader(cv, header, type);
    }
    case ChunkRequest_Write: {
      InstanceStateLock guard(cv);
      return data && WriteChunk(cv, type, data);
    }
    case ChunkRequest_Read: {
      if (!data) return false;
      ParamReports reports{};
      // Locked and unlocked by hand, not with a guard, because the reports must go out after the
      // release but before the return.
      LockInstanceState(cv);
      ReadChunk(cv, header, type, data, &reports);
      UnlockInstanceState(cv);
      SendReports(cv, reports);
      return true;
    }
  }
  return false;
}

void LockInstanceState(Corvane* cv) {
  if (cv) cv->stateLock.lock();
}

void UnlockInstanceState(Corvane* cv) {
  if (cv) cv->stateLock.unlock();
}

bool SavePluginState(Corvane* cv) {
  if (!cv) return false;
  InstanceStateLock guard(cv);
  return CvnState::Save(cv);
}

bool LoadPluginState(Corvane* cv, const u8* data, u32 size) {
  if (!cv) return false;
  CvnState::ParamReports reports{};
  bool loaded;
  {
    // The guard's scope closes before the reports are sent.
    InstanceStateLock guard(cv);
    loaded = CvnState::Load(cv, data, size, &reports);
  }
  // After a refused blob the list is empty and nothing is sent.
  CvnState::SendReports(cv, reports);
  return loaded;
}

extern "C" const u8* PluginCallback_GetPluginState(Plugin* plugin, i32* size) {
  Corvane* cv = plugin ? plugin->instance : nullptr;
  if (!cv || !SavePluginState(cv)) {
    if (size) *size = 0;
    return nullptr;
  }
  globalConsole.LogText("saved the plugin state size: %d", cv->stateBuffer.size);
  if (size) *size = cv->stateBuffer.size;
  // The host gets a pointer into stateBuffer, not a copy, so the next save rewrites what it points
  // to.
  return cv->stateBuffer.data;
}

extern "C" void PluginCallback_SetPluginState(Plugin* plugin, const u8* data, u32 size) {
  Corvane* cv = plugin ? plugin->instance : nullptr;
  if (!cv) return;
  globalConsole.LogText("loaded the plugin state size: %d", (i32)size);
  LoadPluginState(cv, data, size);
}
