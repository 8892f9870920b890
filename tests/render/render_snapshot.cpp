// Draws one frame of vector shapes and text through the OpenGL backend into
// Mesa's off-screen context and writes it as a PNG: a picture of what the
// renderer makes. Usage: corvane_render_snapshot <out.png> [display scale]
#include <GL/osmesa.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "resources/binary_data.h"
#include "vexil/vexil_graphics_buffer.h"
#include "vexil/vexil_renderer.h"

using namespace Vexil;

// Records a fixed 800 by 412 scene, which main turns into a PNG. main first makes the OSMesa
// context current on its own pixel array, since the renderer's OpenGL calls need one, and queues
// three fonts before StartFrame. Draw then only fills the buffer: colour, line width and font are
// set on the renderer before each call, and a single FlushBuffer turns the records into geometry
// for EndFrame to finish. The pixels are read only after glFinish.
static void Draw(Renderer& r, GraphicsBuffer& b, UserFont* fonts) {
  r.colour = Colour{48, 61, 70, 255};
  b.FillRect(TB::Rect{0, 0, 800, 412});
  r.colour = Colour{0, 0, 0, 140};
  b.FillDropShadow(TB::Rect{40, 40, 340, 150}, 8, 14);
  r.colour = Colour{229, 229, 229, 255};
  b.FillRect(TB::Rect{40, 40, 340, 150}, 8);
  r.fontStack.Push(&fonts[2]);
  r.colour = Colour{48, 61, 70, 255};
  b.DrawText(TB::Rect{60, 55, 300, 50}, "Corvane", 0);
  // Popping uncovers fonts[1], which main pushed before the frame, so the next line of text is in
  // the regular face.
  r.fontStack.size--;
  b.DrawText(TB::Rect{60, 120, 300, 20}, "C3 Major 7  |  Harmony channel 1", 0);
  r.fontStack.Push(&fonts[0]);
  b.DrawText(TB::Rect{60, 150, 300, 20}, "TALLOWBROOK", 0);
  r.fontStack.size--;
  r.colour = Colour{255, 255, 255, 255};
  r.lineWidth = 1.0f;
  b.StrokeRect(TB::Rect{420, 40, 160, 60});
  r.lineWidth = 2.0f;
  b.StrokeRect(TB::Rect{600, 40, 160, 60}, 8);
  b.StrokeEllipse(TB::Rect{420, 130, 60, 60});
  b.FillEllipse(TB::Rect{500, 130, 60, 60});
  b.StrokeArc(HMM_Vec2(620, 190), 30, 3.14159f, 6.28318f);
  b.FillTriangle(680, 190, 760, 190, 720, 130);
  b.FillGradientRect(TB::Rect{40, 230, 340, 140}, HMM_Vec2(0, 0), HMM_Vec2(0, 1), Colour{78, 160, 230, 255},
                     Colour{20, 30, 60, 255}, 0);
  b.PushScissor(TB::Rect{420, 230, 340, 70});
  r.colour = Colour{250, 200, 40, 255};
  // The flush draws a circle of the rect's width: radius 170 around (590, 300). The scissor covers
  // y 230 to 300, so the visible part ends at the centre line.
  b.FillEllipse(TB::Rect{420, 230, 340, 140});  // cut by the scissor
  b.ResetScissor();
  r.colour = Colour{255, 255, 255, 255};
  r.lineWidth = 1.5f;
  b.StrokeLine(420, 330, 760, 370);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s <out.png> [display scale]\n", argv[0]);
    return 2;
  }
  const float scale = argc > 2 ? (float)atof(argv[2]) : 1.0f;
  // Written as a negated range so that NaN is refused too; atof gives 0 for text that is no
  // number, which also fails.
  if (!(scale >= 1.0f && scale <= 4.0f)) {
    fprintf(stderr, "display scale must be 1 to 4\n");
    return 2;
  }
  const float width = 800, height = 412;
  // The cast cuts fractions off: scale 1.1 gives 453 rows from 453.2.
  const int w = (int)(width * scale), h = (int)(height * scale);
  std::vector<unsigned char> pixels((size_t)w * h * 4);
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
  // The context renders straight into pixels, so the array must keep its size and stay alive until
  // the context is destroyed.
  if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, w, h)) {
    fprintf(stderr, "no off-screen OpenGL context\n");
    return 1;
  }
  Renderer renderer;
  GraphicsBuffer buffer;
  buffer.renderer = &renderer;
  buffer.recording = true;
  UserFont fonts[3] = {};
  UserFontConfig requests[3];
  const struct {
    const unsigned char* data;
    int size;
    float points;
  } faces[3] = {{binary_data::MontserratBlack_ttf, binary_data::MontserratBlack_ttfSize, 10.833333f},
                {binary_data::MontserratRegular_ttf, binary_data::MontserratRegular_ttfSize, 15.000001f},
                {binary_data::TextMeOneRegular_ttf, binary_data::TextMeOneRegular_ttfSize, 40.0f}};
  for (int i = 0; i < 3; i++) {
    requests[i].font = &fonts[i];
    requests[i].size = faces[i].points;
    requests[i].data = faces[i].data;
    requests[i].dataSize = faces[i].size;
  }
  renderer.Init();
  renderer.SetNewFonts(requests, 3);
  renderer.fontStack.Push(&fonts[1]);
  renderer.StartFrame(width, height, scale);
  Draw(renderer, buffer, fonts);
  renderer.FlushBuffer(&buffer);
  renderer.EndFrame();
  glFinish();

  std::vector<unsigned char> rows((size_t)w * h * 4);  // OpenGL's rows run bottom-up
  // Output row 0 takes the last rendered row, h - 1.
  for (int y = 0; y < h; y++) memcpy(&rows[(size_t)y * w * 4], &pixels[(size_t)(h - 1 - y) * w * 4], (size_t)w * 4);
  const int written = stbi_write_png(argv[1], w, h, 4, rows.data(), w * 4);
  // Shutdown comes before the context goes, while OpenGL calls still have a current context; the
  // write result is checked after both, so a failed write cleans up as well.
  renderer.Shutdown();
  OSMesaDestroyContext(context);
  if (!written) {
    fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  printf("%s: %d x %d pixels, display scale %g, %d fonts built\n", argv[1], w, h, scale, fonts[0].valid + fonts[1].valid + fonts[2].valid);
  return 0;
}
