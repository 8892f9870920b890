// The command recorders of the graphics buffer.
#include "vexil/vexil_graphics_buffer.h"

#include <limits.h>
#include <string.h>

#include "base/ut_memory.h"
#include "vexil/vexil_renderer.h"

namespace Vexil {

namespace {

// Records drawing calls as a packed stream of variable-size records, so that they can be read back
// and drawn later. A recorder returns at once unless recording is set, fills a zeroed record with
// its arguments and any renderer state it needs, and passes it to RecorderAppend, which writes the
// header and advances used and count. The header's size leads from one record to the next, and
// ReadCommand copies a record out again. Appending may move the buffer, so positions in it are
// kept as offsets, not pointers.
const Colour kRecorderDefaultColour = {0, 0, 0, 255};

// The colour is copied into the record at the time of the call, so a later change of the
// renderer's colour does not affect what is already recorded. Without a renderer it is opaque
// black, which RecorderColourHidden never treats as hidden.
Colour RecorderColour(const GraphicsBuffer* b) { return b->renderer ? b->renderer->colour : kRecorderDefaultColour; }
f32 RecorderLineWidth(const GraphicsBuffer* b) { return b->renderer ? b->renderer->lineWidth : 1.0f; }
bool RecorderColourHidden(const GraphicsBuffer* b) { return RecorderColour(b).a == 0; }
f32 RecorderNotNegative(f32 v) { return v < 0.0f ? 0.0f : v; }

// Appends one record: the fixed part rec (its header is filled here) and
// extraSize bytes of trailing data (extra may be null: zeros). Records are
// built in aligned memory and copied in, because a record can start at any
// byte offset of the stream. A record that would not fit in memory is dropped.
template <typename T>
void RecorderAppend(GraphicsBuffer* b, i32 type, T& rec, const void* extra, i32 extraSize) {
  // Summed in 64 bits and compared with the room left below INT_MAX, so that neither size nor used
  // + size can overflow the 32-bit fields below.
  if ((i64)sizeof(T) + extraSize > (i64)INT_MAX - b->used) return;
  const i32 size = (i32)sizeof(T) + extraSize;
  // Grows to exactly the size needed. Begin resets used but not capacity, so a later frame of the
  // same length reuses the memory without reallocating.
  if (b->capacity < b->used + size) {
    u8* grown = (u8*)utRealloc(b->data, (size_t)(b->used + size));
    // data is replaced only once the new block is known to exist, so a failed growth drops this
    // record and keeps the earlier ones.
    if (!grown) return;
    b->data = grown;
    b->capacity = b->used + size;
  }
  rec.head.type = type;
  // Counts the trailing data too, so a reader can step over a record whose type it does not
  // handle.
  rec.head.size = size;
  rec.head.antiAliased = b->antiAliased ? 1 : 0;
  // Taken after the growth above, which may have moved the block.
  u8* at = b->data + b->used;
  memcpy(at, &rec, sizeof(T));
  if (extraSize > 0) {
    if (extra) {
      memcpy(at + sizeof(T), extra, (size_t)extraSize);
    } else {
      memset(at + sizeof(T), 0, (size_t)extraSize);
    }
  }
  // Both advance only when the record is complete. A dropped record leaves them unchanged, which
  // is how DrawText notices the failure.
  b->used += size;
  b->count += 1;
}

template <typename T>
T RecorderZeroed() {
  T rec;
  memset((void*)&rec, 0, sizeof(T));  // padding included: records are zero-filled
  return rec;
}

// Shared body of the three point-list recorders.
template <typename T>
void RecorderAppendPoints(GraphicsBuffer* b, i32 type, T& rec, const float* xy, int n) {
  // A null list or a negative count still appends a record, with a count of zero and no trailing
  // data.
  if (n < 0 || !xy) n = 0;
  // Each point takes two floats, or 8 bytes, so this keeps the cast below within 32 bits:
  // 268,435,455 points are the most that pass.
  if ((i64)n * 2 * (i64)sizeof(float) > (i64)INT_MAX) return;
  // Counts points, not floats: a triangle has count 3 and 24 trailing bytes.
  rec.count = n;
  RecorderAppend(b, type, rec, xy, (i32)(n * 2 * (int)sizeof(float)));
}

}  // namespace

GraphicsBuffer::~GraphicsBuffer() {
  utFree(data);
  data = nullptr;
  used = capacity = count = 0;
}

void GraphicsBuffer::StrokeLine(hmm_vec2 a, hmm_vec2 b) { StrokeLine(a.X, a.Y, b.X, b.Y); }

// Tests only recording, so a line with zero alpha still takes up a record.
void GraphicsBuffer::StrokeLine(float x1, float y1, float x2, float y2) {
  if (!recording) return;
  auto rec = RecorderZeroed<GraphicsCmdLine>();
  rec.lineWidth = RecorderLineWidth(this);
  rec.x1 = x1, rec.y1 = y1, rec.x2 = x2, rec.y2 = y2;
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_StrokeLine, rec, nullptr, 0);
}

