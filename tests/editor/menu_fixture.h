#pragma once
// Menus and popups through whole frames: finding an open popup by its name,
// clicking its entries, opening a submenu by hovering its entry.
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "editor/editor_gui.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/command_records.h"
#include "vexil/vexil_popup.h"

struct MenuFixture : EditorFixture {
  void SetUp() override {
    // Each test starts from the default settings: an earlier test's editor
    // wrote its size and theme into the configuration file when it closed.
    unlink((FakePrefs::TemporaryRoot() + "Tallowbrook/Corvane/CorvaneConfig.ini").c_str());
    EditorFixture::SetUp();
    Open();
    Frame();
  }

  // The open popup of this window name, or null.
  VexilWindow* OpenPopup(const char* name) {
    for (VexilWindow* w : instance->gui.popupStack)
      if (strcmp(w->name, name) == 0) return w;
    return nullptr;
  }
  bool IsOpen(const char* name) { return OpenPopup(name) != nullptr; }
  f32 ButtonH() const { return Size(VexilStyleSize::ButtonH); }

  // The centre of entry k of an open popup (entries stack from its top).
  hmm_vec2 Entry(const char* popup, i32 k, f32 fractionX = 0.5f) {
    VexilWindow* w = OpenPopup(popup);
    EXPECT_NE(w, nullptr) << popup << " is not open";
    if (!w) return HMM_Vec2(-1, -1);
    return HMM_Vec2(w->contentRect.x + w->contentRect.w * fractionX, w->contentRect.y + (k + 0.5f) * ButtonH());
  }
  void ClickEntry(const char* popup, i32 k) {
    hmm_vec2 p = Entry(popup, k);
    ClickAt(p.X, p.Y);
  }
  // Rests the mouse on entry k until its submenu is open (submenus open on
  // hover, after the framework's delay).
  void HoverOpen(const char* popup, i32 k, const char* submenu) {
    hmm_vec2 p = Entry(popup, k);
    MouseAt(p.X, p.Y);
    for (int i = 0; i < 60 && !IsOpen(submenu); i++) {
      Wait(20);
      Frame();
    }
    ASSERT_TRUE(IsOpen(submenu)) << submenu;
    Frame();  // drawn, with its rects, from the frame after it opened
  }

  // The top bar's menu buttons, by their order 0..3 ("Menu", "Edit User
  // Scales", "Load Preset", "Save Preset").
  hmm_vec2 TopButton(i32 which) {
    const f32 u = Unit(), spacing = Size(VexilStyleSize::CvnTopSectionSpacingX);
    const f32 widths[4] = {8.0f * u, 16.5f * u, 13.0f * u, 11.0f * u};
    f32 x = Size(VexilStyleSize::CvnTopSectionTitleWidth);
    for (i32 i = 0; i < which; i++) x += widths[i] + spacing;
    return HMM_Vec2(x + widths[which] / 2, Row1() + RowHeight() / 2);
  }
  void OpenTopMenu(i32 which, const char* name) {
    hmm_vec2 p = TopButton(which);
    ClickAt(p.X, p.Y);
    Frame();
    ASSERT_TRUE(IsOpen(name)) << name;
  }

  // Runs f inside a frame of the framework, before the frame ends: End hands
  // every window's records to the renderer and empties the buffers, so what
  // f finds in them is what this frame recorded.
  template <class F>
  void InsideFrame(F f) {
    VexilContext* ctx = &instance->gui;
    Vexil::Begin(ctx);
    PushFont(instance, &instance->fontMontserrat);
    f();
    Vexil::End(ctx);
    PopFont(instance);
  }

  // The text records of a window's buffer (see InsideFrame).
  static std::vector<std::string> Texts(const VexilWindow* w) {
    std::vector<std::string> texts;
    if (!w) return texts;
    for (i32 offset : CommandOffsets(w->buffer)) {
      char record[2048];
      Vexil::GraphicsCommandHeader head = w->buffer.ReadCommand(offset, record, sizeof record);
      if (head.type != Vexil::GraphicsCommand_DrawText) continue;
      const Vexil::GraphicsCmdText* text = (const Vexil::GraphicsCmdText*)record;
      texts.push_back(std::string((const char*)(text + 1), (size_t)text->length));
    }
    return texts;
  }
  // The window of this name that is a child of the given window.
  static VexilWindow* Child(VexilWindow* parent, const char* name) {
    if (!parent) return nullptr;
    for (VexilWindow* c : parent->children)
      if (strcmp(c->name, name) == 0) return c;
    return nullptr;
  }
};
