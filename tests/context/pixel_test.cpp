// Whole frames drawn through the OpenGL backend into Mesa's off-screen
// context: what lies on top in the pixels, and what the scissor stacks cut.
#include <GL/osmesa.h>

#include <map>
#include <vector>

#include "gui_fixture.h"

namespace {

using namespace VexilWindowFlags;

// Used both for the display size and for the off-screen image, so one GUI unit is one pixel.
const int kWidth = 200, kHeight = 150;
const u32 kPopup = 950;

struct Rgb {
  u8 r, g, b;
};
bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// The casts make a failed comparison print numbers; a u8 would be streamed as a character.
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << (int)c.r << "," << (int)c.g << "," << (int)c.b; }

const std::map<u32, Rgb> kColours = {
    {4, {40, 40, 40}}, {10, {0, 0, 255}}, {11, {255, 255, 0}}, {12, {0, 255, 0}}, {kPopup, {255, 0, 0}},
};

// Every window fills its outer rect with its own colour.
void FillWindow(void*, VexilContext* ctx, VexilWindow* window) {
  auto it = kColours.find(window->id);
  // A window with no entry in the table keeps whatever was drawn beneath it.
  if (it == kColours.end()) return;
  // FillRect takes its colour from the renderer, so the colour must be set before the call. It
  // also stays changed afterwards for whoever draws next.
  ctx->renderer.colour = Vexil::Colour{it->second.r, it->second.g, it->second.b, 255};
  ctx->currentBuffer->FillRect(window->outerRect);
}

struct PixelTest : GuiFixture {
  OSMesaContext gl = nullptr;
  // Mesa draws straight into this memory, four bytes per pixel, so it must keep its size and
  // address while the GL context is in use.
  std::vector<unsigned char> pixels = std::vector<unsigned char>((size_t)kWidth * kHeight * 4);
  Vexil::UserFont font{};

  void SetUp() override {
    GuiFixture::SetUp();
    gl = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    ASSERT_NE(gl, nullptr);
    // The context has to be current before renderer.Init below, since GL calls act on the current
    // context.
    ASSERT_TRUE(OSMesaMakeCurrent(gl, pixels.data(), GL_UNSIGNED_BYTE, kWidth, kHeight));
    ctx->io.displayWidth = kWidth;
    ctx->io.displayHeight = kHeight;
    // The stack receives the address of a fixture member, which therefore lives through the whole
    // test.
    ctx->renderer.fontStack.Push(&font);
    ctx->renderer.Init();
    ctx->defaultWindowStyle.windowBackgroundDraw = FillWindow;
    ctx->defaultWindowStyle.popupBackgroundDraw = FillWindow;
    // nextWindowStyle had its values before the callbacks were set, so it is refreshed here;
    // otherwise the next window begun would have no background to draw.
    ctx->nextWindowStyle = ctx->defaultWindowStyle;
  }
  void TearDown() override {
    // Comes before the context is destroyed, because releasing GL objects needs the context they
    // belong to.
    ctx->renderer.Shutdown();
    if (gl) OSMesaDestroyContext(gl);
  }

  template <class Gui>
  void DrawnFrame(Gui&& gui) {
    // glClear obeys the scissor test, so a scissor left on by an earlier frame would leave old
    // pixels outside its rect.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame(gui);
    // Waits until all drawing has reached the pixel memory, which At reads directly.
    glFinish();
  }
  // The pixel at x, y counted from the top left.
  Rgb At(int x, int y) const {
    // Mesa stores the bottom row first, so y is flipped: y = 0 reads row 149 and y = 149 reads row
    // 0.
    const unsigned char* p = &pixels[((size_t)(kHeight - 1 - y) * kWidth + (size_t)x) * 4];
    return Rgb{p[0], p[1], p[2]};
  }

