// The command recorders: what they record, what they skip, and the stream.
#include <string.h>

#include <functional>
#include <string>

#include "render_fixture.h"

using namespace Vexil;
using render_test::RecordAt;

namespace {

// Calls the recorders of GraphicsBuffer and reads the bytes they append, with no backend and no GL
// context. Records lie one behind the other in a single stream, and the tests copy them out by
// byte offset with ReadCommand or by record number with RecordAt. The recorders read the shared
// renderer's colour, line width and top font at the moment of the call, so that state has to be
// set first. Tables of cases run the same checks over many recorders, and FlushBuffer, which
// without a backend just empties the stream, separates one case from the next.
struct BufferTest : ::testing::Test {
  Renderer renderer;
  GraphicsBuffer buffer;
  UserFont font = {true, nullptr, 12.0f};

  void SetUp() override {
    buffer.renderer = &renderer;
    buffer.recording = true;
    renderer.fontStack.Push(&font);
  }
  // Only the alpha decides whether a recorder skips; the other channels are fixed and nonzero, so
  // a skip cannot come from them.
  void SetAlpha(u8 a) { renderer.colour = Colour{10, 20, 30, a}; }
};

TB::Rect R(float x, float y, float w, float h) { return TB::Rect{x, y, w, h}; }
float points[6] = {0, 0, 10, 0, 5, 5};
Image image = {7, 2, 3};
// Only its address matters: the tests store and compare it, and flushing without a backend drops
// the record.
void Callback(void*, int) {}

struct RecorderCase {
  const char* name;
  // Takes the buffer as a parameter so that one case can run on a fresh buffer as well as on the
  // fixture's.
  std::function<void(GraphicsBuffer&)> record;
  i32 type;
  // Set per recorder, not per family: StrokeLine and StrokeEllipse still record at alpha 0, while
  // StrokeRect and FillEllipse do not.
  bool recordsAtAlphaZero;
};

// Each entry has to yield exactly one record at alpha 255, so sizes are nonzero and the font stack
// must be filled for DrawText. A recorder missing from this table is missing from all the tests
// that loop over it.
const RecorderCase kRecorders[] = {
    {"StrokeLine", [](GraphicsBuffer& b) { b.StrokeLine(0, 0, 5, 5); }, GraphicsCommand_StrokeLine, true},
    {"StrokeLineVec", [](GraphicsBuffer& b) { b.StrokeLine(HMM_Vec2(0, 0), HMM_Vec2(5, 5)); }, GraphicsCommand_StrokeLine, true},
    {"StrokeCurve", [](GraphicsBuffer& b) { b.StrokeCurve(0, 0, 1, 1, 2, 2, 3, 3); }, GraphicsCommand_StrokeCurve, false},
    {"StrokeRect", [](GraphicsBuffer& b) { b.StrokeRect(R(0, 0, 5, 5)); }, GraphicsCommand_StrokeRect, false},
    {"FillRect", [](GraphicsBuffer& b) { b.FillRect(R(0, 0, 5, 5), 2); }, GraphicsCommand_FillRect, false},
    {"FillGradientRect", [](GraphicsBuffer& b) { b.FillGradientRect(R(0, 0, 5, 5), HMM_Vec2(0, 0), HMM_Vec2(0, 5), Colour{1, 2, 3, 4}, Colour{5, 6, 7, 8}, 0); }, GraphicsCommand_FillGradientRect, true},
    {"FillRectMultiColor", [](GraphicsBuffer& b) { b.FillRectMultiColor(R(0, 0, 5, 5), Colour{}, Colour{}, Colour{}, Colour{}); }, GraphicsCommand_FillRectMultiColor, true},
    {"StrokeEllipse", [](GraphicsBuffer& b) { b.StrokeEllipse(R(0, 0, 5, 5)); }, GraphicsCommand_StrokeEllipse, true},
    {"FillEllipse", [](GraphicsBuffer& b) { b.FillEllipse(R(0, 0, 5, 5)); }, GraphicsCommand_FillEllipse, false},
    {"StrokeArc", [](GraphicsBuffer& b) { b.StrokeArc(HMM_Vec2(5, 5), 3, 0, 1); }, GraphicsCommand_StrokeArc, false},
    {"FillArc", [](GraphicsBuffer& b) { b.FillArc(5, 5, 3, 0, 1); }, GraphicsCommand_FillArc, false},
    {"StrokeTriangle", [](GraphicsBuffer& b) { b.StrokeTriangle(0, 0, 5, 0, 0, 5); }, GraphicsCommand_StrokeTriangle, false},
    {"FillTriangle", [](GraphicsBuffer& b) { b.FillTriangle(HMM_Vec2(0, 0), HMM_Vec2(5, 0), HMM_Vec2(0, 5)); }, GraphicsCommand_FillTriangle, false},
    {"StrokePolygon", [](GraphicsBuffer& b) { b.StrokePolygon(points, 3); }, GraphicsCommand_StrokePolygon, false},
    {"FillPolygon", [](GraphicsBuffer& b) { b.FillPolygon(points, 3); }, GraphicsCommand_FillPolygon, false},
    {"StrokePolyline", [](GraphicsBuffer& b) { b.StrokePolyline(points, 3); }, GraphicsCommand_StrokePolyline, false},
    {"DrawText", [](GraphicsBuffer& b) { b.DrawText(R(0, 0, 50, 10), "abc", 0); }, GraphicsCommand_DrawText, false},
    {"DrawImage", [](GraphicsBuffer& b) { b.DrawImage(R(0, 0, 5, 5), &image); }, GraphicsCommand_DrawImage, true},
    {"PushCustomCommand", [](GraphicsBuffer& b) { b.PushCustomCommand(nullptr, 3, Callback); }, GraphicsCommand_PushCustomCommand, true},
    {"PushScissor", [](GraphicsBuffer& b) { b.PushScissor(R(0, 0, 5, 5)); }, GraphicsCommand_PushScissor, true},
    {"ResetScissor", [](GraphicsBuffer& b) { b.ResetScissor(); }, GraphicsCommand_ResetScissor, true},
    {"FillDropShadow", [](GraphicsBuffer& b) { b.FillDropShadow(R(0, 0, 5, 5), 2, 4); }, GraphicsCommand_FillDropShadow, false},
};

TEST_F(BufferTest, EveryRecorderWritesItsTypeAndSize) {
  for (const RecorderCase& c : kRecorders) {
    SCOPED_TRACE(c.name);
    SetAlpha(255);
    // A new buffer for each case starts without an allocation, so its capacity afterwards comes
    // from this recorder alone.
    GraphicsBuffer fresh;
    fresh.renderer = &renderer;
    fresh.recording = true;
    c.record(fresh);
    ASSERT_EQ(fresh.count, 1);
    // With no destination, ReadCommand is used just for the header it returns.
    const GraphicsCommandHeader head = fresh.ReadCommand(0, nullptr, 0);
    EXPECT_EQ(head.type, c.type);
    EXPECT_EQ(head.size, fresh.used);
    EXPECT_EQ(fresh.capacity, fresh.used) << "the stream grows to exactly the bytes needed";
    c.record(fresh);
    // The same call gives a record of the same size, so two of them need exactly twice the bytes.
    // Rounding the capacity up to a block size would fail here.
    EXPECT_EQ(fresh.capacity, 2 * head.size);
  }
}

TEST_F(BufferTest, AlphaZeroSkipsOnlyTheRecordersThatReadTheColour) {
  for (const RecorderCase& c : kRecorders) {
    SCOPED_TRACE(c.name);
    SetAlpha(0);
    c.record(buffer);
    EXPECT_EQ(buffer.count, c.recordsAtAlphaZero ? 1 : 0);
    // Brings the count back to 0, so the expected count is 0 or 1 for each case whatever the case
    // before recorded.
    renderer.FlushBuffer(&buffer);
  }
}

TEST_F(BufferTest, RecordingOffLeavesTheStreamUntouched) {
  SetAlpha(255);
  // One record goes in first, so there are bytes and an allocation that could be changed by
  // mistake.
  buffer.StrokeLine(0, 0, 1, 1);
  const i32 used = buffer.used, count = buffer.count, capacity = buffer.capacity;
  const u8* data = buffer.data;
  // The length is passed explicitly because the stream contains zero bytes, which would end a
  // plain C string early.
  std::string before((const char*)buffer.data, (size_t)buffer.used);
  buffer.recording = false;
  for (const RecorderCase& c : kRecorders) {
    SCOPED_TRACE(c.name);
    c.record(buffer);
    EXPECT_EQ(buffer.used, used);
    EXPECT_EQ(buffer.count, count);
    EXPECT_EQ(buffer.capacity, capacity);
    EXPECT_EQ(buffer.data, data);
  }
  EXPECT_EQ(std::string((const char*)buffer.data, (size_t)buffer.used), before);
}

// Width and height are skipped when exactly 0, stored as 0 when negative
// (gradient and drop shadow store them unchanged).
struct SizeCase {
  const char* name;
  std::function<void(GraphicsBuffer&, TB::Rect)> record;
  std::function<hmm_vec2(const GraphicsBuffer&)> stored;  // null: the recorder has no size test
  bool keepsNegative;
};

// Reads record 0 as a T, so T must be the struct that the recorder writes; with another struct, w
// and h would come from the wrong bytes. Each instantiation has the same signature and so fits the
// stored member.
template <typename T>
hmm_vec2 StoredSize(const GraphicsBuffer& b) {
  const T rec = RecordAt<T>(b, 0);
  return HMM_Vec2(rec.w, rec.h);
}

const SizeCase kSizes[] = {
    {"StrokeRect", [](GraphicsBuffer& b, TB::Rect r) { b.StrokeRect(r, 1); }, StoredSize<GraphicsCmdStrokeRect>, false},
    {"FillRect", [](GraphicsBuffer& b, TB::Rect r) { b.FillRect(r); }, StoredSize<GraphicsCmdFillRect>, false},
    {"FillGradientRect", [](GraphicsBuffer& b, TB::Rect r) { b.FillGradientRect(r, HMM_Vec2(0, 0), HMM_Vec2(0, 1), Colour{}, Colour{}, 0); }, StoredSize<GraphicsCmdGradientRect>, true},
    {"FillRectMultiColor", [](GraphicsBuffer& b, TB::Rect r) { b.FillRectMultiColor(r, Colour{}, Colour{}, Colour{}, Colour{}); }, StoredSize<GraphicsCmdMultiColorRect>, false},
    {"StrokeEllipse", [](GraphicsBuffer& b, TB::Rect r) { b.StrokeEllipse(r); }, StoredSize<GraphicsCmdStrokeEllipse>, false},
    {"FillEllipse", [](GraphicsBuffer& b, TB::Rect r) { b.FillEllipse(r); }, StoredSize<GraphicsCmdFillEllipse>, false},
    {"FillDropShadow", [](GraphicsBuffer& b, TB::Rect r) { b.FillDropShadow(r, 0, 3); }, StoredSize<GraphicsCmdDropShadow>, true},
};

TEST_F(BufferTest, ZeroSizesSkipAndNegativeSizesFollowTheirRecorder) {
  // With alpha 0 several of these recorders would skip for that reason, and the zero-size checks
  // would prove nothing.
  SetAlpha(255);
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.name);
    // One side is zero at a time and the other is 5, so each zero must cause the skip by itself.
    c.record(buffer, R(1, 2, 0, 5));
    c.record(buffer, R(1, 2, 5, 0));
    EXPECT_EQ(buffer.count, 0) << "an exact zero width or height records nothing";

