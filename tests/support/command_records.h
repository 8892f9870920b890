#pragma once
// Walking the records of a graphics buffer in tests.
#include <vector>

#include "vexil/vexil_graphics_buffer.h"

// Offsets of the buffer's records, walked by their size fields; the walk
// stops at a record without a size rather than reading it again forever.
inline std::vector<i32> CommandOffsets(const Vexil::GraphicsBuffer& buffer) {
  std::vector<i32> offsets;
  i32 offset = 0;
  for (i32 i = 0; i < buffer.count; ++i) {
    i32 size = buffer.ReadCommand(offset, nullptr, 0).size;
    if (size <= 0) break;
    offsets.push_back(offset);
    offset += size;
  }
  return offsets;
}
