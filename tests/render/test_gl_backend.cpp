// The OpenGL backend drawing into Mesa's off-screen context, read back as
// pixels.
#include <GL/osmesa.h>
#include <string.h>

#include <vector>

#include "render_fixture.h"

using namespace Vexil;

namespace {

// Runs the renderer against an OSMesa context whose framebuffer is a plain byte array, then
// compares bytes of that array, or values queried from GL, with what is expected. The fixture
// makes the context current before a test calls Init, because Init creates the font texture and
// needs a current context. Drawing goes from the recorders into the GraphicsBuffer, through
// FlushBuffer to the backend, and reaches the array by the end of Frame. Recording options such as
// colour and line width live in the shared renderer, so a test sets them before the call that uses
// them.
const int kWidth = 800, kHeight = 600;

struct GLTest : ::testing::Test {
  OSMesaContext context = nullptr;
  // 800 x 600 x 4 = 1,920,000 bytes. OSMesa draws straight into this memory, so the vector must
  // not be resized or freed while the context is current.
  std::vector<unsigned char> pixels = std::vector<unsigned char>((size_t)kWidth * kHeight * 4);
  Renderer renderer;
  GraphicsBuffer buffer;
  UserFont font{};

  void SetUp() override {
    context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, kWidth, kHeight));
    glViewport(0, 0, kWidth, kHeight);
    Clear();
    // The recorders take colour, line width and font from this renderer, and they write nothing
    // while recording is off.
    buffer.renderer = &renderer;
    buffer.recording = true;
    renderer.fontStack.Push(&font);
  }
  void TearDown() override {
    // Shutdown deletes the font texture, which needs the context, so it runs before the context is
    // destroyed. A test that has already called Shutdown gets a harmless second call here.
    renderer.Shutdown();
    if (context) OSMesaDestroyContext(context);
  }
  void Clear() {
    // glClear obeys the scissor box, so a scissor test left on would clear only part of the image.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // One frame drawing whatever record() puts into the buffer.
  template <typename F>
  void Frame(float width, float height, float scale, F record) {
    // The order matters: the records stay in the buffer until FlushBuffer hands them to the
    // renderer, which has to happen between StartFrame and EndFrame. glFinish then waits until the
    // pixels are written, since Pixel reads the memory directly.
    renderer.StartFrame(width, height, scale);
    record();
    renderer.FlushBuffer(&buffer);
    renderer.EndFrame();
    glFinish();
  }
  // Red, green, blue and alpha of the pixel x, y counted from the top left.
  const unsigned char* Pixel(int x, int y) const { return &pixels[((size_t)(kHeight - 1 - y) * kWidth + (size_t)x) * 4]; }
  // The match is exact, with no tolerance for blended edges, and alpha is ignored. GL stores the
  // bottom row first, so y = 0 reads row 599 of the array.
  bool Is(int x, int y, unsigned char r, unsigned char g, unsigned char b) const {
    const unsigned char* p = Pixel(x, y);
    return p[0] == r && p[1] == g && p[2] == b;
  }
};

TEST_F(GLTest, ScissorAndViewportAtDisplayScaleTwo) {
  renderer.Init();
  // Logical 400 x 300 on a framebuffer of 800 x 600.
  Frame(400, 300, 2, [&] {
    renderer.colour = Colour{255, 0, 0, 255};
    buffer.PushScissor(TB::Rect{10, 10, 100, 50});
    buffer.FillRect(TB::Rect{0, 0, 400, 300});
  });
  // The clip rect (10, 10, 110, 60) scissors pixels 20..219 x 20..119.
  EXPECT_TRUE(Is(20, 20, 255, 0, 0));
  EXPECT_TRUE(Is(219, 119, 255, 0, 0));
  EXPECT_TRUE(Is(19, 50, 0, 0, 0));
  EXPECT_TRUE(Is(220, 50, 0, 0, 0));
  EXPECT_TRUE(Is(100, 19, 0, 0, 0));
  EXPECT_TRUE(Is(100, 120, 0, 0, 0));
  // The projection stays logical: a logical full-size rect covers every pixel.
  Frame(400, 300, 2, [&] {
    // No scissor is pushed in this frame, so full coverage also shows that the clip rect of the
    // frame before is gone.
    renderer.colour = Colour{0, 255, 0, 255};
    buffer.FillRect(TB::Rect{0, 0, 400, 300});
  });
  EXPECT_TRUE(Is(0, 0, 0, 255, 0));
  EXPECT_TRUE(Is(799, 599, 0, 255, 0));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kWidth) << "the caller's viewport is back";
}