    // The two sides differ so that a swap shows. -5 and -7 come back unchanged where keepsNegative
    // is set, and as 0 and 0 elsewhere.
    c.record(buffer, R(1, 2, -5, -7));
    ASSERT_EQ(buffer.count, 1) << "a negative size is recorded";
    const hmm_vec2 size = c.stored(buffer);
    EXPECT_EQ(size.X, c.keepsNegative ? -5.0f : 0.0f);
    EXPECT_EQ(size.Y, c.keepsNegative ? -7.0f : 0.0f);
    renderer.FlushBuffer(&buffer);
  }
  // Scissors and images have no size test, only the clamp.
  buffer.PushScissor(R(3, 4, -1, 0));
  // The loop left the stream empty, so the scissor is record 0 and this image is record 1.
  buffer.DrawImage(R(3, 4, 0, -2), &image);
  ASSERT_EQ(buffer.count, 2);
  const auto scissor = RecordAt<GraphicsCmdScissor>(buffer, 0);
  EXPECT_EQ(scissor.w, 0.0f);
  EXPECT_EQ(scissor.h, 0.0f);
  EXPECT_EQ(RecordAt<GraphicsCmdImage>(buffer, 1).h, 0.0f);
}

TEST_F(BufferTest, RecordsCarryTheRendererStateAtRecordingTime) {
  renderer.colour = Colour{1, 2, 3, 4};
  renderer.lineWidth = 2.5f;
  buffer.StrokeRect(R(1, 2, 3, 4), 6);
  // Changing the renderer after the call shows that the record holds its own copies: it must still
  // read 2.5 and the first colour, not 7 and the second.
  renderer.colour = Colour{9, 9, 9, 9};
  renderer.lineWidth = 7.0f;
  const auto rec = RecordAt<GraphicsCmdStrokeRect>(buffer, 0);
  EXPECT_EQ(rec.rounding, 6.0f);
  EXPECT_EQ(rec.lineWidth, 2.5f);
  EXPECT_EQ(rec.x, 1.0f);
  EXPECT_EQ(rec.h, 4.0f);
  EXPECT_EQ(rec.colour.r, 1);
  EXPECT_EQ(rec.colour.a, 4);
}

