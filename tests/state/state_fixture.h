#pragma once
// Blobs for the state tests: reading a saved blob's chunks and building small
// hand-made blobs, hostile ones included.
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "core/state.h"
#include "tests/engine/engine_fixture.h"

typedef std::vector<u8> Bytes;

inline u32 ReadU32(const u8* p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }
inline void AppendU32(Bytes& b, u32 v) {
  for (int i = 0; i < 4; i++) b.push_back((u8)(v >> (8 * i)));
}
inline void AppendF32(Bytes& b, f32 v) {
  u32 bits;
  memcpy(&bits, &v, 4);
  AppendU32(b, bits);
}

struct ParsedChunk {
  u32 offset;  // of its header within the blob
  u32 type, reserved, count, elementSize, dataSize;
  Bytes whole;  // header and data as stored
  Bytes data;
};

// Walks a well-formed blob; the test's own reader, independent of the loader.
inline std::vector<ParsedChunk> ParseChunks(const Bytes& blob) {
  std::vector<ParsedChunk> chunks;
  u32 count = ReadU32(&blob[12]);
  u32 at = 16;
  for (u32 i = 0; i < count && at + 20 <= blob.size(); i++) {
    const u8* h = &blob[at];
    ParsedChunk c{at, ReadU32(h), ReadU32(h + 4), ReadU32(h + 8), ReadU32(h + 12), ReadU32(h + 16), {}, {}};
    c.whole.assign(h, h + 20 + c.dataSize);
    c.data.assign(h + 20, h + 20 + c.dataSize);
    chunks.push_back(c);
    at += 20 + c.dataSize;
  }
  return chunks;
}

inline std::map<u32, ParsedChunk> ChunksByType(const Bytes& blob) {
  std::map<u32, ParsedChunk> byType;
  for (ParsedChunk& c : ParseChunks(blob)) byType[c.type] = c;
  return byType;
}

// A hand-made blob: header, then chunks appended in order.
struct BlobBuilder {
  Bytes chunks;
  u32 count = 0;
  u32 magic = StateMagic;
  u32 declaredCount = 0;  // 0: the number of chunks added

  BlobBuilder& Chunk(u32 type, u32 elementCount, u32 elementSize, const Bytes& data) {
    return RawChunk(type, elementCount, elementSize, (u32)data.size(), data);
  }
  // A chunk whose stated data size need not match the bytes that follow.
  BlobBuilder& RawChunk(u32 type, u32 elementCount, u32 elementSize, u32 dataSize, const Bytes& data) {
    AppendU32(chunks, type);
    AppendU32(chunks, 0);
    AppendU32(chunks, elementCount);
    AppendU32(chunks, elementSize);
    AppendU32(chunks, dataSize);
    chunks.insert(chunks.end(), data.begin(), data.end());
    count++;
    return *this;
  }
  Bytes Build() const {
    Bytes blob;
    AppendU32(blob, magic);
    AppendU32(blob, 0);
    AppendU32(blob, (u32)(16 + chunks.size()));
    AppendU32(blob, declaredCount ? declaredCount : count);
    blob.insert(blob.end(), chunks.begin(), chunks.end());
    return blob;
  }
};

inline Bytes ParamRecord(const char* name, f32 value) {
  Bytes b(16, 0);
  memcpy(b.data(), name, strnlen(name, 16));
  AppendF32(b, value);
  return b;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A second instance beside the fixture's.
struct OtherInstance {
  Plugin* plugin;
  Corvane* cv;
  OtherInstance() {
    plugin = PluginCallback_Create();
    PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
    cv = plugin->instance;
  }
  ~OtherInstance() {
    PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
    PluginCallback_Destroy(plugin);
  }
};

class StateFixture : public EngineFixture {
 public:
  Bytes Save(Corvane* instance = nullptr) {
    Corvane* target = instance ? instance : cv;
    EXPECT_TRUE(SavePluginState(target));
    return Bytes(target->stateBuffer.data, target->stateBuffer.data + target->stateBuffer.size);
  }
  bool Load(const Bytes& blob, Corvane* instance = nullptr) {
    return LoadPluginState(instance ? instance : cv, blob.empty() ? nullptr : blob.data(), (u32)blob.size());
  }
};
