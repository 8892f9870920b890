// Turning a graphics buffer's records into draw-list geometry.
#include <math.h>
#include <string.h>

#include "vexil/vexil_graphics_buffer.h"
#include "vexil/vexil_renderer_backend.h"

namespace Vexil {

namespace {

ImVec2 FlushRounded(float x, float y) { return ImVec2(roundf(x), roundf(y)); }

// Dear ImGui turns a line's thickness into an int: a width no int holds (or
// NaN) strokes nothing.
bool FlushStrokable(float lineWidth) { return fabsf(lineWidth) < 1e6f; }

// Reads the fixed part of the record at offset into an aligned copy.
template <typename T>
T FlushRead(const GraphicsBuffer* buffer, i32 offset) {
  T rec;
  buffer->ReadCommand(offset, &rec, (i32)sizeof(T));
  return rec;
}

void FlushText(ImDrawList* list, const GraphicsBuffer* buffer, i32 offset, i32 size) {
  const auto rec = FlushRead<GraphicsCmdText>(buffer, offset);
  const UserFont* handle = rec.font;
  if (!handle || !handle->font) return;  // a font that failed to build draws nothing
#ifdef VEXIL_RENDERER_D3D9
  // Without the atlas texture (not made yet, or lost with the device) the
  // glyphs would draw as solid boxes: text waits for the texture.
  if (!list->atlas.TexID) return;
#endif
  if (rec.length <= 0 || (i64)sizeof(GraphicsCmdText) + rec.length > size) return;
  // Dear ImGui snaps the text origin through an int conversion: keep it to
  // values an int holds (anything farther is off every screen anyway).
  if (!(fabsf(rec.x) < 1e9f && fabsf(rec.y) < 1e9f && handle->size > 0.0f && handle->size < 1e6f)) return;
  list->PushFont(handle->font);
  if (rec.colour.a != 0) {
    const char* text = (const char*)buffer->data + offset + sizeof(GraphicsCmdText);
    handle->font->RenderText(list, handle->size, ImVec2(rec.x, rec.y), PackColour(rec.colour),
                             list->_ClipRectStack.back(), text, text + rec.length, 0.0f, false);
  }
  list->PopFont();
}

void FlushRecord(ImDrawList* list, const GraphicsBuffer* buffer, i32 offset, const GraphicsCommandHeader& head) {
  const int allCorners = 15;
  switch (head.type) {
    case GraphicsCommand_PushScissor: {
      const auto r = FlushRead<GraphicsCmdScissor>(buffer, offset);
      list->SetClipRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h));
      break;
    }
    case GraphicsCommand_ResetScissor:
      list->SetClipRectFullscreen();
      break;
    case GraphicsCommand_StrokeLine: {
      const auto r = FlushRead<GraphicsCmdLine>(buffer, offset);
      if (!FlushStrokable(r.lineWidth)) break;
      list->AddLine(FlushRounded(r.x1, r.y1), FlushRounded(r.x2, r.y2), PackColour(r.colour), r.lineWidth);
      break;
    }
    case GraphicsCommand_StrokeRect: {
      const auto r = FlushRead<GraphicsCmdStrokeRect>(buffer, offset);
      if (!FlushStrokable(r.lineWidth)) break;
      const ImVec2 a = FlushRounded(r.x, r.y), b = FlushRounded(r.x + r.w, r.y + r.h);
      if (r.lineWidth == 1.0f && r.rounding == 0.0f) {
        list->AddNonAABox(a, b, PackColour(r.colour), 1.0f);
      } else {
        list->AddRect(a, b, PackColour(r.colour), r.rounding, allCorners, r.lineWidth);
      }
      break;
    }
    case GraphicsCommand_FillRect: {
      const auto r = FlushRead<GraphicsCmdFillRect>(buffer, offset);
      list->AddRectFilled(FlushRounded(r.x, r.y), FlushRounded(r.x + r.w, r.y + r.h), PackColour(r.colour),
                          r.rounding, allCorners);
      break;
    }
    case GraphicsCommand_FillGradientRect: {
      const auto r = FlushRead<GraphicsCmdGradientRect>(buffer, offset);
      const u32 top = PackColour(r.first), bottom = PackColour(r.second);
      list->AddRectFilledMultiColor(FlushRounded(r.x, r.y), FlushRounded(r.x + r.w, r.y + r.h), top, top, bottom,
                                    bottom);
      break;
    }
    case GraphicsCommand_StrokeEllipse: {
      const auto r = FlushRead<GraphicsCmdStrokeEllipse>(buffer, offset);
      if (!FlushStrokable(r.lineWidth)) break;
      list->AddCircle(ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f), r.w * 0.5f, PackColour(r.colour), 32,
                      r.lineWidth);
      break;
    }
    case GraphicsCommand_FillEllipse: {
      const auto r = FlushRead<GraphicsCmdFillEllipse>(buffer, offset);
      list->AddCircleFilled(ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f), r.w * 0.5f, PackColour(r.colour), 32);
      break;
    }
    case GraphicsCommand_StrokeArc: {
      const auto r = FlushRead<GraphicsCmdStrokeArc>(buffer, offset);
      if (!FlushStrokable(r.lineWidth)) break;
      list->PathArcTo(ImVec2(r.cx, r.cy), r.radius, r.start, r.end, 32);
      list->PathStroke(PackColour(r.colour), 0, r.lineWidth);
      list->PathClear();
      break;
    }
    case GraphicsCommand_StrokeTriangle: {
      const auto r = FlushRead<GraphicsCmdStrokeTriangle>(buffer, offset);
      if (!FlushStrokable(r.lineWidth)) break;
      list->AddTriangle(ImVec2(r.x1, r.y1), ImVec2(r.x2, r.y2), ImVec2(r.x3, r.y3), PackColour(r.colour),
                        r.lineWidth);
      break;
    }
    case GraphicsCommand_FillTriangle: {
      const auto r = FlushRead<GraphicsCmdFillTriangle>(buffer, offset);
      list->AddTriangleFilled(ImVec2(r.x1, r.y1), ImVec2(r.x2, r.y2), ImVec2(r.x3, r.y3), PackColour(r.colour));
      break;
    }
    case GraphicsCommand_DrawText:
      FlushText(list, buffer, offset, head.size);
      break;
    case GraphicsCommand_FillDropShadow: {
      const auto r = FlushRead<GraphicsCmdDropShadow>(buffer, offset);
      // The soft edge is the anti-aliasing fringe of a rounded fill, widened.
      list->fillFringeWidth = r.blur;
      list->_FringeScale = list->fillFringeWidth;
      list->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), PackColour(r.colour), r.rounding,
                          allCorners);
      list->fillFringeWidth = 1.0f;
      list->_FringeScale = list->lineFringeWidth;
      break;
    }
    default:
      break;  // curves, multi-colour rects, filled arcs, polygons, polylines, images, custom commands
  }
}

}  // namespace

void Renderer::FlushBuffer(GraphicsBuffer* buffer) {
  if (!buffer) return;
  ImDrawList* list = backend;
  if (list && list->_ClipRectStack.Size > 0) {
    list->SetAntiAliased(buffer->antiAliased, list->antiAliasedShapes);
    i32 offset = 0;
    for (i32 i = 0; i < buffer->count; i++) {
      const GraphicsCommandHeader head = buffer->ReadCommand(offset, nullptr, 0);
      // A record that does not fit in the stream ends the walk.
      if (head.size < (i32)sizeof(GraphicsCommandHeader) || head.size > buffer->used - offset) break;
      list->SetAntiAliased(head.antiAliased != 0, head.antiAliased != 0);
      FlushRecord(list, buffer, offset, head);
      offset += head.size;
    }
  }
  buffer->used = 0;
  buffer->count = 0;
}

}  // namespace Vexil