TEST_F(GLTest, OnePixelStrokeRectIsCrisp) {
  renderer.Init();
  Frame(800, 600, 1, [&] {
    renderer.colour = Colour{255, 255, 255, 255};
    renderer.lineWidth = 1.0f;
    buffer.StrokeRect(TB::Rect{10, 10, 20, 20});
  });
  // The rect spans 10 to 30, so its outermost pixels are 10 and 29. A one-pixel line centred on
  // 10.5 fills pixel 10 alone; centred on 10 it would spread half its strength over pixels 9 and
  // 10 and fail both the 255 and the 0 checks.
  for (int i = 10; i < 30; i++) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Is(i, 10, 255, 255, 255)) << "top edge";
    EXPECT_TRUE(Is(i, 29, 255, 255, 255)) << "bottom edge";
    EXPECT_TRUE(Is(10, i, 255, 255, 255)) << "left edge";
    EXPECT_TRUE(Is(29, i, 255, 255, 255)) << "right edge";
    EXPECT_TRUE(Is(i, 9, 0, 0, 0)) << "nothing bleeds above";
    EXPECT_TRUE(Is(i, 30, 0, 0, 0)) << "nothing bleeds below";
    EXPECT_TRUE(Is(9, i, 0, 0, 0));
    EXPECT_TRUE(Is(30, i, 0, 0, 0));
  }
  EXPECT_TRUE(Is(11, 11, 0, 0, 0)) << "the inside stays empty";
  EXPECT_TRUE(Is(20, 20, 0, 0, 0));
}

// A snapshot taken with plain GL queries, so it does not depend on the renderer's own bookkeeping.
// Read needs a current context.
struct GLState {
  GLint viewport[4], scissor[4], texture, matrixMode, blendSrc, blendDst;
  GLboolean blend, depth, cull, scissorTest, texture2D, vertexArray, colourArray, texCoordArray;
  GLfloat modelview[16], projection[16];

  static GLState Read() {
    GLState s;
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissor);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &s.blendDst);
    s.blend = glIsEnabled(GL_BLEND);
    s.depth = glIsEnabled(GL_DEPTH_TEST);
    s.cull = glIsEnabled(GL_CULL_FACE);
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    s.texture2D = glIsEnabled(GL_TEXTURE_2D);
    s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
    s.colourArray = glIsEnabled(GL_COLOR_ARRAY);
    s.texCoordArray = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    return s;
  }
};

