#pragma once
// Where the middle and bottom bands put their controls, for tests that click
// them through whole editor frames.
#include "core/corvane.h"
#include "tests/editor/editor_fixture.h"

// A colour as one number, RRGGBBAA, for comparisons and readable failures.
inline u32 Rgba(Vexil::Colour c) { return (u32)c.r << 24 | (u32)c.g << 16 | (u32)c.b << 8 | c.a; }

struct EditorBands : EditorFixture {
  f32 BandTop() const { return (f32)(i32)Size(VexilStyleSize::TopH); }
  f32 BandHeight() const { return (f32)((i32)(Size(VexilStyleSize::MiddleH) * 0.25f) * 4); }
  f32 PanelWidth() const { return Unit() * 70.83333f; }
  f32 PanelHeight() const { return (f32)(i32)(BandHeight() * 0.25f); }
  f32 PanelTop(i32 ch) const { return BandTop() + (f32)ch * PanelHeight(); }
  f32 FieldHeight() const { return instance->fontMontserrat.size + 0.8333334f * Unit(); }
  f32 Knob() const { return 4.6875f * Unit(); }

  struct Point {
    f32 x, y;
  };
  Point Activate(i32 ch) const {
    return {1.6666667f * Unit() + Size(VexilStyleSize::OnOffWidth) / 2,
            PanelTop(ch) + PanelHeight() / 2 - FieldHeight() / 2 + Size(VexilStyleSize::OnOffHeight) / 2};
  }
  // Near the right end of the name field, after any text it shows.
  Point Name(i32 ch) const {
    return {PanelWidth() / 2 - 1.25f * Unit() - FieldHeight() / 2, PanelTop(ch) + PanelHeight() / 4};
  }
  Point Presets(i32 ch) const {
    return {9.583334f * Unit() + 10.0f, PanelTop(ch) + 3 * PanelHeight() / 4};
  }
  Point Keyswitch(i32 ch) const {
    return {21.041667f * Unit() + PanelHeight() / 4, PanelTop(ch) + 3 * PanelHeight() / 4};
  }
  Point Constrain(i32 ch) const {
    return {PanelWidth() / 2 + 1.6666667f * Unit() + Size(VexilStyleSize::OnOffWidth) / 2,
            PanelTop(ch) + PanelHeight() / 2 - Size(VexilStyleSize::ButtonH) / 2 + Size(VexilStyleSize::OnOffHeight) / 2};
  }
  Point KeyKnob(i32 ch) const {
    return {PanelWidth() / 2 + 9.375f * Unit() + Knob() / 2, PanelTop(ch) + 0.4166667f * Unit() + Knob() / 2};
  }
  Point ScaleKnob(i32 ch) const {
    return {PanelWidth() / 2 + 9.375f * Unit() + Knob() / 2,
            PanelTop(ch) + PanelHeight() - (0.4166667f * Unit() + Knob()) + Knob() / 2};
  }

  // The keyboard: its window's rect on the screen, and the centre of a key.
  TB::Rect KeyboardRect() const {
    for (VexilWindow* w : instance->gui.windows)
      if (!strcmp(w->name, "Keyboard")) return w->outerRect;
    return TB::Rect{};
  }
  Point WhiteKey(i32 i, f32 depth = 0.75f) const {
    TB::Rect k = KeyboardRect();
    f32 wk = k.w / 49.0f, top = k.y + Unit();
    return {k.x + (i + 0.5f) * wk, top + (k.h - Unit()) * depth};
  }
  Point OctaveButton(bool up) const {
    TB::Rect k = KeyboardRect();
    f32 bw = Size(VexilStyleSize::BottomSectionButtonW), bp = Size(VexilStyleSize::BottomSectionButtonPad);
    return {up ? k.x + k.w + bp + bw / 2 : k.x - bp - bw / 2, k.y + k.h / 2};
  }

  u32 PixelAt(Point p) const { return Rgba(Pixel((i32)p.x, (i32)p.y)); }
  u32 Slot(u32 colour) const { return Rgba(instance->style.colours[colour]); }

  // The popup at this level of the open-popup stack, or null.
  VexilWindow* Popup(i32 level) const {
    const Array<VexilWindow*>& s = instance->gui.popupStack;
    return level < s.size ? s.data[level] : nullptr;
  }
  // The point at x of a row of height h at y in the window's content, after
  // the mouse wheel has scrolled it into view when it was not.
  Point ShowRow(VexilWindow* w, f32 x, f32 y, f32 h) {
    if (!w) return {-1, -1};
    const TB::Rect c = w->contentRect;
    if (y - w->scroll.Y < 0 || y + h - w->scroll.Y > c.h) {
      MouseAt(c.x + 2.0f, c.y + c.h / 2);
      platform->mouseWheel = w->scroll.Y - (y + h / 2 - c.h / 2);
      Frame(2);
    }
    return {c.x + x, c.y - w->scroll.Y + y + h / 2};
  }
  // The centre of a menu row at y within a popup's content, scrolled into view.
  Point MenuRow(i32 level, f32 y) { return ShowRow(Popup(level), 20.0f, y, Size(VexilStyleSize::ButtonH)); }

  void ClickAt(Point p) { EditorFixture::ClickAt(p.x, p.y); }
  using EditorFixture::MouseAt;
  using EditorFixture::ClickAt;
  void MouseAt(Point p) { EditorFixture::MouseAt(p.x, p.y); }
  void RightClickAt(Point p) {
    MouseAt(p);
    Frame();
    Press(1);
    Frame();
    Release(1);
    Frame(3);  // a menu takes its size and place from its first frame's content
  }
  // Hovers a menu row long enough for its submenu to open.
  void HoverAt(Point p) {
    MouseAt(p);
    Frame(3);
    Wait(400);
    Frame(3);
  }
};
