#pragma once
// Shared helpers of the renderer tests: a renderer with a backend object but
// no graphics API (the shared steps run without one), the embedded faces, and
// walking a buffer's records.
#include <gtest/gtest.h>

#include <vector>

#include "resources/binary_data.h"
#include "tests/support/command_records.h"
#include "vexil/vexil_graphics_buffer.h"
#include "vexil/vexil_renderer_backend.h"

namespace render_test {

// A renderer whose backend exists without a graphics API: fonts are built
// and buffers flushed, nothing is uploaded or drawn.
struct HeadlessRenderer {
  Vexil::Renderer renderer;

  explicit HeadlessRenderer(float scale = 1.0f) {
    Vexil::RendererCreateBackend(&renderer);
    renderer.initialised = true;
    renderer.backend->displayWidth = 400.0f;
    renderer.backend->displayHeight = 300.0f;
    renderer.backend->displayScale = scale;
  }
  Vexil::ImDrawList* list() { return renderer.backend; }
  // The shared part of a frame start.
  void BeginFrame() {
    if (renderer.fontsDirty) Vexil::RendererBuildPendingFonts(&renderer);
    Vexil::RendererBeginDrawList(&renderer);
  }
};

inline Vexil::UserFontConfig MemoryRequest(Vexil::UserFont* font, float size, const unsigned char* data, int bytes) {
  Vexil::UserFontConfig c;
  c.font = font;
  c.name = "test";
  c.size = size;
  c.data = data;
  c.dataSize = bytes;
  return c;
}

inline Vexil::UserFontConfig RegularRequest(Vexil::UserFont* font, float size) {
  return MemoryRequest(font, size, binary_data::MontserratRegular_ttf, binary_data::MontserratRegular_ttfSize);
}

inline Vexil::UserFontConfig SharedRequest(Vexil::UserFont* font, float size, int shareIndex) {
  Vexil::UserFontConfig c;
  c.font = font;
  c.name = "shared";
  c.size = size;
  c.shareIndex = shareIndex;
  return c;
}

template <typename T>
T RecordAt(const Vexil::GraphicsBuffer& b, int index) {
  T rec;
  b.ReadCommand(CommandOffsets(b).at((size_t)index), &rec, (int)sizeof(T));
  return rec;
}

// Bounds of the vertices from the first one on.
struct Bounds {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
};
inline Bounds VertexBounds(const Vexil::ImDrawList* list, int first = 0) {
  Bounds b;
  for (int i = first; i < list->VtxBuffer.Size; i++) {
    const ImVec2 p = list->VtxBuffer[i].pos;
    b.minX = p.x < b.minX ? p.x : b.minX;
    b.minY = p.y < b.minY ? p.y : b.minY;
    b.maxX = p.x > b.maxX ? p.x : b.maxX;
    b.maxY = p.y > b.maxY ? p.y : b.maxY;
  }
  return b;
}

}  // namespace render_test
