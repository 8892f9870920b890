/*
 * Turns what a test's frames leave behind into things it can compare or look at: pixels as a PNG,
 * host calls as strings, a colour as hex. The stb writer's function bodies are compiled here, so
 * defining its macro in another linked source would duplicate them.
 */
#include "tests/editor/editor_fixture.h"

#include <stdio.h>

#include <ostream>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

bool EditorFixture::SavePng(const std::string& path) const {
  // RGB, top row first (OpenGL's rows run bottom-up); the window is opaque.
  std::vector<unsigned char> rgb((size_t)pixelWidth * pixelHeight * 3);
  for (i32 y = 0; y < pixelHeight; ++y)
    for (i32 x = 0; x < pixelWidth; ++x) {
      // Pixel does the row flip, so y = 0 reads the buffer's last row.
      const Vexil::Colour c = Pixel(x, y);
      unsigned char* out = &rgb[((size_t)y * pixelWidth + x) * 3];
      out[0] = c.r, out[1] = c.g, out[2] = c.b;
    }
  return stbi_write_png(path.c_str(), pixelWidth, pixelHeight, 3, rgb.data(), pixelWidth * 3) != 0;
}

std::vector<std::string> EditorFixture::ParameterCalls() {
  std::vector<std::string> out;
  char text[64];
  for (const FakeHost::Call& c : FakeHost::Calls()) {
    switch (c.kind) {
      case FakeHost::CallKind::BeginParameterEdit: snprintf(text, sizeof text, "begin %d", c.index); break;
      case FakeHost::CallKind::EndParameterEdit: snprintf(text, sizeof text, "end %d", c.index); break;
      case FakeHost::CallKind::ParameterChanged:
        // Four significant digits: 2/3 reads 0.6667 and 1 reads 1.
        snprintf(text, sizeof text, "change %d %.4g", c.index, c.normalised);
        break;
      // Other host calls are skipped, so expected lists hold parameter edits only.
      default: continue;
    }
    out.push_back(text);
  }
  return out;
}

f32 EditorFixture::BypassX() const {
  // The running x of the top bar after the four buttons.
  const f32 u = Unit(), spacing = Size(VexilStyleSize::CvnTopSectionSpacingX);
  // The widths sum to 48.5 units, with one spacing after each button: unit 10 and spacing 5 give
  // 485 + 20 = 505.
  const f32 x = Pad() + Size(VexilStyleSize::CvnTopSectionTitleWidth) + (8.0f + 16.5f + 13.0f + 11.0f) * u + 4.0f * spacing;
  return x + Size(VexilStyleSize::CvnTopSectionBypassX) + Size(VexilStyleSize::OnOffWidth) / 2.0f;
}

std::ostream& Vexil::operator<<(std::ostream& os, const Vexil::Colour& c) {
  char text[16];
  snprintf(text, sizeof text, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return os << text;
}
