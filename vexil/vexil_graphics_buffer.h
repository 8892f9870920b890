#pragma once
// The command buffer: vector drawing recorded as a stream of typed,
// length-prefixed records, turned into geometry by Renderer::FlushBuffer.
#include "base/ut_types.h"
#include "base/ut_vector.h"
#include "vexil/vexil_colour.h"

namespace Vexil {

struct Renderer;

// Nothing in the system creates or draws images; the record is only copied.
struct Image {
  u32 handle;
  i32 width, height;
};

enum GraphicsCommandType : i32 {
  GraphicsCommand_PushScissor = 1,
  GraphicsCommand_ResetScissor = 2,
  GraphicsCommand_StrokeLine = 3,
  GraphicsCommand_StrokeCurve = 4,
  GraphicsCommand_StrokeRect = 5,
  GraphicsCommand_FillRect = 6,
  GraphicsCommand_FillGradientRect = 7,
  GraphicsCommand_FillRectMultiColor = 8,
  GraphicsCommand_StrokeEllipse = 9,
  GraphicsCommand_FillEllipse = 10,
  GraphicsCommand_StrokeArc = 11,
  GraphicsCommand_FillArc = 12,
  GraphicsCommand_StrokeTriangle = 13,
  GraphicsCommand_FillTriangle = 14,
  GraphicsCommand_StrokePolygon = 15,
  GraphicsCommand_FillPolygon = 16,
  GraphicsCommand_StrokePolyline = 17,
  GraphicsCommand_DrawText = 18,
  GraphicsCommand_DrawImage = 19,
  GraphicsCommand_PushCustomCommand = 20,
  GraphicsCommand_FillDropShadow = 22,
};

// Every record starts with this header; size is the distance to the next one.
// Records follow each other unpadded, so after a text record a header can
// start at any byte: read records with GraphicsBuffer::ReadCommand.
struct GraphicsCommandHeader {
  i32 type;
  i32 size;
  u8 antiAliased;
};

// Payloads, in the order their fields are stored after the header.
struct GraphicsCmdScissor { GraphicsCommandHeader head; f32 x, y, w, h; };
struct GraphicsCmdLine { GraphicsCommandHeader head; f32 lineWidth, x1, y1, x2, y2; Colour colour; };
struct GraphicsCmdCurve { GraphicsCommandHeader head; f32 lineWidth, x1, y1, x4, y4, x2, y2, x3, y3; Colour colour; };
struct GraphicsCmdStrokeRect { GraphicsCommandHeader head; f32 rounding, lineWidth, x, y, w, h; Colour colour; };
struct GraphicsCmdFillRect { GraphicsCommandHeader head; f32 rounding, x, y, w, h; Colour colour; };
struct GraphicsCmdGradientRect {
  GraphicsCommandHeader head;
  f32 unused, x, y, w, h;
  Colour first, second;
  f32 fromX, fromY, toX, toY;
};
struct GraphicsCmdMultiColorRect { GraphicsCommandHeader head; f32 x, y, w, h; Colour colours[4]; };
struct GraphicsCmdStrokeEllipse { GraphicsCommandHeader head; f32 x, y, w, h, lineWidth; Colour colour; };
struct GraphicsCmdFillEllipse { GraphicsCommandHeader head; f32 x, y, w, h; Colour colour; };
struct GraphicsCmdStrokeArc { GraphicsCommandHeader head; f32 cx, cy, radius, lineWidth, start, end; Colour colour; };
struct GraphicsCmdFillArc { GraphicsCommandHeader head; f32 cx, cy, radius, start, end; Colour colour; };
struct GraphicsCmdStrokeTriangle { GraphicsCommandHeader head; f32 lineWidth, x1, y1, x2, y2, x3, y3; Colour colour; };
struct GraphicsCmdFillTriangle { GraphicsCommandHeader head; f32 x1, y1, x2, y2, x3, y3; Colour colour; };
// Followed by count (x, y) pairs of floats.
struct GraphicsCmdStrokePoly { GraphicsCommandHeader head; Colour colour; f32 lineWidth; i32 count; };
struct GraphicsCmdFillPoly { GraphicsCommandHeader head; Colour colour; i32 count; };
struct UserFont;
// Followed by length text bytes and one zero byte.
struct GraphicsCmdText {
  GraphicsCommandHeader head;
  UserFont* font;
  Colour colour;
  f32 x, y, w, h, fontSize;
  i32 length;
};
struct GraphicsCmdImage { GraphicsCommandHeader head; f32 x, y, w, h; Image image; Colour colour; };
struct GraphicsCmdCustom { GraphicsCommandHeader head; void (*callback)(void*, int); void* data; i32 value; };
struct GraphicsCmdDropShadow { GraphicsCommandHeader head; f32 x, y, w, h; Colour colour; f32 rounding, blur; };

struct GraphicsBuffer {
  bool recording = false;
  bool antiAliased = true;
  u8* data = nullptr;
  i32 used = 0;
  i32 capacity = 0;
  i32 count = 0;
  Renderer* renderer = nullptr;

  GraphicsBuffer() = default;
  ~GraphicsBuffer();
  GraphicsBuffer(const GraphicsBuffer&) = delete;
  GraphicsBuffer& operator=(const GraphicsBuffer&) = delete;

  void StrokeLine(hmm_vec2 a, hmm_vec2 b);
  void StrokeLine(float x1, float y1, float x2, float y2);
  void StrokeCurve(hmm_vec2 p1, hmm_vec2 p2, hmm_vec2 p3, hmm_vec2 p4);
  void StrokeCurve(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  void StrokeRect(TB::Rect r);
  void StrokeRect(TB::Rect r, float rounding);
  void FillRect(TB::Rect r);
  void FillRect(TB::Rect r, float rounding);
  void FillGradientRect(TB::Rect r, hmm_vec2 from, hmm_vec2 to, Colour first, Colour second, float unused);
  void FillRectMultiColor(TB::Rect r, Colour c1, Colour c2, Colour c3, Colour c4);
  void StrokeEllipse(TB::Rect r);
  void FillEllipse(TB::Rect r);
  void StrokeArc(hmm_vec2 centre, float radius, float start, float end);
  void StrokeArc(float cx, float cy, float radius, float start, float end);
  void FillArc(hmm_vec2 centre, float radius, float start, float end);
  void FillArc(float cx, float cy, float radius, float start, float end);
  void StrokeTriangle(hmm_vec2 a, hmm_vec2 b, hmm_vec2 c);
  void StrokeTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
  void FillTriangle(hmm_vec2 a, hmm_vec2 b, hmm_vec2 c);
  void FillTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
  void StrokePolygon(float* xy, int n);
  void FillPolygon(float* xy, int n);
  void StrokePolyline(float* xy, int n);
  void DrawText(TB::Rect r, const char* text, int length);
  void DrawImage(TB::Rect r, const Image* image);
  void PushCustomCommand(void* data, int value, void (*callback)(void*, int));
  void PushScissor(TB::Rect r);
  void ResetScissor();
  void FillDropShadow(TB::Rect r, float rounding, float blur);
  void StartDisplayList() {}
  void EndDisplayList() {}
  void CallDisplayList() {}

  // Copies the record that starts at byte offset into out (a payload struct
  // above) without a misaligned access; copies at most outSize bytes and
  // never past the end of the stream. Returns the record's header.
  GraphicsCommandHeader ReadCommand(i32 offset, void* out, i32 outSize) const;
};

}  // namespace Vexil