void GraphicsBuffer::StrokeCurve(hmm_vec2 p1, hmm_vec2 p2, hmm_vec2 p3, hmm_vec2 p4) {
  StrokeCurve(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
}

void GraphicsBuffer::StrokeCurve(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                 float y4) {
  if (!recording || RecorderColourHidden(this)) return;
  auto rec = RecorderZeroed<GraphicsCmdCurve>();
  rec.lineWidth = RecorderLineWidth(this);
  rec.x1 = x1, rec.y1 = y1, rec.x4 = x4, rec.y4 = y4;
  rec.x2 = x2, rec.y2 = y2, rec.x3 = x3, rec.y3 = y3;
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_StrokeCurve, rec, nullptr, 0);
}

void GraphicsBuffer::StrokeRect(TB::Rect r) { StrokeRect(r, 0.0f); }

void GraphicsBuffer::StrokeRect(TB::Rect r, float rounding) {
  // A size of exactly zero records nothing, whereas a negative one passes this test and is clamped
  // below: w = -5 is stored as w = 0 with x unchanged.
  if (!recording || RecorderColourHidden(this) || r.w == 0.0f || r.h == 0.0f) return;
  auto rec = RecorderZeroed<GraphicsCmdStrokeRect>();
  rec.rounding = rounding;
  rec.lineWidth = RecorderLineWidth(this);
  rec.x = r.x, rec.y = r.y, rec.w = RecorderNotNegative(r.w), rec.h = RecorderNotNegative(r.h);
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_StrokeRect, rec, nullptr, 0);
}

void GraphicsBuffer::FillRect(TB::Rect r) { FillRect(r, 0.0f); }

void GraphicsBuffer::FillRect(TB::Rect r, float rounding) {
  if (!recording || RecorderColourHidden(this) || r.w == 0.0f || r.h == 0.0f) return;
  auto rec = RecorderZeroed<GraphicsCmdFillRect>();
  rec.rounding = rounding;
  rec.x = r.x, rec.y = r.y, rec.w = RecorderNotNegative(r.w), rec.h = RecorderNotNegative(r.h);
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_FillRect, rec, nullptr, 0);
}

// Both colours come from the arguments, so the renderer's colour is not consulted and its alpha
// cannot suppress the gradient. The width and height are stored without clamping.
void GraphicsBuffer::FillGradientRect(TB::Rect r, hmm_vec2 from, hmm_vec2 to, Colour first, Colour second,
                                      float unused) {
  if (!recording || r.w == 0.0f || r.h == 0.0f) return;
  auto rec = RecorderZeroed<GraphicsCmdGradientRect>();
  rec.unused = unused;
  rec.x = r.x, rec.y = r.y, rec.w = r.w, rec.h = r.h;
  rec.first = first, rec.second = second;
  rec.fromX = from.X, rec.fromY = from.Y, rec.toX = to.X, rec.toY = to.Y;
  RecorderAppend(this, GraphicsCommand_FillGradientRect, rec, nullptr, 0);
}

void GraphicsBuffer::FillRectMultiColor(TB::Rect r, Colour c1, Colour c2, Colour c3, Colour c4) {
  if (!recording || r.w == 0.0f || r.h == 0.0f) return;
  auto rec = RecorderZeroed<GraphicsCmdMultiColorRect>();
  rec.x = r.x, rec.y = r.y, rec.w = RecorderNotNegative(r.w), rec.h = RecorderNotNegative(r.h);
  // The last two colours change places: arguments A, B, C, D are stored as A, B, D, C. Code that
  // reads the record has to expect that order.
  rec.colours[0] = c1, rec.colours[1] = c2, rec.colours[2] = c4, rec.colours[3] = c3;
  RecorderAppend(this, GraphicsCommand_FillRectMultiColor, rec, nullptr, 0);
}

void GraphicsBuffer::StrokeEllipse(TB::Rect r) {
  if (!recording || r.w == 0.0f || r.h == 0.0f) return;
  auto rec = RecorderZeroed<GraphicsCmdStrokeEllipse>();
  rec.x = r.x, rec.y = r.y, rec.w = RecorderNotNegative(r.w), rec.h = RecorderNotNegative(r.h);
  rec.lineWidth = RecorderLineWidth(this);
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_StrokeEllipse, rec, nullptr, 0);
}

void GraphicsBuffer::FillEllipse(TB::Rect r) {
  if (!recording || RecorderColourHidden(this) || r.w == 0.0f || r.h == 0.0f) return;
  auto rec = RecorderZeroed<GraphicsCmdFillEllipse>();
  rec.x = r.x, rec.y = r.y, rec.w = RecorderNotNegative(r.w), rec.h = RecorderNotNegative(r.h);
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_FillEllipse, rec, nullptr, 0);
}

