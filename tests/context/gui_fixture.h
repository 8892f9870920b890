#pragma once
// Whole frames of the GUI context driven with synthetic input and no display:
// the renderer is never initialised, so drawing records are dropped at End.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "vexil/vexil_context.h"

struct GuiFixture : ::testing::Test {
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
  void Button(int b, bool down) { ctx->io.mouseDown[b] = down; }

  // IDs of the windows drawn by the last End, in drawing order.
  std::vector<u32> DrawnIds() const {
    std::vector<u32> ids;
    for (VexilWindow* w : ctx->hoverList) ids.push_back(w->id);
    return ids;
  }
  u32 HoveredId() const { return ctx->hoveredWindow ? ctx->hoveredWindow->id : 0; }
};

namespace TB {
inline bool operator==(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
}  // namespace TB

// One scissor record of a command buffer.
struct ScissorRecord {
  i32 type;  // 1 push, 2 reset
  TB::Rect rect;
};

// The scissor records of the buffer, in order; other records are skipped.
inline std::vector<ScissorRecord> ScissorRecords(const Vexil::GraphicsBuffer& buffer) {
  std::vector<ScissorRecord> out;
  i32 offset = 0;
  for (i32 i = 0; i < buffer.count; ++i) {
    Vexil::GraphicsCmdScissor rec;
    Vexil::GraphicsCommandHeader head = buffer.ReadCommand(offset, &rec, sizeof rec);
    if (head.size <= 0) break;
    if (head.type == Vexil::GraphicsCommand_PushScissor || head.type == Vexil::GraphicsCommand_ResetScissor)
      out.push_back({head.type, TB::Rect{rec.x, rec.y, rec.w, rec.h}});
    offset += head.size;
  }
  return out;
}
