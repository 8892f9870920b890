#pragma once
// The state blob: one chunked little-endian format for the host's saved
// state, preset files and the embedded factory presets.
//
// Blob: u32 magic, u32 version, u32 total size, u32 chunk count, then the
// chunks, each a 20-byte utChunkHeader followed by its data.
#include "base/ut_types.h"

struct Corvane;

constexpr u32 StateMagic = 0x0DFFEF0B;
constexpr u32 StateVersion = 0;
constexpr u32 StateHeaderSize = 16;
constexpr u32 ChunkHeaderSize = 20;
constexpr u32 StateChunkCount = 10;  // chunks a save writes

enum ChunkType : u32 {
  Chunk_CustomChordPresets = 0,  // four records: u32 n, u32 4, n i32 intervals
  Chunk_UserScaleNotes = 1,      // 12 note flags of each user scale
  Chunk_Parameters = 2,          // 23 records: char[16] short name, f32 value
  Chunk_ChannelIntervals = 3,    // 49 interval flags of each channel
  Chunk_ChannelNames = 4,        // 64-byte name of each channel
  Chunk_Legacy = 5,              // found in older blobs; ignored
  Chunk_SearchDown = 6,
  Chunk_Retrigger = 7,
  Chunk_IntervalNames = 8,
  Chunk_KeyboardOctave = 9,      // i32
  Chunk_ShowKeyOnKeyboard = 11,  // read when present, never written
  Chunk_UserScaleNames = 12,     // 64-byte user name of each user scale
};

enum HandleChunkRequest : i32 {
  ChunkRequest_FillHeader = 0,
  ChunkRequest_Write = 1,
  ChunkRequest_Read = 2,
};

// The header of one chunk, as it is stored (five little-endian u32).
struct utChunkHeader {
  u32 type;
  u32 reserved;
  u32 count;        // elements
  u32 elementSize;  // bytes per element; 0 when records vary
  u32 dataSize;     // bytes that follow the header
};

// FillHeader: writes the header of a chunk of this type (its data size
// computed from the instance). Write: writes the chunk's data (header->dataSize
// bytes, as FillHeader gave it) at data. Read: applies the chunk's data
// (header->dataSize bytes at data) to the instance, never reading outside it.
// False for a type the request does not know. Each request takes the state
// lock; a caller that writes what FillHeader sized holds it across both.
bool HandleChunk(Corvane* instance, utChunkHeader* header, u32 type, HandleChunkRequest request, u8* data);

// The instance's state lock. Saves and loads take it; the editor takes it
// around every read or write of what a load or save also touches: the custom
// chord presets' interval lists, the channel names and interval flags, the
// user scales' names and notes, the options and keyboard octave saved in the
// blob, and stateBuffer (lock, SavePluginState, write the file from
// stateBuffer, unlock). Never on the audio thread: the engine does not take
// it. It nests on one thread, so the editor may call SavePluginState and
// LoadPluginState while holding it; a load reports its parameters to the host
// only after it has let go, so a host that asks for the state from inside
// that report, on any thread, is answered. Hold it briefly and make no call
// to the host (Plugin_*) while holding it: another thread's save waits.
void LockInstanceState(Corvane* instance);
void UnlockInstanceState(Corvane* instance);

// Holds the state lock for a scope.
struct InstanceStateLock {
  explicit InstanceStateLock(Corvane* instance) : held(instance) { LockInstanceState(held); }
  ~InstanceStateLock() { UnlockInstanceState(held); }
  InstanceStateLock(const InstanceStateLock&) = delete;
  InstanceStateLock& operator=(const InstanceStateLock&) = delete;
  Corvane* held;
};

// Writes the whole blob into instance->stateBuffer; false when the heap
// refuses (the buffer is then empty).
bool SavePluginState(Corvane* instance);

// Applies a blob: a wrong magic number sets errorFlag and errorText and
// applies nothing (false); otherwise each chunk is applied in order until one
// would reach past the end. Every parameter taken is reported to the host,
// once, with its last value, in the order first taken, after the whole blob
// has been applied and the state lock let go.
bool LoadPluginState(Corvane* instance, const u8* data, u32 size);

// errorText of a blob that is not a state blob of this plug-in.
extern const char* const StateNotAPresetText;