  void Scene() {
    DrawnFrame([&] {
      // Without scrollbars, so its child stays where it was put.
      Vexil::BeginWindow(ctx, 10u, TB::Rect{20, 20, 80, 80}, NoScrollbarX | NoScrollbarY);
      // Reaches past its parent's visible rect (24 .. 96): cut there.
      Vexil::BeginWindow(ctx, 11u, TB::Rect{60, 60, 80, 80}, 0);
      Vexil::EndWindow(ctx);
      Vexil::EndWindow(ctx);
      Vexil::BeginWindow(ctx, 12u, TB::Rect{90, 10, 50, 50}, DrawOnTop);
      Vexil::EndWindow(ctx);
      if (Vexil::BeginPopup(ctx, kPopup, TB::Rect{100, 50, 60, 60}, 0)) {
        TB::Rect r{0, 0, 10, 10};
        Vexil::RegisterAndConvertRect(ctx, &r);
        Vexil::EndWindow(ctx);
      }
    });
  }
};

TEST_F(PixelTest, LaterWindowsCoverEarlierOnesAndNestedContentIsClipped) {
  Frame([&] { Vexil::OpenPopup(ctx, kPopup); });
  Scene();
  Scene();
  const struct {
    int x, y;
    Rgb colour;
    const char* what;
  } cases[] = {
      {5, 5, {40, 40, 40}, "application window"},
      {30, 30, {0, 0, 255}, "nested window"},
      {90, 90, {255, 255, 0}, "its child, inside the parent's visible rect"},
      {98, 90, {0, 0, 255}, "the child cut at the parent's padding"},
      {90, 120, {40, 40, 40}, "the child cut below the parent"},
      {95, 30, {0, 255, 0}, "draw-on-top window over the nested window"},
      {105, 55, {255, 0, 0}, "popup over the draw-on-top window"},
      {150, 100, {255, 0, 0}, "popup outside every other window"},
      {170, 30, {40, 40, 40}, "right of the draw-on-top window"},
  };
  // Window 11 starts at 20 + 4 + 60 = 84 and would reach 164, but is cut at 96, where its parent's
  // padding begins. So (90, 90) shows the child, while (98, 90) shows the parent's own background.
  for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.what;
}

TEST_F(PixelTest, APopupIsNotDrawnInTheFrameThatOpensIt) {
  Scene();
  DrawnFrame([&] {
    Vexil::OpenPopup(ctx, kPopup);
    ASSERT_TRUE(Vexil::BeginPopup(ctx, kPopup, TB::Rect{100, 50, 60, 60}, 0));
    TB::Rect r{0, 0, 10, 10};
    Vexil::RegisterAndConvertRect(ctx, &r);
    Vexil::EndWindow(ctx);
  });
  // The point (150, 100) lies in the popup's rect, 100 .. 160 by 50 .. 110, and in no other window
  // but the application's, so its colour tells whether the popup was drawn.
  EXPECT_EQ(At(150, 100), (Rgb{40, 40, 40}));
  Scene();
  EXPECT_EQ(At(150, 100), (Rgb{255, 0, 0}));
}

TEST_F(PixelTest, OverlayIsDrawnAboveEveryWindow) {
  Frame([&] { Vexil::OpenPopup(ctx, kPopup); });
  Scene();
  DrawnFrame([&] {
    if (Vexil::BeginPopup(ctx, kPopup, TB::Rect{100, 50, 60, 60}, 0)) Vexil::EndWindow(ctx);
    // Set after the popup calls, since FillWindow changes the same renderer colour.
    ctx->renderer.colour = Vexil::Colour{255, 255, 255, 255};
    ctx->overlayBuffer.FillRect(TB::Rect{140, 90, 10, 10});
  });
  EXPECT_EQ(At(145, 95), (Rgb{255, 255, 255}));
  // This point is inside the popup but left of the overlay rect, which starts at x = 140; it
  // proves that the popup was drawn beneath.
  EXPECT_EQ(At(135, 95), (Rgb{255, 0, 0}));
}

}  // namespace
