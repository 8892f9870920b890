#pragma once
// Whole GUI frames driven with synthetic input and no display, with a style
// record and, for tests that measure text, a real font built from the
// embedded Montserrat (no graphics context is needed to build the atlas).
#include <string.h>

#include <string>

#include "resources/binary_data.h"
#include "tests/support/vexil_frame_fixture.h"
#include "vexil/vexil_renderer_backend.h"
#include "vexil/vexil_style.h"
#include "vexil/vexil_widgets.h"

struct WidgetFixture : VexilFrameFixture {
  VexilStyle style{};
  Vexil::UserFont font{};

  void SetUp() override {
    VexilFrameFixture::SetUp();
    ctx->io.windowActive = true;
    for (int k = 0; k < VexilKey::Count; ++k) ctx->io.keyMap[k] = 100 + k;
    style.context = ctx;
    style.textPaddingX = style.textPaddingY = -1;
    style.Resize(400, 300);
    // The window under the mouse is picked from the previous frame's windows:
    // one frame first, so that the first test frame already has them.
    Frame();
  }

  // Builds Montserrat at `size` pixels and makes it the current font.
  void UseFont(f32 size = 20.0f) {
    Vexil::RendererCreateBackend(&ctx->renderer)->displayScale = 1.0f;
    Vexil::UserFontConfig request;
    request.font = &font;
    request.name = "Montserrat";
    request.size = size;
    request.data = binary_data::MontserratRegular_ttf;
    request.dataSize = binary_data::MontserratRegular_ttfSize;
    ctx->renderer.SetNewFonts(&request, 1);
    Vexil::RendererBuildPendingFonts(&ctx->renderer);
    ASSERT_TRUE(font.valid && font.font) << "the embedded font did not build";
    ctx->renderer.fontStack.Push(&font);
  }
  f32 Width(const char* text) { return ctx->renderer.GetStringWidth(&font, text, text + strlen(text)); }

  void Left(bool down) { ctx->io.mouseDown[0] = down; }
  // The key goes down in the next frame only (End clears keysPressed).
  void Press(int key) { ctx->io.keysPressed[ctx->io.keyMap[key]] = true; }
  // Queues UTF-16 units as the platform's typed characters of the next frame.
  void Type(const std::u16string& units) {
    ASSERT_LT(units.size(), 16u);
    for (size_t i = 0; i < 16; ++i) ctx->io.typedChars[i] = i < units.size() ? units[i] : 0;
  }
};
