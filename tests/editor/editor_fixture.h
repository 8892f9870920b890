#pragma once
// Whole editor frames through the platform callbacks, as a platform layer
// drives them: a Plugin with its instance, a recording fake host, the OpenGL
// backend drawing into Mesa's off-screen context, input set on the Platform
// record, pixels read back. Shared by the editor tests.
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/corvane.h"
#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "platform/platform.h"
#include "tests/editor/fake_clipboard.h"
#include "tests/support/fake_platform_prefs.h"
#include "tests/support/fake_plugin_host.h"
#include "vexil/vexil_context.h"

struct EditorFixture : ::testing::Test {
  Plugin* plugin = nullptr;
  Corvane* instance = nullptr;
  Platform* platform = nullptr;
  OSMesaContext mesa = nullptr;
  std::vector<unsigned char> pixels;  // the off-screen frame, bottom row first
  i32 pixelWidth = 0, pixelHeight = 0;
  bool open = false;
  std::string prefsRoot;  // this test's preferences folder

  // Platform key codes of the 20 key-map slots.
  static i32 KeyCode(i32 slot) { return 300 + slot; }
  static constexpr i64 kStartMs = 5000000;
  static constexpr i64 kFrameMs = 16;

  void SetUp() override {
    FakeHost::Reset();
    FakeClipboard::Reset();
    // A preferences folder of this test's own: no configuration file written
    // by an earlier test is read.
    static int testNumber = 0;
    prefsRoot = FakePrefs::TemporaryRoot() + "editor-" + std::to_string(++testNumber) + "/";
    std::filesystem::create_directories(prefsRoot);
    FakePrefs::SetRoot(prefsRoot);
    plugin = PluginCallback_Create();
    ASSERT_NE(plugin, nullptr);
    platform = &plugin->platform;
    platform->owner = plugin;
    PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
    instance = plugin->instance;
    ASSERT_NE(instance, nullptr);
    plugin->active = 1;
    platform->displayScale = 1.0f;
    platform->windowActive = 1;
    platform->mouseX = platform->mouseY = -1;
    platform->frameTimeMs = kStartMs;
    for (i32 i = 0; i < PlatformKeyMapSize; ++i) platform->keyMap[i] = KeyCode(i);
    FakeHost::Reset();  // the instance's creation asked the host who it is
  }

  void TearDown() override {
    if (open) Close();
    if (plugin) {
      PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
      PluginCallback_Destroy(plugin);
    }
    if (mesa) OSMesaDestroyContext(mesa);
    FakePrefs::SetRoot("");
  }

  // An off-screen drawing context of the window's size, made current.
  void MakeDrawingContext() {
    pixelWidth = (i32)(platform->width * platform->displayScale);
    pixelHeight = (i32)(platform->height * platform->displayScale);
    pixels.assign((size_t)pixelWidth * pixelHeight * 4, 0);
    if (!mesa) mesa = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    ASSERT_NE(mesa, nullptr);
    ASSERT_TRUE(OSMesaMakeCurrent(mesa, pixels.data(), GL_UNSIGNED_BYTE, pixelWidth, pixelHeight));
  }

  // The window opens (message 0) with a drawing context of its size.
  void Open() {
    MakeDrawingContext();
    EXPECT_EQ(PlatformCallback_MessageProc(platform, PlatformMessage_WindowOpened), 1);
    open = true;
  }
  // The window closes (message 1).
  void Close() {
    EXPECT_EQ(PlatformCallback_MessageProc(platform, PlatformMessage_WindowClosing), 1);
    open = false;
  }

  // While set, Frame() and the input helpers run this in place of the editor
  // (ControlFrame below): for testing one control with the same helpers.
  std::function<void()> controlBody;