TEST_F(BufferTest, CurveAndMultiColourStoreTheirDocumentedOrder) {
  SetAlpha(255);
  buffer.StrokeCurve(HMM_Vec2(1, 2), HMM_Vec2(3, 4), HMM_Vec2(5, 6), HMM_Vec2(7, 8));
  const auto curve = RecordAt<GraphicsCmdCurve>(buffer, 0);
  // Read by member name, so this pins which argument lands in which member, not the byte layout.
  // The fourth argument, (7, 8), must arrive in x4 and y4.
  const float stored[8] = {curve.x1, curve.y1, curve.x4, curve.y4, curve.x2, curve.y2, curve.x3, curve.y3};
  const float expected[8] = {1, 2, 7, 8, 3, 4, 5, 6};  // start, end, then the two controls
  for (int i = 0; i < 8; i++) EXPECT_EQ(stored[i], expected[i]) << i;

  // The red values 1 to 4 number the arguments.
  buffer.FillRectMultiColor(R(0, 0, 1, 1), Colour{1, 0, 0, 0}, Colour{2, 0, 0, 0}, Colour{3, 0, 0, 0}, Colour{4, 0, 0, 0});
  const auto multi = RecordAt<GraphicsCmdMultiColorRect>(buffer, 1);
  EXPECT_EQ(multi.colours[0].r, 1);
  EXPECT_EQ(multi.colours[1].r, 2);
  // The last two swap places: the fourth argument is stored in slot 2 and the third in slot 3.
  // Code that reads colours by index has to follow this order.
  EXPECT_EQ(multi.colours[2].r, 4);
  EXPECT_EQ(multi.colours[3].r, 3);
}

