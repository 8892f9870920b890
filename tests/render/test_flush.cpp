// FlushBuffer: each record type's geometry in the draw list.
#include <math.h>
#include <stddef.h>
#include <string.h>

#include "render_fixture.h"

using namespace Vexil;
using render_test::Bounds;
using render_test::HeadlessRenderer;
using render_test::VertexBounds;

namespace {

// Records shapes through a GraphicsBuffer, flushes them into a headless renderer's draw list and
// compares the vertices that came out. SetUp queues one font before the frame begins, because
// glyphs are built at frame start, and then points the buffer at the renderer. Each test sets
// state, records and calls Flush; the index it returns marks where the new vertices start, so
// several flushes can share one frame. Later tests cover the clip stack, unsupported records, wild
// numbers and damaged record streams.
struct FlushTest : ::testing::Test {
  HeadlessRenderer h;
  GraphicsBuffer buffer;
  UserFont font{};

  void SetUp() override {
    UserFontConfig c = render_test::RegularRequest(&font, 20.0f);
    h.renderer.SetNewFonts(&c, 1);
    h.renderer.fontStack.Push(&font);
    h.BeginFrame();
    buffer.renderer = &h.renderer;
    buffer.recording = true;
    h.renderer.colour = Colour{255, 0, 0, 255};
  }
  // Flushes and returns the index of the first vertex the flush added.
  int Flush() {
    const int first = h.list()->VtxBuffer.Size;
    h.renderer.FlushBuffer(&buffer);
    return first;
  }
  int Added(int first) { return h.list()->VtxBuffer.Size - first; }
};

// The position is rounded: 10.4 goes to 10 and 20.6 to 21, and the size takes the far edges to 40
// and 31. Four bars with four vertices each make 16.
TEST_F(FlushTest, OnePixelSquareStrokeRectIsANonAntiAliasedBox) {
  h.renderer.lineWidth = 1.0f;
  buffer.StrokeRect(TB::Rect{10.4f, 20.6f, 30.0f, 10.0f});
  const int first = Flush();
  ASSERT_EQ(Added(first), 16) << "four quads, no fringe";
  const Bounds b = VertexBounds(h.list(), first);
  EXPECT_EQ(b.minX, 10.0f);
  EXPECT_EQ(b.minY, 21.0f);
  EXPECT_EQ(b.maxX, 40.0f);
  EXPECT_EQ(b.maxY, 31.0f);
  EXPECT_EQ(h.list()->VtxBuffer[first].col, 0xFF0000FFu) << "red in the low byte";
}

// Either a line width other than 1 or a rounding is enough to leave the plain box, so each case
// changes just one of them. Anti-aliased outlines need fringe vertices, hence more than 16.
TEST_F(FlushTest, WiderOrRoundedStrokeRectIsTheAntiAliasedOutline) {
  const struct {
    const char* name;
    float lineWidth, rounding;
  } cases[] = {{"line width 1.5", 1.5f, 0.0f}, {"rounding 2", 1.0f, 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.renderer.lineWidth = c.lineWidth;
    buffer.StrokeRect(TB::Rect{10, 10, 30, 20}, c.rounding);
    const int first = Flush();
    EXPECT_GT(Added(first), 16);
    const Bounds b = VertexBounds(h.list(), first);
    EXPECT_LT(b.minX, 10.5f) << "the fringe reaches past the rect's half-pixel outline";
    EXPECT_GT(b.maxX, 39.5f);
  }
}

TEST_F(FlushTest, FillRectRoundsItsCorners) {
  buffer.FillRect(TB::Rect{10.5f, 3.2f, 20.0f, 4.0f});
  const int first = Flush();
  ASSERT_EQ(Added(first), 4);
  const Bounds b = VertexBounds(h.list(), first);
  EXPECT_EQ(b.minX, 11.0f) << "halves round away from zero";
  EXPECT_EQ(b.maxX, 31.0f);
  EXPECT_EQ(b.minY, 3.0f);
  EXPECT_EQ(b.maxY, 7.0f);
  // Rounding away from zero must hold on the negative side too: -10.5 becomes -11, where rounding
  // half up would give -10.
  buffer.FillRect(TB::Rect{-10.5f, 0, 5, 5});
  EXPECT_EQ(VertexBounds(h.list(), Flush()).minX, -11.0f);
}

TEST_F(FlushTest, EllipseIsTheCircleOfTheRectsWidth) {
  // The circle has radius 10 around (10, 5), so it reaches from y -5 to 15, outside the 10 high
  // rect.
  buffer.FillEllipse(TB::Rect{0, 0, 20, 10});
  const Bounds b = VertexBounds(h.list(), Flush());
  EXPECT_NEAR((b.minX + b.maxX) * 0.5f, 10.0f, 0.01f);
  EXPECT_NEAR((b.minY + b.maxY) * 0.5f, 5.0f, 0.01f);
  EXPECT_NEAR(b.maxX - b.minX, 20.0f, 1.1f) << "radius 10 plus the fringe";
  EXPECT_NEAR(b.maxY - b.minY, 20.0f, 1.1f) << "the height only places the centre";
  buffer.StrokeEllipse(TB::Rect{0, 0, 20, 10});
  const Bounds s = VertexBounds(h.list(), Flush());
  EXPECT_NEAR((s.minY + s.maxY) * 0.5f, 5.0f, 0.01f);
}

TEST_F(FlushTest, GradientIsVerticalFromFirstToSecondColour) {
  // The two points lie side by side, yet the expected colours change from top to bottom: the
  // points do not steer the direction. Vertices at y 0 are red and the others blue.
  buffer.FillGradientRect(TB::Rect{0, 0, 10, 10}, HMM_Vec2(0, 0), HMM_Vec2(10, 0), Colour{255, 0, 0, 255},
                          Colour{0, 0, 255, 255}, 0);
  const int first = Flush();
  ASSERT_EQ(Added(first), 4);
  for (int i = first; i < first + 4; i++) {
    const ImDrawVert& v = h.list()->VtxBuffer[i];
    EXPECT_EQ(v.col, v.pos.y == 0.0f ? 0xFF0000FFu : 0xFFFF0000u) << i;
  }
}

TEST_F(FlushTest, TextIsDrawnAtTheHandlesSizeAtFlushTime) {
  buffer.DrawText(TB::Rect{0, 0, 100, 30}, "H", 0);
  const Bounds at20 = VertexBounds(h.list(), Flush());
  buffer.DrawText(TB::Rect{0, 0, 100, 30}, "H", 0);
  // The record refers to the font handle rather than holding a size, so the change shows in text
  // that is already recorded. Doubling 20 to 40 doubles the height of the drawn glyph.
  font.size = 40.0f;  // after recording, before the flush
  const Bounds at40 = VertexBounds(h.list(), Flush());
  EXPECT_NEAR(at40.maxY - at40.minY, 2.0f * (at20.maxY - at20.minY), 0.5f);
  EXPECT_EQ(h.list()->_TextureIdStack.Size, 1) << "the text's PushFont is popped";
}

TEST_F(FlushTest, WildValuesDrawNothingOrStayFinite) {
  // 3e38 is finite but far beyond the range of int, so a check for NaN and infinity alone would
  // not catch it before a conversion.
  const float wild[] = {NAN, INFINITY, -INFINITY, 3e38f, -3e38f};
  for (float v : wild) {
    SCOPED_TRACE(v);
    buffer.DrawText(TB::Rect{v, 10, 10, 10}, "abc", 0);
    buffer.DrawText(TB::Rect{10, v, 10, 10}, "abc", 0);
    EXPECT_EQ(Added(Flush()), 0) << "text far off screen is dropped";
    font.size = v;
    buffer.DrawText(TB::Rect{10, 10, 10, 10}, "abc", 0);
    EXPECT_EQ(Added(Flush()), 0) << "a wild font size draws nothing";
    // The handle is shared by all rounds, so the normal size has to return before the next round's
    // position checks, which would otherwise draw nothing because of the size.
    font.size = 20.0f;
    // Shapes with wild values may make wild vertices, never a crash.
    h.renderer.lineWidth = v;
    buffer.StrokeLine(0, 0, 10, 10);
    buffer.StrokeEllipse(TB::Rect{0, 0, 10, 10});
    EXPECT_EQ(Added(Flush()), 0) << "a line width no int holds strokes nothing";
    buffer.PushScissor(TB::Rect{v, v, v, v});
    buffer.StrokeRect(TB::Rect{v, 0, 10, v}, v);
    buffer.FillRect(TB::Rect{0, v, v, 10}, v);
    buffer.StrokeEllipse(TB::Rect{0, 0, v, v});
    buffer.FillEllipse(TB::Rect{v, 0, 10, 10});
    buffer.StrokeArc(v, 0, v, 0, v);
    buffer.FillDropShadow(TB::Rect{0, 0, v, 10}, v, v);
    buffer.StrokeTriangle(v, 0, 0, v, v, v);
    buffer.ResetScissor();
    Flush();
    h.renderer.lineWidth = 1.0f;
  }
  // The clip rects pushed with wild values are only scaled when the list ends, so that step has to
  // run here for the test to cover it.
  Vexil::RendererEndDrawList(&h.renderer);  // the clip rects scale, also when wild
}

TEST_F(FlushTest, ScissorRecordsReplaceTheClipRect) {
  buffer.PushScissor(TB::Rect{10, 20, 30, 40});
  buffer.FillRect(TB::Rect{0, 0, 5, 5});
  buffer.ResetScissor();
  buffer.FillRect(TB::Rect{0, 0, 5, 5});
  Flush();
  const ImVector<ImDrawCmd>& cmds = h.list()->CmdBuffer;
  ASSERT_GE(cmds.Size, 2);
  // The fills differ only in clip rect and so land in separate commands: the last but one holds
  // the scissored fill. The rect is stored as edges, not as a size: 10 + 30 = 40 and 20 + 40 = 60.
  const ImVec4 scissored = cmds[cmds.Size - 2].ClipRect;
  EXPECT_EQ(scissored.x, 10);
  EXPECT_EQ(scissored.y, 20);
  EXPECT_EQ(scissored.z, 40);
  EXPECT_EQ(scissored.w, 60);
  EXPECT_EQ(cmds.back().ClipRect.x, GNullClipRect.x);
  EXPECT_EQ(h.list()->_ClipRectStack.Size, 1) << "no push: the frame's one rect";
}

TEST_F(FlushTest, RecordsNoBackendDrawsAddNothingAndTheRestStillDraw) {
  float xy[6] = {0, 0, 10, 0, 5, 5};
  Image image = {};
  buffer.StrokeCurve(0, 0, 1, 1, 2, 2, 3, 3);
  buffer.FillRectMultiColor(TB::Rect{0, 0, 5, 5}, Colour{}, Colour{}, Colour{}, Colour{});
  buffer.FillArc(5, 5, 4, 0, 3);
  buffer.StrokePolygon(xy, 3);
  buffer.FillPolygon(xy, 3);
  buffer.StrokePolyline(xy, 3);
  buffer.DrawImage(TB::Rect{0, 0, 4, 4}, &image);
  buffer.PushCustomCommand(nullptr, 0, nullptr);
  EXPECT_EQ(Added(Flush()), 0);
  // An unsupported record comes first, so the walk has to step over it to reach the triangle and
  // the line.
  buffer.StrokeCurve(0, 0, 1, 1, 2, 2, 3, 3);
  buffer.FillTriangle(0, 0, 10, 0, 0, 10);
  buffer.StrokeLine(0, 0, 10, 10);
  EXPECT_GT(Added(Flush()), 3);
}

// The flag belongs to the buffer and reaches the list during the flush. Without it a triangle is
// its 3 corners; with it each corner gets an outer fringe vertex as well, 6 in all.
TEST_F(FlushTest, AntiAliasingFollowsEachRecord) {
  buffer.antiAliased = false;
  buffer.FillTriangle(0, 0, 10, 0, 0, 10);
  EXPECT_EQ(Added(Flush()), 3) << "no fringe without anti-aliasing";
  EXPECT_FALSE(h.list()->antiAliasedShapes);
  buffer.antiAliased = true;
  buffer.FillTriangle(0, 0, 10, 0, 0, 10);
  EXPECT_EQ(Added(Flush()), 6) << "three more fringe vertices";
}

TEST_F(FlushTest, DropShadowWidensTheFringeForOneFill) {
  // A blur of 10 reaches 5 units past each edge: 20 - 5 = 15 on the left and 60 + 5 = 65 on the
  // right.
  buffer.FillDropShadow(TB::Rect{20, 20, 40, 40}, 4.0f, 10.0f);
  const Bounds b = VertexBounds(h.list(), Flush());
  EXPECT_NEAR(b.minX, 15.0f, 0.01f) << "half the blur width outside";
  EXPECT_NEAR(b.maxX, 65.0f, 0.01f);
  // Both widths live on the list and outlast the record, so the flush must put them back or later
  // fills would be blurred as well.
  EXPECT_EQ(h.list()->fillFringeWidth, 1.0f);
  EXPECT_EQ(h.list()->_FringeScale, 1.0f);
  buffer.FillTriangle(0, 0, 10, 0, 0, 10);
  EXPECT_GT(VertexBounds(h.list(), Flush()).minX, -2.0f) << "the next fill has the usual narrow fringe";
}

TEST_F(FlushTest, ACorruptStreamStopsTheWalk) {
  buffer.FillRect(TB::Rect{0, 0, 5, 5});
  buffer.FillRect(TB::Rect{0, 0, 5, 5});
  // The second record's size field claims more bytes than the stream holds.
  const int second = (int)sizeof(GraphicsCmdFillRect);
  const i32 wild = 1 << 30;
  memcpy(buffer.data + second + offsetof(GraphicsCommandHeader, size), &wild, sizeof wild);
  // The count is raised above the two records present, so a walk that trusted it would run on; the
  // bytes in use have to limit it.
  buffer.count = 5;
  EXPECT_EQ(Added(Flush()), 4) << "the first record draws, the walk ends at the bad one";
  EXPECT_EQ(buffer.used, 0);
  EXPECT_EQ(buffer.count, 0);
  // A zero size would never advance.
  buffer.FillRect(TB::Rect{0, 0, 5, 5});
  const i32 zero = 0;
  memcpy(buffer.data + offsetof(GraphicsCommandHeader, size), &zero, sizeof zero);
  // The walk must stop at a record without a size, or it would read the same one forever.
  EXPECT_EQ(Added(Flush()), 0);
}

// No frame was started and no fonts were set, so there is nothing to draw into. The buffer must
// still be emptied, or its old records would turn up in a later frame. A null buffer is accepted.
TEST(FlushWithoutFrame, EmptiesTheBufferAndDrawsNothing) {
  Renderer renderer;
  GraphicsBuffer buffer;
  buffer.renderer = &renderer;
  buffer.recording = true;
  buffer.FillRect(TB::Rect{0, 0, 5, 5});
  renderer.FlushBuffer(&buffer);
  EXPECT_EQ(buffer.count, 0);
  renderer.FlushBuffer(nullptr);
}

}  // namespace
