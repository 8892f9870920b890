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
// False for a type the request does not know.
bool HandleChunk(Corvane* instance, utChunkHeader* header, u32 type, HandleChunkRequest request, u8* data);

// Writes the whole blob into instance->stateBuffer; false when the heap
// refuses (the buffer is then empty).
bool SavePluginState(Corvane* instance);

// Applies a blob: a wrong magic number sets errorFlag and errorText and
// applies nothing (false); otherwise each chunk is applied in order until one
// would reach past the end. Every parameter taken is reported to the host.
bool LoadPluginState(Corvane* instance, const u8* data, u32 size);

// errorText of a blob that is not a state blob of this plug-in.
extern const char* const StateNotAPresetText;