TEST_F(BufferTest, PolygonsCarryTheirPoints) {
  SetAlpha(255);
  // A count of 0 still records, as the fixed struct with no points behind it.
  buffer.StrokePolygon(points, 0);
  buffer.FillPolygon(points, 3);
  buffer.StrokePolyline(nullptr, 4);  // no points to copy: recorded empty
  ASSERT_EQ(buffer.count, 3);
  const auto offsets = CommandOffsets(buffer);
  ASSERT_EQ(offsets.size(), 3u);
  EXPECT_EQ(buffer.ReadCommand(offsets[0], nullptr, 0).size, (i32)sizeof(GraphicsCmdStrokePoly));
  EXPECT_EQ(RecordAt<GraphicsCmdStrokePoly>(buffer, 0).count, 0);
  // Three points are six floats, so 24 bytes follow the fixed struct, and the size in the header
  // includes them. A walk over the stream relies on that to find the next record.
  EXPECT_EQ(buffer.ReadCommand(offsets[1], nullptr, 0).size, (i32)(sizeof(GraphicsCmdFillPoly) + 6 * sizeof(float)));
  float copied[6];
  memcpy(copied, buffer.data + offsets[1] + sizeof(GraphicsCmdFillPoly), sizeof copied);
  EXPECT_EQ(0, memcmp(copied, points, sizeof copied));
  EXPECT_EQ(RecordAt<GraphicsCmdStrokePoly>(buffer, 2).count, 0);
}