TEST_F(GLTest, AFrameRestoresTheGLStateItChanges) {
  GLuint mine = 0;
  glGenTextures(1, &mine);
  glBindTexture(GL_TEXTURE_2D, mine);
  renderer.Init();
  EXPECT_EQ(GLState::Read().texture, (GLint)mine) << "making the font texture rebinds the caller's";

  // The values from here on differ from GL's defaults, so resetting to defaults instead of putting
  // the caller's values back would show up.
  glViewport(1, 2, 300, 200);
  glScissor(3, 4, 50, 60);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 5, 0, 7, -2, 2);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(3, 4, 0);
  // Popping the projection and modelview matrices means switching the matrix mode, so a third mode
  // shows whether the mode itself is put back too.
  glMatrixMode(GL_TEXTURE);
  const GLState before = GLState::Read();

  // The scissor, the rounded fill and the line make the frame really change clip, blend, texture
  // and array state before the comparison.
  Frame(800, 600, 1, [&] {
    renderer.colour = Colour{255, 255, 255, 255};
    buffer.PushScissor(TB::Rect{5, 5, 50, 50});
    buffer.FillRect(TB::Rect{0, 0, 100, 100}, 4);
    buffer.StrokeLine(0, 0, 50, 60);
  });
  const GLState after = GLState::Read();
  EXPECT_EQ(0, memcmp(before.viewport, after.viewport, sizeof before.viewport));
  EXPECT_EQ(0, memcmp(before.scissor, after.scissor, sizeof before.scissor));
  EXPECT_EQ(after.texture, (GLint)mine);
  EXPECT_EQ(after.matrixMode, GL_TEXTURE);
  EXPECT_EQ(after.blendSrc, GL_ONE);
  EXPECT_EQ(after.blendDst, GL_ZERO);
  EXPECT_EQ(after.blend, GL_FALSE);
  EXPECT_EQ(after.depth, GL_TRUE);
  EXPECT_EQ(after.cull, GL_TRUE);
  EXPECT_EQ(after.scissorTest, GL_FALSE);
  EXPECT_EQ(after.texture2D, GL_FALSE);
  EXPECT_EQ(after.vertexArray, GL_FALSE);
  EXPECT_EQ(after.colourArray, GL_FALSE);
  EXPECT_EQ(after.texCoordArray, GL_FALSE);
  EXPECT_EQ(0, memcmp(before.modelview, after.modelview, sizeof before.modelview));
  EXPECT_EQ(0, memcmp(before.projection, after.projection, sizeof before.projection));
  // GL keeps an error flag until it is read, so this covers the earlier calls of the test as well
  // as the frame.
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  glDeleteTextures(1, &mine);
}

TEST_F(GLTest, FontTextureIsCreatedReplacedAndDeleted) {
  renderer.Init();
  ASSERT_NE(renderer.backend, nullptr);
  EXPECT_TRUE(renderer.initialised);
  EXPECT_EQ(renderer.backend->owner, &renderer);
  const GLuint first = renderer.backend->fontTexture;
  ASSERT_NE(first, 0u) << "Init uploads the default font";
  EXPECT_TRUE(glIsTexture(first));
  EXPECT_EQ(renderer.backend->atlas.TexID, (ImTextureID)(intptr_t)first);

  UserFontConfig request = render_test::RegularRequest(&font, 16);
  renderer.SetNewFonts(&request, 1);
  // The new texture is looked at only after a complete frame, so the test does not fix the moment
  // of the rebuild within it.
  Frame(800, 600, 1, [] {});
  const GLuint second = renderer.backend->fontTexture;
  ASSERT_NE(second, 0u);
  EXPECT_TRUE(glIsTexture(second));
  // GL may hand out a freed name again. If both names are equal, glIsTexture(first) would be true
  // for the new texture, so the check is left out.
  if (second != first) {
    EXPECT_FALSE(glIsTexture(first)) << "the old texture is deleted";
  }
  EXPECT_TRUE(font.valid);
  GLint width = 0;
  // The width query reads the bound texture, so the font texture is bound for it and unbound
  // afterwards.
  glBindTexture(GL_TEXTURE_2D, second);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(width, renderer.backend->atlas.TexWidth);

  Frame(800, 600, 1, [] {});
  EXPECT_EQ(renderer.backend->fontTexture, second) << "no rebuild without new requests";

  renderer.Shutdown();
  EXPECT_FALSE(glIsTexture(second));
  EXPECT_EQ(renderer.backend, nullptr);
  EXPECT_FALSE(renderer.initialised);
  EXPECT_EQ(font.font, nullptr) << "no handle points into the destroyed atlas";
  renderer.Shutdown();  // again: only clears the flag
  EXPECT_FALSE(renderer.initialised);
}

