// Framework frames drawn with the Direct3D 9 backend into a child window of
// a host window, under wine. What the device drew is read from the back
// buffer right before it is presented (nothing outside the process can see
// Direct3D pixels of a child window here).
// Prints "N passed, N failed" and exits non-zero on a failure.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <vector>

#include "resources/binary_data.h"
#include "vexil/vexil_context.h"
#include "vexil/vexil_renderer_backend.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <d3d9.h>
#undef DrawText  // the framework's, not USER32's

#include "tests/support/case_checks.h"

namespace {

// ---------------------------------------------------------------------------
// The back buffer of the last presented frame.

struct Capture {
  int width = 0, height = 0;
  std::vector<u32> pixels;  // X8R8G8B8 rows, top first
  int frames = 0;           // frames that reached Present
};
// Shared by the present hook, which fills it, and the pixel checks, which read it after a frame.
// It keeps the last picture that was copied successfully, so a frame that is not presented leaves
// the previous one in place.
Capture captured;

// Counts the frame before anything can fail, so captured.frames tells how many times Present was
// reached even if the copy did not work. GetBackBuffer adds a reference to the surface; without
// the Release at the end, a later device reset would fail.
void ReadBackBuffer(IDirect3DDevice9* device, void*) {
  captured.frames++;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return;
  D3DSURFACE_DESC desc;
  back->GetDesc(&desc);
  IDirect3DSurface9* copy = nullptr;
  // GetRenderTargetData copies only into a system-memory surface of the same size and format, so
  // the copy is created from the back buffer's own description.
  if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                    nullptr)) &&
      SUCCEEDED(device->GetRenderTargetData(back, copy))) {
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      captured.width = (int)desc.Width;
      captured.height = (int)desc.Height;
      captured.pixels.resize((size_t)desc.Width * desc.Height);
      // Rows are copied one by one because Pitch may be larger than width * 4. The packed result
      // lets At index with y * width + x.
      for (UINT y = 0; y < desc.Height; y++)
        memcpy(&captured.pixels[(size_t)y * desc.Width], (const u8*)locked.pBits + (size_t)y * locked.Pitch,
               desc.Width * 4);
      copy->UnlockRect();
    }
  }
  if (copy) copy->Release();
  back->Release();
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Outside the picture the result is {-1, -1, -1}, which equals no real colour, so comparing such a
// point with an expected colour fails instead of reading past the vector. Inside, 0x00FF0000
// becomes {255, 0, 0}.
Rgb At(int x, int y) {
  if (x < 0 || y < 0 || x >= captured.width || y >= captured.height) return {-1, -1, -1};
  u32 p = captured.pixels[(size_t)y * captured.width + x];
  return {(int)((p >> 16) & 255), (int)((p >> 8) & 255), (int)(p & 255)};
}
void Print(const char* what, int x, int y) {
  Rgb c = At(x, y);
  printf("  (%s at %d,%d: %d,%d,%d)\n", what, x, y, c.r, c.g, c.b);
}
// The colour is taken as variadic arguments because the commas of a braced {r, g, b} would
// otherwise split it into several macro arguments. On a mismatch the coordinates are printed as
// written in the source, followed by their values and the colour found.
#define CHECK_PIXEL(x, y, ...)                    \
  do {                                            \
    Rgb expected_ = __VA_ARGS__;                  \
    CHECK(At(x, y) == expected_);                 \
    if (!(At(x, y) == expected_)) Print(#x "," #y, x, y); \
  } while (0)

const Rgb kBlack = {0, 0, 0}, kWhite = {255, 255, 255}, kRed = {255, 0, 0}, kBlue = {0, 0, 255},
          kGreen = {0, 255, 0};

// ---------------------------------------------------------------------------
// A host window with the editor's child window, and a context drawing into it.

const int kWidth = 320, kHeight = 200;

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcW(window, message, w, l);
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// The x87 control word holds the precision and rounding modes. Direct3D 9 switches the thread to
// single precision when it creates a device unless D3DCREATE_FPU_PRESERVE is given, and that would
// change the arithmetic of the host program.
u16 X87ControlWord() {
  u16 word = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
  return word;
}

// Owns both windows, the context and the font. The renderer is given pointers to font, so font has
// to outlive Shutdown; it does, because members are destroyed after the destructor's body has run.
struct Scene {
  HWND host = nullptr, child = nullptr;
  VexilContext* ctx = new VexilContext();
  Vexil::UserFont font{};
  u16 fpuBefore = 0, fpuAfter = 0;

  Scene() {
    // The popup has no frame, so the 320 x 200 child placed at 20,20 in a 360 x 240 host leaves a
    // margin of 20 pixels on every side.
    host = CreateWindowExW(0, L"CorvaneD3D9Test", L"host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth + 40, kHeight + 40,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    child = CreateWindowExW(0, L"CorvaneD3D9Test", L"editor", WS_CHILD | WS_VISIBLE, 20, 20, kWidth, kHeight, host,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    Pump();
    ctx->io.displayWidth = kWidth;
    ctx->io.displayHeight = kHeight;
    ctx->io.displayScale = 1.0f;
    ctx->io.mousePos = HMM_Vec2(-1, -1);
    ctx->renderer.window = child;
    ctx->renderer.fontStack.Push(&font);
    // The two readings enclose nothing but Init, so a difference between them can come from no
    // other step of the setup.
    fpuBefore = X87ControlWord();
    ctx->renderer.Init();
    fpuAfter = X87ControlWord();
    Vexil::UserFontConfig request;
    request.font = &font;
    request.name = "regular";
    request.size = 24.0f;
    request.data = binary_data::MontserratRegular_ttf;
    request.dataSize = binary_data::MontserratRegular_ttfSize;
    ctx->renderer.SetNewFonts(&request, 1);
  }
  // The renderer shuts down while its window still exists and before the context that contains it
  // is deleted. Destroying the host destroys the child with it, and the last Pump clears messages
  // still queued for the thread.
  ~Scene() {
    ctx->renderer.Shutdown();
    delete ctx;
    DestroyWindow(host);
    Pump();
  }
  Vexil::ImDrawList* list() { return ctx->renderer.backend; }
  VexilD3D9Fields& d3d() { return ctx->renderer.backend->d3d9; }

  // One framework frame; draw records into the application window.
  void Frame(const std::function<void(Vexil::GraphicsBuffer*)>& draw) {
    Pump();
    Vexil::Begin(ctx);
    draw(ctx->currentBuffer);
    Vexil::End(ctx);
  }
  // Sets an opaque colour; a case that needs transparency writes renderer.colour itself.
  void Colour(u8 r, u8 g, u8 b) { ctx->renderer.colour = Vexil::Colour{r, g, b, 255}; }
  // The window gets its new size first, then the context and the renderer are told the same
  // numbers. The renderer's list stays marked as resized until a later frame has dealt with it, so
  // a case must draw a frame before it looks at pixels of the new size.
  void Resize(int width, int height) {
    SetWindowPos(child, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    ctx->io.displayWidth = (f32)width;
    ctx->io.displayHeight = (f32)height;
    ctx->renderer.ResizeWindow((f32)width, (f32)height, 1.0f);
  }
};

// Lit pixels (any channel above 128) in a box.
int LitPixels(int x0, int y0, int x1, int y1) {
  // The right and bottom edges of the box are exclusive, and points outside the picture count as
  // dark.
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      Rgb c = At(x, y);
      n += c.r > 128 || c.g > 128 || c.b > 128;
    }
  return n;
}

// ---------------------------------------------------------------------------
// Cases

void DeviceKeepsTheFpuAndDraws() {
  Scene s;
  CHECK(s.d3d().device != nullptr);
  CHECK(s.fpuBefore == s.fpuAfter);
  if (s.fpuBefore != s.fpuAfter) printf("  (x87 control word %04x became %04x)\n", s.fpuBefore, s.fpuAfter);
  s.Frame([&](Vexil::GraphicsBuffer* b) {
    s.Colour(255, 0, 0);
    b->FillRect(TB::Rect{0, 0, 40, 40});
  });
  CHECK(captured.width == kWidth && captured.height == kHeight);
  CHECK_PIXEL(20, 20, kRed);
  // Outside the 40 x 40 square, so this shows the background was cleared to black.
  CHECK_PIXEL(60, 60, kBlack);
}

void ColoursKeepRedAndBlueApart() {
  Scene s;
  s.Frame([&](Vexil::GraphicsBuffer* b) {
    s.Colour(255, 0, 0);
    b->FillRect(TB::Rect{0, 0, 50, 50});
    s.Colour(0, 0, 255);
    b->FillRect(TB::Rect{50, 0, 50, 50});
    s.Colour(0, 255, 0);
    b->FillRect(TB::Rect{100, 0, 50, 50});
    s.ctx->renderer.colour = Vexil::Colour{255, 255, 255, 128};  // half over black
    b->FillRect(TB::Rect{150, 0, 50, 50});
  });
  CHECK_PIXEL(25, 25, kRed);
  CHECK_PIXEL(75, 25, kBlue);
  CHECK_PIXEL(125, 25, kGreen);
  // White at alpha 128 over black gives 255 * 128 / 255 = 128; the range allows two steps of
  // rounding either way. Equal channels show that blending adds no tint.
  Rgb half = At(175, 25);
  CHECK(half.r >= 126 && half.r <= 130 && half.r == half.g && half.g == half.b);
}

void OnePixelStrokesAreCrisp() {
  Scene s;
  s.Frame([&](Vexil::GraphicsBuffer* b) {
    s.Colour(255, 255, 255);
    b->StrokeRect(TB::Rect{50, 40, 60, 30});
    b->StrokeLine(150, 100, 250, 100);  // anti-aliased: its fringe lies between pixel centres
    b->StrokeLine(150, 120, 150, 180);
  });
  // The anti-aliased strokes: one full row and one full column, no lit neighbours.
  CHECK_PIXEL(200, 100, kWhite);
  CHECK(At(200, 99).r < 16 && At(200, 101).r < 16);
  if (!(At(200, 99).r < 16 && At(200, 101).r < 16)) Print("above and below", 200, 99), Print("", 200, 101);
  CHECK_PIXEL(150, 150, kWhite);
  CHECK(At(149, 150).r < 16 && At(151, 150).r < 16);
  // Each edge is one column or row of full white with black on both sides.
  int left = -1;
  // Row 55 crosses the left edge halfway down the rectangle (y 40 to 70), away from its corners.
  // The scan covers five pixels on both sides of x = 50.
  for (int x = 45; x < 56; x++)
    if (At(x, 55) == kWhite) {
      CHECK(left < 0);  // only one white column
      left = x;
    }
  // The edge may fall one pixel to either side of the coordinate. If no white column was found,
  // left is still -1 and this fails.
  CHECK(left >= 49 && left <= 51);
  CHECK(At(left - 1, 55) == kBlack && At(left + 1, 55) == kBlack);
  int top = -1;
  for (int y = 35; y < 46; y++)
    if (At(80, y) == kWhite) {
      CHECK(top < 0);
      top = y;
    }
  CHECK(top >= 39 && top <= 41);
  CHECK(At(80, top - 1) == kBlack && At(80, top + 1) == kBlack);
  CHECK_PIXEL(80, 55, kBlack);  // not filled
}

void ScissorIsTruncatedClampedAndSkippedWhenEmpty() {
  Scene s;
  s.Frame([&](Vexil::GraphicsBuffer* b) {
    s.Colour(0, 255, 0);
    // Truncation gives 10, 20, 110, 60 with right and bottom exclusive, so 109,59 is the last
    // green pixel while 110,30 and 30,60 stay black. Rounding to nearest would start at column 11
    // and lose 10,20.
    b->PushScissor(TB::Rect{10.7f, 20.2f, 100.2f, 40.3f});  // clip (10.7, 20.2, 110.9, 60.5)
    b->FillRect(TB::Rect{0, 0, (f32)kWidth, (f32)kHeight});
    s.Colour(0, 0, 255);
    // The blue corner lies wholly outside the green clip that is still pushed, so the expected
    // pixels also require a new scissor to replace the one below it, not intersect with it.
    b->PushScissor(TB::Rect{300, 150, 1e30f, 1e30f});  // past the back buffer: clamped
    b->FillRect(TB::Rect{0, 0, (f32)kWidth, (f32)kHeight});
    s.Colour(255, 0, 0);
    // 200 to 200.4 truncates to 200 to 200, a width of zero. If it were drawn anyway, the red fill
    // could show at 200,50, which the table expects to be black.
    b->PushScissor(TB::Rect{200, 20, 0.4f, 100});  // empty after truncation: skipped
    b->FillRect(TB::Rect{0, 0, (f32)kWidth, (f32)kHeight});
    b->PushScissor(TB::Rect{-1e30f, -1e30f, 5e29f, 5e29f});  // all outside: skipped
    b->FillRect(TB::Rect{0, 0, (f32)kWidth, (f32)kHeight});
  });
  const struct {
    int x, y;
    Rgb colour;
  } cases[] = {
      {10, 20, kGreen}, {9, 30, kBlack},  {109, 59, kGreen}, {110, 30, kBlack},
      {30, 19, kBlack}, {30, 60, kBlack}, {319, 199, kBlue}, {300, 150, kBlue},
      {299, 170, kBlack}, {200, 50, kBlack}, {0, 0, kBlack},
  };
  for (const auto& c : cases) CHECK_PIXEL(c.x, c.y, c.colour);
}

void FramesPast64KVerticesUseTheVertexOffset() {
  Scene s;
  bool offsetUsed = false;
  s.Frame([&](Vexil::GraphicsBuffer* b) {
    s.Colour(255, 0, 0);
    // At four or more vertices a rectangle, this makes at least 68000, beyond the 65536 that a
    // 16-bit index can reach. The green rectangle comes last, so its vertices lie past that limit;
    // with the offset ignored, its indices would pick up early red vertices and 220,120 would stay
    // black.
    for (int i = 0; i < 17000; i++) b->FillRect(TB::Rect{2, 2, 4, 4});
    s.Colour(0, 255, 0);
    b->FillRect(TB::Rect{200, 100, 40, 40});
  });
  for (const ImDrawCmd& cmd : s.list()->CmdBuffer) offsetUsed |= cmd.VtxOffset > 0;
  CHECK(s.list()->VtxBuffer.Size > 65536);
  CHECK(offsetUsed);
  CHECK_PIXEL(220, 120, kGreen);
  CHECK_PIXEL(4, 4, kRed);
}

void BuffersGrowWithHeadroomAndAreReused() {
  Scene s;
  // Each rectangle needs at least four vertices, so n sets the size of the frame. The column wraps
  // at 300 to stay inside the window.
  auto rects = [&](int n) {
    s.Frame([&](Vexil::GraphicsBuffer* b) {
      s.Colour(255, 255, 255);
      for (int i = 0; i < n; i++) b->FillRect(TB::Rect{(f32)(i % 300), 10, 1, 1});
    });
  };
  rects(25);
  const int small = s.list()->VtxBuffer.Size, smallIndices = s.list()->IdxBuffer.Size;
  CHECK(small >= 100 && small < 200);
  // Capacity is what the frame needed plus a fixed reserve: 5000 vertices and 10000 indices.
  CHECK(s.d3d().vertexCapacity == small + 5000);
  CHECK(s.d3d().indexCapacity == smallIndices + 10000);
  rects(1500);  // 6000 vertices and more
  const int big = s.list()->VtxBuffer.Size;
  // Makes sure the second frame really exceeded the first capacity: small is below 200, so the
  // limit is under 5200, and 1500 rectangles need at least 6000 vertices.
  CHECK(big > small + 5000);
  CHECK(s.d3d().vertexCapacity == big + 5000);
  IDirect3DVertexBuffer9* grown = s.d3d().vertexBuffer;
  D3DVERTEXBUFFER_DESC desc;
  grown->GetDesc(&desc);
  // A vertex takes 24 bytes, so a frame of 6100 vertices would ask for (6100 + 5000) * 24 = 266400
  // bytes.
  CHECK(desc.Size == (UINT)(big + 5000) * 24);
  // 250 more rectangles add about 1000 vertices, well within the reserve of 5000, so neither the
  // capacity nor the buffer pointer may change.
  rects(1750);  // more again, within the headroom: the same buffer
  CHECK(s.list()->VtxBuffer.Size > big);
  CHECK(s.d3d().vertexCapacity == big + 5000);
  CHECK(s.d3d().vertexBuffer == grown);
  CHECK_PIXEL(100, 10, kWhite);
}

void TextDrawsGlyphsAndWaitsForTheTexture() {
  Scene s;
  // With hideTexture the texture is taken away after the frame has begun, so that frame's text has
  // to be recorded without one. The reference moves to taken and is released once the frame has
  // ended.
  auto text = [&](bool hideTexture) {
    IDirect3DTexture9* taken = nullptr;
    s.Frame([&](Vexil::GraphicsBuffer* b) {
      if (hideTexture) {  // as after a failed texture creation
        taken = s.d3d().fontTexture;
        s.d3d().fontTexture = nullptr;
        s.list()->atlas.TexID = nullptr;
      }
      s.Colour(255, 255, 255);
      b->DrawText(TB::Rect{10, 10, 200, 40}, "Wmmm", 4);
      b->FillRect(TB::Rect{250, 10, 20, 20});
    });
    if (taken) taken->Release();  // the frame's commands still held it
  };
  text(false);
  CHECK(s.d3d().fontTexture != nullptr);
  int lit = LitPixels(10, 10, 110, 45);
  // Glyphs, not solid boxes: lit strokes with dark space between them.
  CHECK(lit > 150 && lit < 2000);
  if (!(lit > 150 && lit < 2000)) printf("  (%d lit pixels)\n", lit);
  text(true);
  CHECK(LitPixels(0, 0, 240, 60) == 0);  // no text, and no boxes in its place
  CHECK_PIXEL(260, 20, kWhite);           // the rest of the frame draws
  text(false);                            // the texture is made again
  CHECK(s.d3d().fontTexture != nullptr);
  // The same number of lit pixels as before shows that the recreated texture holds the same
  // glyphs.
  CHECK(LitPixels(10, 10, 110, 45) == lit);
}

void ResizeResetsTheDeviceAndRebuildsTheFontTexture() {
  Scene s;
  // The text is placed from the bottom right corner: at 480 x 300 it starts at 360,260, beyond the
  // old 320 x 200 area, so a back buffer of the old size could not show it.
  auto frame = [&](int w, int h) {
    s.Frame([&](Vexil::GraphicsBuffer* b) {
      s.Colour(0, 0, 255);
      b->FillRect(TB::Rect{0, 0, (f32)w, (f32)h});
      s.Colour(255, 255, 255);
      b->DrawText(TB::Rect{(f32)w - 120, (f32)h - 40, 100, 30}, "Wmm", 3);
    });
  };
  frame(kWidth, kHeight);
  CHECK(captured.width == kWidth);
  s.Resize(480, 300);
  CHECK(s.list()->resized);
  frame(480, 300);
  CHECK(!s.list()->resized);
  CHECK(captured.width == 480 && captured.height == 300);
  CHECK_PIXEL(470, 5, kBlue);
  CHECK(s.d3d().fontTexture != nullptr);
  CHECK(LitPixels(360, 260, 460, 290) > 100);  // text after the reset

  // A reset that cannot run (a default-pool resource is still alive) leaves
  // the frame undrawn and is tried again at every frame until it succeeds.
  IDirect3DTexture9* blocker = nullptr;
  // Direct3D 9 refuses to reset a device while a D3DPOOL_DEFAULT resource exists, so holding this
  // small texture makes the reset fail on demand.
  CHECK(SUCCEEDED(s.d3d().device->CreateTexture(16, 16, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &blocker,
                                                nullptr)));
  s.Resize(400, 250);
  // The count is taken before two blocked frames. As the hook counts every frame that reaches
  // Present, an unchanged count proves that neither was presented.
  const int drawn = captured.frames;
  frame(400, 250);
  frame(400, 250);
  CHECK(captured.frames == drawn);
  CHECK(s.d3d().needsReset);
  // With the texture gone the next frame can reset the device, and exactly one more frame is
  // presented, without another Resize.
  if (blocker) blocker->Release();
  frame(400, 250);
  CHECK(captured.frames == drawn + 1);
  CHECK(!s.d3d().needsReset);
  CHECK(captured.width == 400 && captured.height == 250);
  CHECK_PIXEL(390, 5, kBlue);
  CHECK(LitPixels(280, 210, 380, 240) > 100);
}

void WheelNotchesScrollByTheWindowsStep() {
  VexilContext* ctx = new VexilContext();  // no renderer needed
  ctx->io.displayWidth = 800;
  ctx->io.displayHeight = 600;
  // Inside the 100 x 100 window, so that the wheel acts on it.
  ctx->io.mousePos = HMM_Vec2(20, 20);
  auto frame = [&] {
    Vexil::Begin(ctx);
    Vexil::BeginWindow(ctx, 1u, TB::Rect{0, 0, 100, 100}, 0);
    // Content 300 high in a window 100 high gives the window something to scroll.
    TB::Rect r{0, 0, 50, 300};
    Vexil::RegisterAndConvertRect(ctx, &r);
    Vexil::EndWindow(ctx);
    Vexil::End(ctx);
  };
  frame();
  frame();
  // Looked up after the first frames because the window is created by being begun in a frame.
  VexilWindow* window = Vexil::GetWindowFromID(ctx, 1);
  // Scroll carries over from step to step, so their order matters. A notch is 38.4: two down give
  // 76.8, one up gives 38.4, ten down would give 422.4 but stop at the end, 208, three up give 208
  // - 115.2 = 92.8, and a huge turn up stops at 0.
  const struct {
    f32 wheel, scroll;
  } steps[] = {{-2, 76.8f}, {1, 38.4f}, {-10, 208}, {3, 92.8f}, {1e9f, 0}};
  for (const auto& s : steps) {
    ctx->io.mouseWheel = s.wheel;
    frame();
    f32 d = window->scroll.Y - s.scroll;
    CHECK(d > -0.01f && d < 0.01f);
    if (!(d > -0.01f && d < 0.01f)) printf("  (wheel %g: scroll %g)\n", s.wheel, window->scroll.Y);
  }
  delete ctx;
}

}  // namespace

int main() {
  // Without buffering, the lines printed before a crash still come out.
  setvbuf(stdout, nullptr, _IONBF, 0);
  WNDCLASSW plain = {};
  plain.lpfnWndProc = PlainProc;
  plain.hInstance = GetModuleHandleW(nullptr);
  plain.lpszClassName = L"CorvaneD3D9Test";
  plain.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&plain);
  // Installed before any case runs, since the pixel checks depend on it to fill captured.
  vexilD3D9BeforePresent = ReadBackBuffer;
  const CheckedCase cases[] = {
      {"DeviceKeepsTheFpuAndDraws", DeviceKeepsTheFpuAndDraws},
      {"ColoursKeepRedAndBlueApart", ColoursKeepRedAndBlueApart},
      {"OnePixelStrokesAreCrisp", OnePixelStrokesAreCrisp},
      {"ScissorIsTruncatedClampedAndSkippedWhenEmpty", ScissorIsTruncatedClampedAndSkippedWhenEmpty},
      {"FramesPast64KVerticesUseTheVertexOffset", FramesPast64KVerticesUseTheVertexOffset},
      {"BuffersGrowWithHeadroomAndAreReused", BuffersGrowWithHeadroomAndAreReused},
      {"TextDrawsGlyphsAndWaitsForTheTexture", TextDrawsGlyphsAndWaitsForTheTexture},
      {"ResizeResetsTheDeviceAndRebuildsTheFontTexture", ResizeResetsTheDeviceAndRebuildsTheFontTexture},
      {"WheelNotchesScrollByTheWindowsStep", WheelNotchesScrollByTheWindowsStep},
  };
  // The last argument empties captured, including its frame count, so that a case need not start
  // from the picture of an earlier one.
  return RunCheckedCases(cases, nullptr, [] { captured = Capture(); });
}