struct TextCase {
  const char* name;
  const char* text;
  // Counted in bytes, not characters; 0 or less means up to the terminating zero.
  int length;
  const char* recorded;  // null: nothing is recorded
};

// The accented sample has three characters but five bytes in UTF-8, and all five must be recorded.
// The null case has a positive length, so the pointer must be tested before the length is used.
const TextCase kTexts[] = {
    {"length 0 takes the whole text", "hello", 0, "hello"},
    {"negative length takes the whole text", "hello", -4, "hello"},
    {"a positive length cuts", "hello", 3, "hel"},
    {"a multi-byte character counts its bytes", "\xC3\xA9t\xC3\xA9", 0, "\xC3\xA9t\xC3\xA9"},
    {"empty text", "", 0, nullptr},
    {"null text", nullptr, 5, nullptr},
};

TEST_F(BufferTest, DrawTextLengths) {
  SetAlpha(255);
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    buffer.DrawText(R(1, 2, 30, 10), c.text, c.length);
    if (!c.recorded) {
      // Nothing was recorded, so the stream is still empty for the next case and needs no flush.
      EXPECT_EQ(buffer.count, 0);
      continue;
    }
    ASSERT_EQ(buffer.count, 1);
    const auto rec = RecordAt<GraphicsCmdText>(buffer, 0);
    const size_t n = strlen(c.recorded);
    EXPECT_EQ(rec.length, (i32)n);
    // The text follows the struct with one zero byte after it, so "hel" takes 3 + 1 = 4 bytes
    // beyond the struct.
    EXPECT_EQ(buffer.used, (i32)(sizeof(GraphicsCmdText) + n + 1));
    EXPECT_EQ(std::string((const char*)buffer.data + sizeof(GraphicsCmdText)), c.recorded) << "text and its zero";
    // The record keeps the address of the font, so the UserFont has to live until the buffer is
    // flushed.
    EXPECT_EQ(rec.font, &font);
    EXPECT_EQ(rec.fontSize, 12.0f);
    renderer.FlushBuffer(&buffer);
  }
}

TEST_F(BufferTest, DrawTextNeedsAFontOnTheStack) {
  SetAlpha(255);
  // The fixture's font still lies below this null, so the recorder must look at the top entry only
  // and not search further down.
  renderer.fontStack.Push(nullptr);
  buffer.DrawText(R(0, 0, 1, 1), "x", 1);
  EXPECT_EQ(buffer.count, 0) << "null top of the font stack";
  renderer.fontStack.Clear();
  buffer.DrawText(R(0, 0, 1, 1), "x", 1);
  EXPECT_EQ(buffer.count, 0) << "empty font stack";
  buffer.renderer = nullptr;
  buffer.DrawText(R(0, 0, 1, 1), "x", 1);
  // The fill succeeds without a renderer where the text could not, because a colour has a default
  // and a font has none.
  buffer.FillRect(R(0, 0, 1, 1));
  EXPECT_EQ(buffer.count, 1) << "without a renderer only the default colour is known";
}

