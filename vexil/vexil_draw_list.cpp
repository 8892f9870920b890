// The framework's draw-list and font-atlas extensions.
#include "vexil/vexil_draw_list.h"

#include <math.h>

#include "vexil/vexil_imgui_internal.h"

namespace Vexil {

// Gives the font atlas and the draw list state of their own, so neither needs a Dear ImGui
// context. The draw list allocates the library's shared data and points _Data at it, so the font,
// white pixel and flags set here are what library code reads. Rounded rectangles run through
// PathRect and PathArcToFast into the library's path, which PathStroke or PathFillConvex then
// consumes. The atlas remembers which font data was lent to it, so that clearing frees only its
// own.
const ImVec4 GNullClipRect(-8192.0f, -8192.0f, 8192.0f, 8192.0f);

// ---- Font atlas ----

ImFontAtlas::~ImFontAtlas() {
  // The library's destructor clears the input data and would free what the
  // renderer lent us; hand it back first.
  ClearInputData();
}

::ImFont* ImFontAtlas::AddFontInPlace(const void* data, int size, float pixelSize) {
  ImFontConfig config;
  config.FontData = const_cast<void*>(data);
  config.FontDataSize = size;
  config.FontDataOwnedByAtlas = true;  // so the atlas uses the bytes without copying them
  config.FontNo = 0;
  config.SizePixels = pixelSize;
  config.OversampleH = 3;
  config.OversampleV = 1;
  config.PixelSnapH = false;
  config.GlyphExtraSpacing = ImVec2(0.0f, 0.0f);
  config.GlyphRanges = GetGlyphRangesDefault();
  config.MergeMode = false;
  // Lent and allocated data both carry the owned flag, so this list is how ClearInputData tells
  // them apart.
  borrowedData.push_back(data);
  return AddFont(&config);
}

void ImFontAtlas::ClearInputData() {
  for (ImFontConfig& config : ConfigData) {
    if (config.FontData && config.FontDataOwnedByAtlas && borrowedData.contains(config.FontData)) {
      // The library frees the data of owned configs but skips a null pointer, so nulling is enough
      // to keep the lent bytes alive.
      config.FontData = nullptr;
    }
  }
  // Emptied together with the configs: a stale address left here could later match a block the
  // atlas allocated itself, which would then not be freed.
  borrowedData.clear();
  ::ImFontAtlas::ClearInputData();
}

// The library's own Clear would call the library's ClearInputData, which knows nothing of
// borrowedData, so its steps are repeated here with the overriding version first.
void ImFontAtlas::Clear() {
  ClearInputData();
  ClearTexData();
  ClearFonts();
}

// ---- Draw list ----

static ImDrawListSharedData* VexilDrawList_NewSharedData() {
  ImDrawListSharedData* shared = IM_NEW(ImDrawListSharedData)();
  shared->CurveTessellationTol = 1.25f;
  // Without a tessellation error the circle segment tables stay empty and
  // rounded shapes divide by zero.
  shared->SetCircleTessellationMaxError(0.30f);
  shared->ClipRectFullscreen = GNullClipRect;
  // The library copies these into Flags at each reset. AllowVtxOffset lets a list with 16-bit
  // indices go past 65,536 vertices.
  shared->InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill |
                         ImDrawListFlags_AllowVtxOffset;
  return shared;
}

// The base gets null because the shared data does not exist until the members are built. _Data
// must be set before the reset, which reads InitialFlags through it.
ImDrawList::ImDrawList() : ::ImDrawList(nullptr), shared(VexilDrawList_NewSharedData()) {
  _Data = shared;
  ResetForNewFrame();
}

ImDrawList::~ImDrawList() {
  // The library's destructor frees the buffers; it no longer reads _Data.
  IM_DELETE(shared);
  shared = nullptr;
  _Data = nullptr;
}

ImFont* ImDrawList::CurrentFont() const { return shared->Font; }
f32 ImDrawList::CurrentFontSize() const { return shared->FontSize; }
ImVec2 ImDrawList::WhitePixelUV() const { return shared->TexUvWhitePixel; }
f32 ImDrawList::CurveTessellationTolerance() const { return shared->CurveTessellationTol; }

void ImDrawList::SetCurrentFont(ImFont* font) {
  shared->Font = font;
  // A null font leaves the previous size and white pixel in place. Otherwise a font of size 16
  // with scale 1.5 gives a current size of 24.
  if (font) {
    shared->FontSize = font->FontSize * font->Scale;
    if (font->ContainerAtlas) shared->TexUvWhitePixel = font->ContainerAtlas->TexUvWhitePixel;
  }
}

void ImDrawList::PushFont(ImFont* font) {
  SetCurrentFont(font);
  // A texture is pushed even for a null font, so one PopFont matches each PushFont.
  PushTextureID(font && font->ContainerAtlas ? font->ContainerAtlas->TexID : atlas.TexID);
}

void ImDrawList::PopFont() {
  if (_TextureIdStack.Size > 0) PopTextureID();
}

void ImDrawList::SetClipRect(ImVec2 min, ImVec2 max) {
  // Keeps the rectangle from turning inside out: min.x = 50 with max.x = 20 gives a right edge of
  // 50, so the width is zero.
  ImVec4 rect(min.x, min.y, ImMax(min.x, max.x), ImMax(min.y, max.y));
  if (_ClipRectStack.Size == 0) {
    _ClipRectStack.push_back(rect);
  } else {
    _ClipRectStack.back() = rect;
  }
  // The header has to change first, because _OnChangedClipRect compares it with the last command
  // to decide whether a new one is needed.
  _CmdHeader.ClipRect = rect;
  _OnChangedClipRect();
}

void ImDrawList::SetClipRectFullscreen() {
  SetClipRect(ImVec2(GNullClipRect.x, GNullClipRect.y), ImVec2(GNullClipRect.z, GNullClipRect.w));
}

// The four strips chase each other round the box, each leaving one corner to its neighbour, so a
// translucent colour is not blended twice there. With a = (0,0), b = (10,10) and t = 1, the top
// strip covers x 1 to 10 and the left strip y 0 to 9.
void ImDrawList::AddNonAABox(const ImVec2& a, const ImVec2& b, unsigned int colour, float t) {
  const ImVec2 uv = shared->TexUvWhitePixel;
  const ImVec2 quads[4][4] = {
      {ImVec2(a.x + t, a.y), ImVec2(b.x, a.y), ImVec2(b.x, a.y + t), ImVec2(a.x + t, a.y + t)},
      {ImVec2(b.x, a.y + t), ImVec2(b.x, b.y), ImVec2(b.x - t, b.y), ImVec2(b.x - t, a.y + t)},
      {ImVec2(a.x, b.y - t), ImVec2(b.x - t, b.y - t), ImVec2(b.x - t, b.y), ImVec2(a.x, b.y)},
      {ImVec2(a.x + t, a.y), ImVec2(a.x + t, b.y - t), ImVec2(a.x, b.y - t), ImVec2(a.x, a.y)},
  };
  PrimReserve(24, 16);
  for (const auto& quad : quads) {
    // Read afresh for each quad, since PrimWriteVtx advances _VtxCurrentIdx by one per vertex.
    const ImDrawIdx first = (ImDrawIdx)_VtxCurrentIdx;
    const ImDrawIdx order[6] = {0, 1, 2, 0, 2, 3};
    for (ImDrawIdx i : order) PrimWriteIdx((ImDrawIdx)(first + i));
    for (const ImVec2& p : quad) PrimWriteVtx(p, uv, colour);
  }
}

void ImDrawList::PathArcToFast(const ImVec2& centre, float radius, int minTwelfth, int maxTwelfth) {
  // Filled on first use; the editors of several plug-in instances may draw
  // from different threads, so the table is a thread-safe local static.
  struct UnitCircle {
    ImVec2 points[24];
    UnitCircle() {
      for (int i = 0; i < 24; i++) {
        const float angle = 2.0f * IM_PI * (float)i / 24.0f;
        points[i] = ImVec2(cosf(angle), sinf(angle));
      }
    }
  };
  static const UnitCircle table;
  const ImVec2* circle = table.points;
  // Twelfths are doubled in 64 bits, so extreme arguments cannot overflow. Twelfths 6 to 9 become
  // entries 12 to 18, seven points from the left of the circle to its top, as y grows downwards.
  const long long first = (long long)minTwelfth * 2;
  const long long last = (long long)maxTwelfth * 2;
  if (last < first) return;
  if (radius == 0.0f) {
    _Path.push_back(centre);
    return;
  }
  _Path.reserve(_Path.Size + (int)(last - first + 1));
  for (long long a = first; a <= last; a++) {
    // Entry 24 wraps to 0, and twelfth -1, which is -2 here, becomes 22.
    const ImVec2& p = circle[((a % 24) + 24) % 24];  // a negative twelfth wraps too
    _Path.push_back(ImVec2(centre.x + p.x * radius, centre.y + p.y * radius));
  }
}

void ImDrawList::PathRect(const ImVec2& a, const ImVec2& b, float rounding, int corners) {
  const bool top = (corners & 3) == 3, bottom = (corners & 12) == 12;
  const bool left = (corners & 9) == 9, right = (corners & 6) == 6;
  // An edge with both corners rounded has to fit two radii, so each gets half the length less one
  // pixel: a width of 10 limits the radius to 4. An edge with at most one rounded corner may use
  // its whole length less one.
  float r = ImMin(rounding, fabsf(b.x - a.x) * ((top || bottom) ? 0.5f : 1.0f) - 1.0f);
  r = ImMin(r, fabsf(b.y - a.y) * ((left || right) ? 0.5f : 1.0f) - 1.0f);
  if (corners == 0 || !(r > 0.0f)) {
    PathLineTo(a);
    PathLineTo(ImVec2(b.x + 1.0f, a.y));
    PathLineTo(ImVec2(b.x, a.y));
    PathLineTo(b);
    PathLineTo(ImVec2(a.x, b.y));
    return;
  }
  const float tl = (corners & 1) ? r : 0.0f, tr = (corners & 2) ? r : 0.0f;
  const float br = (corners & 4) ? r : 0.0f, bl = (corners & 8) ? r : 0.0f;
  // The arcs run top-left, top-right, bottom-right, bottom-left, so the points form one continuous
  // outline. A square corner has radius 0 and adds a single point.
  PathArcToFast(ImVec2(a.x + tl, a.y + tl), tl, 6, 9);
  PathArcToFast(ImVec2(b.x - tr, a.y + tr), tr, 9, 12);
  PathArcToFast(ImVec2(b.x - br, b.y - br), br, 0, 3);
  PathArcToFast(ImVec2(a.x + bl, b.y - bl), bl, 3, 6);
}

void ImDrawList::AddRect(const ImVec2& a, const ImVec2& b, unsigned int colour, float rounding,
                         int corners, float thickness) {
  if ((colour & IM_COL32_A_MASK) == 0) return;
  const float inset = (Flags & ImDrawListFlags_AntiAliasedLines) ? 0.5f : 0.49f;
  PathRect(ImVec2(a.x + 0.5f, a.y + 0.5f), ImVec2(b.x - inset, b.y - inset), rounding, corners);
  PathStroke(colour, ImDrawFlags_Closed, thickness);
}

void ImDrawList::AddRectFilled(const ImVec2& a, const ImVec2& b, unsigned int colour, float rounding,
                               int corners) {
  if ((colour & IM_COL32_A_MASK) == 0) return;
  // Square fills skip the path and write one quad directly, without an anti-aliasing fringe.
  if (rounding <= 0.0f || corners == 0) {
    PrimReserve(6, 4);
    PrimRect(a, b, colour);
  } else {
    PathRect(a, b, rounding, corners);
    PathFillConvex(colour);
  }
}

void ImDrawList::SetAntiAliased(bool lines, bool shapes) {
  antiAliasedLines = lines;
  antiAliasedShapes = shapes;
  // Only the two anti-aliasing bits are replaced, so AllowVtxOffset survives.
  Flags = (Flags & ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill)) |
          (lines ? ImDrawListFlags_AntiAliasedLines : 0) | (shapes ? ImDrawListFlags_AntiAliasedFill : 0);
}

void ImDrawList::ResetForNewFrame() {
  _ResetForNewFrame();
  // The library's reset reloads Flags from InitialFlags and restores its own fringe scale, so both
  // settings have to be applied again after it.
  SetAntiAliased(antiAliasedLines, antiAliasedShapes);
  _FringeScale = lineFringeWidth;
}

}  // namespace Vexil