TEST_F(GLTest, RendererThatIsNotInitialisedDoesNothing) {
  glViewport(5, 6, 70, 80);
  renderer.StartFrame(400, 300, 2);
  renderer.colour = Colour{255, 255, 255, 255};
  // Recording depends on the buffer, not on Init, so the record is written here and FlushBuffer
  // has to drop it. Otherwise the stream would grow with each frame.
  buffer.FillRect(TB::Rect{0, 0, 400, 300});
  renderer.FlushBuffer(&buffer);
  renderer.EndFrame();
  renderer.ResizeWindow(10, 10, 1);
  glFinish();
  EXPECT_EQ(renderer.backend, nullptr);
  EXPECT_FALSE(renderer.initialised);
  EXPECT_EQ(GLState::Read().viewport[2], 70);
  EXPECT_TRUE(Is(400, 300, 0, 0, 0));
  EXPECT_EQ(buffer.used, 0);
}

TEST_F(GLTest, AWindowWithoutSizeDrawsNothing) {
  renderer.Init();
  for (float size : {0.0f, -5.0f}) {
    // A negative width passed on to glViewport would raise GL_INVALID_VALUE, which the error check
    // below would catch.
    Frame(size, 300, 1, [&] {
      renderer.colour = Colour{255, 255, 255, 255};
      buffer.FillRect(TB::Rect{0, 0, 400, 300});
    });
    EXPECT_TRUE(Is(10, 10, 0, 0, 0));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
  Frame(400, 300, 0, [&] {
    renderer.colour = Colour{255, 255, 255, 255};
    buffer.FillRect(TB::Rect{0, 0, 400, 300});
  });
  EXPECT_TRUE(Is(10, 10, 0, 0, 0)) << "display scale 0";
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(GLTest, ResizeMarksTheBackendAndInitTwiceReplacesIt) {
  renderer.Init();
  renderer.ResizeWindow(640, 412, 1);
  EXPECT_TRUE(renderer.backend->resized);
  renderer.Init();  // the first backend and texture are released, not leaked
  // A fresh backend starts with the mark cleared, which tells it from the one marked above.
  EXPECT_FALSE(renderer.backend->resized);
  renderer.EndFrame();  // without StartFrame: nothing to draw
}

TEST_F(GLTest, TextIsDrawnWithTheFontTexture) {
  renderer.Init();
  UserFontConfig request = render_test::RegularRequest(&font, 40);
  renderer.SetNewFonts(&request, 1);
  Frame(800, 600, 1, [&] {
    renderer.colour = Colour{255, 255, 255, 255};
    buffer.DrawText(TB::Rect{100, 100, 300, 50}, "HH", 0);
  });
  int lit = 0, stray = 0;
  for (int y = 0; y < kHeight; y++) {
    for (int x = 0; x < kWidth; x++) {
      // Counts only pixels at least half lit, so faint anti-aliased edges count neither as text
      // nor as stray.
      if (Pixel(x, y)[0] < 128) continue;
      const bool inside = x >= 100 && x < 200 && y >= 100 && y < 150;
      (inside ? lit : stray)++;
    }
  }
  EXPECT_GT(lit, 200) << "two capital H at 40 pixels";
  EXPECT_EQ(stray, 0);
}

TEST_F(GLTest, FramesPastSixtyFourThousandVerticesDrawEveryCommand) {
  renderer.Init();
  // 20,000 one-pixel rects: 80,000 vertices, more than 16-bit indices reach.
  Frame(800, 600, 1, [&] {
    renderer.colour = Colour{0, 0, 255, 255};
    // There are 400 rects to a row and 50 rows, two pixels apart, so odd coordinates stay black.
    // The last, i = 19999, lands at x = 399 * 2 = 798 and y = 49 * 2 = 98. Its first vertex is
    // 79,996; cut to 16 bits that would be 14,460, a vertex of rect 3615, and the last rect would
    // be missing.
    for (int i = 0; i < 20000; i++) buffer.FillRect(TB::Rect{(float)(i % 400) * 2, (float)(i / 400) * 2, 1, 1});
  });
  EXPECT_GT(renderer.backend->VtxBuffer.Size, 65536);
  EXPECT_TRUE(Is(0, 0, 0, 0, 255));
  EXPECT_TRUE(Is(798, 98, 0, 0, 255)) << "the last rect";
  EXPECT_TRUE(Is(1, 1, 0, 0, 0));
}

}  // namespace