TEST_F(BufferTest, AntiAliasedFlagIsCopiedIntoEachHeader) {
  SetAlpha(255);
  buffer.FillRect(R(0, 0, 1, 1));
  // The flag belongs to the buffer and is read at each call, so it affects later records and
  // leaves earlier ones alone.
  buffer.antiAliased = false;
  buffer.FillRect(R(0, 0, 1, 1));
  buffer.StrokeLine(0, 0, 1, 1);
  buffer.antiAliased = true;
  buffer.FillRect(R(0, 0, 1, 1));
  const u8 expected[] = {1, 0, 0, 1};
  const auto offsets = CommandOffsets(buffer);
  ASSERT_EQ(offsets.size(), 4u);
  for (int i = 0; i < 4; i++) EXPECT_EQ(buffer.ReadCommand(offsets[(size_t)i], nullptr, 0).antiAliased, expected[i]) << i;
}

TEST_F(BufferTest, FlushEmptiesTheStreamAndKeepsItsAllocation) {
  SetAlpha(255);
  buffer.FillRect(R(0, 0, 4, 4));
  buffer.DrawText(R(0, 0, 4, 4), "text", 0);
  const i32 capacity = buffer.capacity;
  u8* data = buffer.data;
  renderer.FlushBuffer(&buffer);  // no backend: the records are dropped
  EXPECT_EQ(buffer.used, 0);
  EXPECT_EQ(buffer.count, 0);
  EXPECT_EQ(buffer.capacity, capacity);
  EXPECT_EQ(buffer.data, data);
  // Must fit into the space kept from the two dropped records; growing could move the data, and
  // the pointer check would fail.
  buffer.StrokeLine(1, 2, 3, 4);
  EXPECT_EQ(buffer.data, data) << "the next record is written at the start without growing";
  EXPECT_EQ(RecordAt<GraphicsCmdLine>(buffer, 0).x2, 3.0f);
}

TEST_F(BufferTest, RecordsAfterTextAreReadAtAnyByteOffset) {
  SetAlpha(255);
  // Text lengths 1 to 7 put the following records at every alignment.
  for (int n = 1; n <= 7; n++) {
    // A text of length n adds n + 1 bytes behind its struct and nothing pads the stream, so later
    // records start at odd addresses too. Readers therefore have to copy a record out instead of
    // casting a pointer into the stream.
    buffer.DrawText(R(0, 0, 1, 1), "abcdefg", n);
    buffer.StrokeRect(R((float)n, 2, 3, 4), 1);
    buffer.PushCustomCommand(&buffer, n, Callback);
  }
  ASSERT_EQ(buffer.count, 21);
  for (int n = 1; n <= 7; n++) {
    SCOPED_TRACE(n);
    // Each round writes three records, so for n = 2 the rect is number (2 - 1) * 3 + 1 = 4 and the
    // custom command is number 5.
    const auto rect = RecordAt<GraphicsCmdStrokeRect>(buffer, (n - 1) * 3 + 1);
    EXPECT_EQ(rect.head.type, GraphicsCommand_StrokeRect);
    EXPECT_EQ(rect.x, (float)n);
    const auto custom = RecordAt<GraphicsCmdCustom>(buffer, (n - 1) * 3 + 2);
    EXPECT_EQ(custom.data, &buffer);
    EXPECT_EQ(custom.callback, &Callback);
    EXPECT_EQ(custom.value, n);
  }
}

TEST_F(BufferTest, ReadCommandStaysInsideTheStream) {
  SetAlpha(255);
  buffer.StrokeLine(0, 0, 1, 1);
  GraphicsCmdText big;
  // An offset equal to used lies just past the last record. Like the negative offset below, it
  // yields a header of type 0 instead of stray bytes.
  EXPECT_EQ(buffer.ReadCommand(buffer.used, &big, (i32)sizeof big).type, 0);
  EXPECT_EQ(buffer.ReadCommand(-3, &big, (i32)sizeof big).type, 0);
  // A larger struct than the record gets only the record's bytes, zeros after.
  const GraphicsCommandHeader head = buffer.ReadCommand(0, &big, (i32)sizeof big);
  EXPECT_EQ(head.type, GraphicsCommand_StrokeLine);
  EXPECT_EQ(big.length, 0);
}

}  // namespace