void GraphicsBuffer::StrokeArc(hmm_vec2 centre, float radius, float start, float end) {
  StrokeArc(centre.X, centre.Y, radius, start, end);
}

// The angles are stored as given, neither ordered nor wrapped to one turn.
void GraphicsBuffer::StrokeArc(float cx, float cy, float radius, float start, float end) {
  if (!recording || RecorderColourHidden(this)) return;
  auto rec = RecorderZeroed<GraphicsCmdStrokeArc>();
  rec.cx = cx, rec.cy = cy, rec.radius = radius, rec.lineWidth = RecorderLineWidth(this);
  rec.start = start, rec.end = end;
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_StrokeArc, rec, nullptr, 0);
}

void GraphicsBuffer::FillArc(hmm_vec2 centre, float radius, float start, float end) {
  FillArc(centre.X, centre.Y, radius, start, end);
}

void GraphicsBuffer::FillArc(float cx, float cy, float radius, float start, float end) {
  if (!recording || RecorderColourHidden(this)) return;
  auto rec = RecorderZeroed<GraphicsCmdFillArc>();
  rec.cx = cx, rec.cy = cy, rec.radius = radius, rec.start = start, rec.end = end;
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_FillArc, rec, nullptr, 0);
}

void GraphicsBuffer::StrokeTriangle(hmm_vec2 a, hmm_vec2 b, hmm_vec2 c) {
  StrokeTriangle(a.X, a.Y, b.X, b.Y, c.X, c.Y);
}

void GraphicsBuffer::StrokeTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  if (!recording || RecorderColourHidden(this)) return;
  auto rec = RecorderZeroed<GraphicsCmdStrokeTriangle>();
  rec.lineWidth = RecorderLineWidth(this);
  rec.x1 = x1, rec.y1 = y1, rec.x2 = x2, rec.y2 = y2, rec.x3 = x3, rec.y3 = y3;
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_StrokeTriangle, rec, nullptr, 0);
}

void GraphicsBuffer::FillTriangle(hmm_vec2 a, hmm_vec2 b, hmm_vec2 c) { FillTriangle(a.X, a.Y, b.X, b.Y, c.X, c.Y); }

void GraphicsBuffer::FillTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
  if (!recording || RecorderColourHidden(this)) return;
  auto rec = RecorderZeroed<GraphicsCmdFillTriangle>();
  rec.x1 = x1, rec.y1 = y1, rec.x2 = x2, rec.y2 = y2, rec.x3 = x3, rec.y3 = y3;
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_FillTriangle, rec, nullptr, 0);
}

// The points are copied into the stream, so the caller may reuse or free xy as soon as this
// returns.
void GraphicsBuffer::StrokePolygon(float* xy, int n) {
  if (!recording || RecorderColourHidden(this)) return;
  auto rec = RecorderZeroed<GraphicsCmdStrokePoly>();
  rec.colour = RecorderColour(this);
  rec.lineWidth = RecorderLineWidth(this);
  RecorderAppendPoints(this, GraphicsCommand_StrokePolygon, rec, xy, n);
}

void GraphicsBuffer::FillPolygon(float* xy, int n) {
  if (!recording || RecorderColourHidden(this)) return;
  auto rec = RecorderZeroed<GraphicsCmdFillPoly>();
  rec.colour = RecorderColour(this);
  RecorderAppendPoints(this, GraphicsCommand_FillPolygon, rec, xy, n);
}

// Uses the same record layout as StrokePolygon; the command type alone tells a reader which of the
// two was asked for.
void GraphicsBuffer::StrokePolyline(float* xy, int n) {
  if (!recording || RecorderColourHidden(this)) return;
  auto rec = RecorderZeroed<GraphicsCmdStrokePoly>();
  rec.colour = RecorderColour(this);
  rec.lineWidth = RecorderLineWidth(this);
  RecorderAppendPoints(this, GraphicsCommand_StrokePolyline, rec, xy, n);
}