  // Draws n frames, kFrameMs apart; per-frame input is consumed after each.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (controlBody) {
        ControlFrame(controlBody);
        continue;
      }
      platform->frameTimeMs += kFrameMs;
      platform->deltaTime = kFrameMs / 1000.0f;
      PlatformCallback_RenderFrame(platform);
      glFinish();
      ConsumeFrameInput();
    }
  }
  // One frame of the GUI context with body in place of the editor's window,
  // the input taken as the frame entry takes it: for testing one control.
  // The editor must have drawn a frame first (the set-up).
  template <class Body>
  void ControlFrame(Body&& body) {
    VexilContext* ctx = &instance->gui;
    platform->frameTimeMs += kFrameMs;
    CopyPlatformInput(platform, &ctx->io);
    ctx->nowMs += kFrameMs;
    Vexil::Begin(ctx);
    Vexil::BeginWindow(ctx, TB::Rect{0, 0, (f32)platform->width, (f32)platform->height}, "ControlWnd", 0);
    body();
    Vexil::EndWindow(ctx);
    Vexil::End(ctx);
    glFinish();
    ConsumeFrameInput();
  }
  void ConsumeFrameInput() {
    for (i32& k : platform->keysPressed) k = 0;
    for (i32& c : platform->typedChars) c = 0;
    platform->doubleClick = 0;
    platform->mouseWheel = 0;
  }

  // Lets time pass without a frame.
  void Wait(i64 ms) { platform->frameTimeMs += ms; }

  void MouseAt(f32 x, f32 y) {
    platform->mouseX = (i32)x;
    platform->mouseY = (i32)y;
  }
  void Press(int button = 0) { platform->mouseButtons[button] = 1; }
  void Release(int button = 0) { platform->mouseButtons[button] = 0; }
  // Move, press, release, one frame each.
  void ClickAt(f32 x, f32 y) {
    MouseAt(x, y);
    Frame();
    Press();
    Frame();
    Release();
    Frame();
  }
  void DoubleClickAt(f32 x, f32 y) {
    ClickAt(x, y);
    Press();
    platform->doubleClick = 1;
    Frame();
    Release();
    Frame();
  }
  // Press at the start, move in steps with a frame each, release at the end.
  void Drag(f32 x0, f32 y0, f32 x1, f32 y1, int steps = 8) {
    MouseAt(x0, y0);
    Frame();
    Press();
    Frame(2);
    for (int s = 1; s <= steps; ++s) {
      MouseAt(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps);
      Frame();
    }
    Release();
    Frame();
  }
  // One character a frame.
  void TypeText(const std::string& text) {
    for (unsigned char c : text) {
      platform->typedChars[0] = c;
      platform->typedChars[1] = 0;
      Frame();
    }
  }
  // A key of the key map pressed and released within one frame.
  void PressKey(i32 slot) {
    platform->keysDown[KeyCode(slot)] = 1;
    platform->keysPressed[KeyCode(slot)] = 1;
    Frame();
    platform->keysDown[KeyCode(slot)] = 0;
    Frame();
  }

  // The colour of an editor pixel (top-left origin) in the last frame drawn.
  Vexil::Colour Pixel(i32 x, i32 y) const {
    const size_t row = (size_t)(pixelHeight - 1 - y);
    const unsigned char* p = &pixels[(row * pixelWidth + x) * 4];
    return Vexil::Colour{p[0], p[1], p[2], p[3]};
  }
  bool SavePng(const std::string& path) const;

  // The host's parameter calls, in order: "begin 2", "change 2 0.0667", "end 2".
  static std::vector<std::string> ParameterCalls();

  // The top-bar row height and the geometry of the bar's items, in editor
  // pixels (the bar's content starts at its padding).
  f32 Unit() const { return instance->style.unit; }
  f32 Size(u32 slot) const { return instance->style.sizes[slot]; }
  f32 RowHeight() const { return 0.8333334f * Unit() + instance->fontMontserrat.size; }
  f32 Pad() const { return Size(VexilStyleSize::Padding); }
  f32 Row1() const { return Pad() + Size(VexilStyleSize::CvnTopSectionTopPad); }
  f32 Row2() const { return Row1() + RowHeight() + Size(VexilStyleSize::CvnTopSectionRowPad); }
  // Centre of the MIDI channel field and of the bypass switch.
  f32 MidiFieldX() const { return Pad() + Size(VexilStyleSize::CvnTopSectionMidiEditX) + 2.0f * Unit(); }
  f32 MidiFieldY() const { return Row2() + RowHeight() / 2.0f; }
  f32 BypassX() const;
  f32 BypassY() const { return Row1() + RowHeight() / 2.0f; }
};

namespace Vexil {
// Colours compare by their bytes and print as RRGGBBAA.
inline bool operator==(const Colour& a, const Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
std::ostream& operator<<(std::ostream& os, const Colour& c);
}  // namespace Vexil
