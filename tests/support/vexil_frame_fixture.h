#pragma once
// Whole frames of a GUI context driven with synthetic input and no display:
// the renderer is never initialised, so drawing records are dropped at End.
// Shared by the context and the widget tests.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "vexil/vexil_context.h"
#include "vexil/vexil_graphics_buffer.h"

struct VexilFrameFixture : ::testing::Test {
  std::unique_ptr<VexilContext> owned{new VexilContext()};
  VexilContext* ctx = owned.get();

  void SetUp() override {
    ctx->io.displayWidth = 400;
    ctx->io.displayHeight = 300;
    ctx->io.mousePos = HMM_Vec2(-1, -1);
    ctx->nowMs = 1000;
  }

  template <class Gui>
  void Frame(Gui&& gui) {
    Vexil::Begin(ctx);
    gui();
    Vexil::End(ctx);
  }
  void Frame() {
    Frame([] {});
  }

  void MouseAt(f32 x, f32 y) { ctx->io.mousePos = HMM_Vec2(x, y); }
};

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

namespace TB {
inline bool operator==(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
}  // namespace TB
