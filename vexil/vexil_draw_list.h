#pragma once
// The framework's extension of Dear ImGui's draw list and font atlas. The
// draw list is the renderer's backend object: it owns the font atlas and the
// shared drawing state Dear ImGui would otherwise read from its context, and
// replaces the few library operations whose geometry the framework changes.
#include "base/ut_types.h"
#include "vexil/vexil_imgui.h"

#ifdef VEXIL_RENDERER_D3D9
#include "vexil/vexil_renderer_d3d9.h"
#endif

namespace Vexil {

struct Renderer;

// The full-screen clip rectangle.
extern const ImVec4 GNullClipRect;

// An atlas that never frees font data handed to it by the renderer: the
// embedded faces are used in place. Data the atlas allocated itself (a file
// read for a file request, the decompressed default font) is freed as usual.
struct ImFontAtlas : ::ImFontAtlas {
  ImFontAtlas() = default;
  ~ImFontAtlas();
  ImFontAtlas(const ImFontAtlas&) = delete;
  ImFontAtlas& operator=(const ImFontAtlas&) = delete;

  // Adds a TrueType face that stays owned by the caller and is used in place.
  ::ImFont* AddFontInPlace(const void* data, int size, float pixelSize);
  void ClearInputData();
  void Clear();

  ImVector<const void*> borrowedData;  // data the atlas must never free
};

struct ImDrawList : ::ImDrawList {
  // The state Dear ImGui's draw-list code reads (current font and size,
  // white-pixel UV, curve tolerance, circle tessellation) lives here.
  ImDrawListSharedData* shared;
  bool antiAliasedLines = true;
  bool antiAliasedShapes = true;
  f32 fillFringeWidth = 1.0f;
  f32 lineFringeWidth = 1.0f;
  ImFontAtlas atlas;
  f32 displayWidth = 0.0f, displayHeight = 0.0f;
  f32 displayScale = 0.0f;
  Renderer* owner = nullptr;
  bool resized = false;
#ifdef VEXIL_RENDERER_D3D9
  VexilD3D9Fields d3d9;
#else
  u32 fontTexture = 0;  // OpenGL texture name of the atlas, 0 = none
#endif

  ImDrawList();
  ~ImDrawList();
  ImDrawList(const ImDrawList&) = delete;
  ImDrawList& operator=(const ImDrawList&) = delete;

  ImFont* CurrentFont() const;
  f32 CurrentFontSize() const;
  ImVec2 WhitePixelUV() const;
  f32 CurveTessellationTolerance() const;

  // Makes font the current font (size, white pixel, texture) and pushes its
  // atlas's texture.
  void PushFont(ImFont* font);
  // Pops the texture pushed by PushFont; the current font stays.
  void PopFont();
  // Sets the current font without touching the texture stack.
  void SetCurrentFont(ImFont* font);
  // Replaces the top of the clip-rect stack (no push, no intersection).
  void SetClipRect(ImVec2 min, ImVec2 max);
  void SetClipRectFullscreen();
  // Rectangle outline from four quads: no anti-aliasing, no fringe.
  void AddNonAABox(const ImVec2& a, const ImVec2& b, unsigned int colour, float thickness);
  // A 24-point circle table indexed by twelfths of a turn, doubled.
  void PathArcToFast(const ImVec2& centre, float radius, int minTwelfth, int maxTwelfth);
  // Corner bits: 1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left.
  void PathRect(const ImVec2& a, const ImVec2& b, float rounding, int corners);
  // Rect outline and fill on the two path operations above.
  void AddRect(const ImVec2& a, const ImVec2& b, unsigned int colour, float rounding, int corners,
               float thickness);
  void AddRectFilled(const ImVec2& a, const ImVec2& b, unsigned int colour, float rounding, int corners);
  // Applies the anti-aliasing flags to the library's draw-list flags.
  void SetAntiAliased(bool lines, bool shapes);
  // Empties buffers and stacks for a new frame, keeping the allocations.
  void ResetForNewFrame();
};

typedef ImDrawList ImguiBackend;

}  // namespace Vexil
