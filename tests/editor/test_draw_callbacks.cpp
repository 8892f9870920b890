// The editor's drawing callbacks, recorded inside a frame: what each one
// records, in which colour.
#include <string.h>

#include "editor/draw_callbacks.h"
#include "tests/support/command_records.h"
#include "tests/editor/editor_fixture.h"

namespace {

struct DrawCallbacks : EditorFixture {
  void SetUp() override {
    EditorFixture::SetUp();
    Open();
    Frame(2);  // set-up and fonts built
  }
  VexilStyle* style() { return &instance->style; }
  Vexil::GraphicsBuffer* buffer() { return instance->gui.currentBuffer; }
  // The records one call adds to the current buffer, as (type, colour) pairs.
  template <class Call>
  std::vector<std::pair<i32, Vexil::Colour>> Recorded(Call&& call) {
    std::vector<std::pair<i32, Vexil::Colour>> out;
    ControlFrame([&] {
      Vexil::GraphicsBuffer* b = buffer();
      const i32 first = b->count;
      call();
      const std::vector<i32> offsets = CommandOffsets(*b);
      for (size_t i = (size_t)first; i < offsets.size(); ++i) {
        union {
          Vexil::GraphicsCmdFillRect fill;
          Vexil::GraphicsCmdText text;
          Vexil::GraphicsCmdStrokeRect stroke;
          Vexil::GraphicsCmdFillTriangle triangle;
          Vexil::GraphicsCmdFillEllipse ellipse;
          unsigned char bytes[256];
        } rec;
        const Vexil::GraphicsCommandHeader head = b->ReadCommand(offsets[i], &rec, (i32)sizeof rec);
        Vexil::Colour colour{};
        switch (head.type) {
          case Vexil::GraphicsCommand_FillRect: colour = rec.fill.colour; break;
          case Vexil::GraphicsCommand_DrawText: colour = rec.text.colour; break;
          case Vexil::GraphicsCommand_StrokeRect: colour = rec.stroke.colour; break;
          case Vexil::GraphicsCommand_FillTriangle: colour = rec.triangle.colour; break;
          case Vexil::GraphicsCommand_FillEllipse: colour = rec.ellipse.colour; break;
          default: break;
        }
        out.push_back({head.type, colour});
      }
    });
    return out;
  }
  Vexil::Colour C(u32 slot) { return instance->style.colours[slot]; }
};

TEST_F(DrawCallbacks, ALengthOfZeroDrawsNothingOnEveryTextRoute) {
  const char* text = "first line\nsecond line";
  const TB::Rect r = {10, 10, 200, 20};
  EXPECT_TRUE(Recorded([&] { CvnDraw::DefaultDrawText(style(), r, text, 0); }).empty());
  EXPECT_TRUE(Recorded([&] { CvnDraw::TopSectionLabels(style(), r, text, 0); }).empty());
  EXPECT_TRUE(Recorded([&] { CvnDraw::ChannelSliderLabels(style(), r, text, 0); }).empty());
  EXPECT_TRUE(Recorded([&] { Vexil::TextUnformatted(style(), r, 0, CvnDraw::DefaultDrawText, text, 0); }).empty());
  EXPECT_TRUE(Recorded([&] { Vexil::TextUnformatted(style(), r, 1, CvnDraw::DefaultDrawText, text, 0); }).empty());
  // The same routes with a length draw that many bytes.
  auto drawn = Recorded([&] { CvnDraw::DefaultDrawText(style(), r, text, 10); });
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].first, Vexil::GraphicsCommand_DrawText);
  EXPECT_EQ(drawn[0].second, C(VexilStyleColour::RegText));
  drawn = Recorded([&] { CvnDraw::TopSectionLabels(style(), r, text, 4); });
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].second, C(VexilStyleColour::TopSectionLabelText));
}

}  // namespace
