#pragma once
// Whole frames of the GUI context driven with synthetic input and no display:
// the renderer is never initialised, so drawing records are dropped at End.
#include <vector>

#include "tests/support/vexil_frame_fixture.h"

struct GuiFixture : VexilFrameFixture {
  void Button(int b, bool down) { ctx->io.mouseDown[b] = down; }

  // IDs of the windows drawn by the last End, in drawing order.
  std::vector<u32> DrawnIds() const {
    std::vector<u32> ids;
    for (VexilWindow* w : ctx->hoverList) ids.push_back(w->id);
    return ids;
  }
  u32 HoveredId() const { return ctx->hoveredWindow ? ctx->hoveredWindow->id : 0; }
};

// One scissor record of a command buffer.
struct ScissorRecord {
  i32 type;  // 1 push, 2 reset
  TB::Rect rect;
};

// The scissor records of the buffer, in order; other records are skipped.
inline std::vector<ScissorRecord> ScissorRecords(const Vexil::GraphicsBuffer& buffer) {
  std::vector<ScissorRecord> out;
  for (i32 offset : CommandOffsets(buffer)) {
    Vexil::GraphicsCmdScissor rec;
    Vexil::GraphicsCommandHeader head = buffer.ReadCommand(offset, &rec, sizeof rec);
    if (head.type == Vexil::GraphicsCommand_PushScissor || head.type == Vexil::GraphicsCommand_ResetScissor)
      out.push_back({head.type, TB::Rect{rec.x, rec.y, rec.w, rec.h}});
  }
  return out;
}