void GraphicsBuffer::DrawText(TB::Rect r, const char* text, int length) {
  if (!recording || RecorderColourHidden(this) || !text) return;
  // Text needs a renderer with a current font; without either, nothing is recorded.
  UserFont* font = renderer ? renderer->CurrentFont() : nullptr;
  if (!font) return;
  // A positive length is taken as it is, so text then needs no terminating zero. Zero or a
  // negative length means the text is zero-terminated and is measured here.
  const size_t bytes = length > 0 ? (size_t)length : strlen(text);
  // Staying below INT_MAX leaves room for the terminator in rec.length + 1.
  if (bytes == 0 || bytes >= (size_t)INT_MAX) return;
  auto rec = RecorderZeroed<GraphicsCmdText>();
  rec.font = font;
  rec.colour = RecorderColour(this);
  rec.x = r.x, rec.y = r.y, rec.w = r.w, rec.h = r.h;
  // The size is fixed now, while the font itself is referred to by pointer and has to outlive the
  // record.
  rec.fontSize = font->size;
  rec.length = (i32)bytes;
  // The text and its terminating zero follow the fixed part.
  const i32 used0 = used, count0 = count;
  // Passing no extra data makes RecorderAppend zero the tail, which supplies the terminator. For
  // "abc" with length 2 the tail is three bytes: a, b and 0.
  RecorderAppend(this, GraphicsCommand_DrawText, rec, nullptr, rec.length + 1);
  // The record was dropped, so there is no space at used0 to write to.
  if (count == count0) return;
  // Uses data as it stands after the append, since growth may have moved it; the offset used0
  // still holds.
  memcpy(data + used0 + sizeof(GraphicsCmdText), text, bytes);
}

void GraphicsBuffer::DrawImage(TB::Rect r, const Image* image) {
  if (!recording) return;
  auto rec = RecorderZeroed<GraphicsCmdImage>();
  rec.x = r.x, rec.y = r.y, rec.w = RecorderNotNegative(r.w), rec.h = RecorderNotNegative(r.h);
  // The Image is copied by value, so the caller's object need not outlive the call. A null image
  // leaves the field zeroed, and the record is still appended.
  if (image) rec.image = *image;
  rec.colour = RecorderColour(this);
  RecorderAppend(this, GraphicsCommand_DrawImage, rec, nullptr, 0);
}

// Only the pointers are stored, so userData must stay valid until the callback has run.
void GraphicsBuffer::PushCustomCommand(void* userData, int value, void (*callback)(void*, int)) {
  if (!recording) return;
  auto rec = RecorderZeroed<GraphicsCmdCustom>();
  rec.callback = callback;
  rec.data = userData;
  rec.value = value;
  RecorderAppend(this, GraphicsCommand_PushCustomCommand, rec, nullptr, 0);
}

// An empty rectangle is recorded here, unlike in the fills: dropping it would leave the previous
// scissor in force for the commands that follow.
void GraphicsBuffer::PushScissor(TB::Rect r) {
  if (!recording) return;
  auto rec = RecorderZeroed<GraphicsCmdScissor>();
  rec.x = r.x, rec.y = r.y, rec.w = RecorderNotNegative(r.w), rec.h = RecorderNotNegative(r.h);
  RecorderAppend(this, GraphicsCommand_PushScissor, rec, nullptr, 0);
}

// Shares the record layout of PushScissor with the rectangle left at zero, so a reader must go by
// the command type and not by the rectangle.
void GraphicsBuffer::ResetScissor() {
  if (!recording) return;
  auto rec = RecorderZeroed<GraphicsCmdScissor>();
  RecorderAppend(this, GraphicsCommand_ResetScissor, rec, nullptr, 0);
}

void GraphicsBuffer::FillDropShadow(TB::Rect r, float rounding, float blur) {
  if (!recording || RecorderColourHidden(this) || r.w == 0.0f || r.h == 0.0f) return;
  auto rec = RecorderZeroed<GraphicsCmdDropShadow>();
  rec.x = r.x, rec.y = r.y, rec.w = r.w, rec.h = r.h;
  rec.colour = RecorderColour(this);
  rec.rounding = rounding, rec.blur = blur;
  RecorderAppend(this, GraphicsCommand_FillDropShadow, rec, nullptr, 0);
}

// Copies the record at offset into out and returns its header; the next record starts at offset
// plus the header's size. At a bad offset or the end of the stream the header is all zeros and out
// is untouched, so a loop has to stop on size 0.
GraphicsCommandHeader GraphicsBuffer::ReadCommand(i32 offset, void* out, i32 outSize) const {
  GraphicsCommandHeader head;
  memset(&head, 0, sizeof head);
  // The subtraction is signed: with used at 0 it is negative, and no offset passes.
  if (!data || offset < 0 || offset > used - (i32)sizeof(GraphicsCommandHeader)) return head;
  memcpy(&head, data + offset, sizeof head);
  if (out && outSize > 0) {
    // Copies no more than out holds, the record contains or the stream has left, and zeroes the
    // rest: a 40-byte record read into 64 bytes leaves 24 zeros. A reader passing only the size of
    // the fixed part gets no trailing data and must fetch that from the stream.
    i32 n = outSize;
    if (head.size > 0 && n > head.size) n = head.size;
    if (n > used - offset) n = used - offset;
    memset(out, 0, (size_t)outSize);
    memcpy(out, data + offset, (size_t)n);
  }
  return head;
}

}  // namespace Vexil
