#pragma once
// Whole frames of a GUI context driven with synthetic input and no display:
// the renderer is never initialised, so drawing records are dropped at End.
// Shared by the context and the widget tests.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "tests/support/command_records.h"
#include "vexil/vexil_context.h"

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

namespace TB {
inline bool operator==(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
}  // namespace TB
