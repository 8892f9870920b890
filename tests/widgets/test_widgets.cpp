// The widgets: IDs and callbacks of buttons and menu entries, popup buttons
// inside and outside popups, the text input's rects, formatted text, the
// text inset and alignment, word wrap and the editor's default looks.
#include <string>
#include <vector>

#include "tests/widgets/widget_fixture.h"
#include "vexil/vexil_popup.h"
#include "vexil/vexil_window.h"

namespace {

// What a draw callback was given.
struct DrawCall {
  u32 id;
  TB::Rect rect;
  std::string label;
  // The text callback's length argument; RecordButton stores -1, since button callbacks are given
  // none.
  i32 length;
};
// Draw callbacks are plain function pointers without a user argument, so what they record goes
// into globals. SetUp empties them, or one test would count another's calls.
std::vector<DrawCall> calls;
void RecordButton(VexilStyle*, u32 id, TB::Rect rect, const char* label, bool) { calls.push_back({id, rect, label, -1}); }
void RecordText(VexilStyle*, TB::Rect rect, const char* text, i32 length) {
  // The string is built from the length passed, not from the terminator, so a wrong length shows
  // up in the label as well. Text has no ID, hence the 0.
  calls.push_back({0, rect, std::string(text, (size_t)length), length});
}

struct InputDraw {
  bool focused;
  TB::Rect textRect, caretRect, selectionRect;
};
std::vector<InputDraw> inputDraws;
void RecordInput(VexilStyle*, u32, TB::Rect, bool focused, const char*, TB::Rect text, TB::Rect caret,
                 TB::Rect selection) {
  inputDraws.push_back({focused, text, caret, selection});
}

const TB::Rect kZero = {0, 0, 0, 0};

class WidgetsTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    calls.clear();
    inputDraws.clear();
  }
  // Clicks the menu button at (10, 10) open, with `frame` drawing the GUI,
  // and moves the mouse onto the menu's first entry; returns the menu window.
  template <class FrameFn>
  VexilWindow* OpenMenuAndPointInside(u32 menu, FrameFn&& frame) {
    // The point lies inside the button at (10, 10) that the tests using this helper draw. Press
    // and release need a frame each, because a popup button opens on the release.
    MouseAt(20, 15);
    Left(true);
    frame();
    Left(false);
    frame();
    frame();  // the menu is drawn, and so can be hovered, from here on
    frame();
    VexilWindow* m = Vexil::GetPopupFromID(ctx, menu);
    // Five pixels in from the content corner hits an entry drawn at (0, 0) inside the menu. If the
    // menu did not open, the mouse stays put and the caller gets null to assert on.
    if (m) MouseAt(m->contentRect.x + 5, m->contentRect.y + 5);
    return m;
  }
  // The DrawText records of a buffer: text and colour.
  struct TextRecord {
    std::string text;
    Vexil::Colour colour;
  };
  // Walks the buffer's commands and keeps the text ones. The characters follow directly after the
  // fixed-size record in the buffer, so they are read at the command's offset plus the record's
  // size, rec.length bytes long.
  std::vector<TextRecord> TextRecords(const Vexil::GraphicsBuffer& buffer) {
    std::vector<TextRecord> out;
    for (i32 offset : CommandOffsets(buffer)) {
      Vexil::GraphicsCmdText rec;
      Vexil::GraphicsCommandHeader head = buffer.ReadCommand(offset, &rec, sizeof rec);
      if (head.type == Vexil::GraphicsCommand_DrawText) {
        std::string text((const char*)buffer.data + offset + sizeof(Vexil::GraphicsCmdText), (size_t)rec.length);
        out.push_back({text, rec.colour});
      }
    }
    return out;
  }
};

TEST_F(WidgetsTest, TextButtonDrawsWithTheLabelsIdAndFiresOnPress) {
  MouseAt(20, 15);
  Left(true);
  bool pressed = false;
  u32 expectedId = 0;
  Frame([&] {
    expectedId = Vexil::GetID(ctx, "###Save");
    // With the LeftButton flag the button fires in the very frame the mouse goes down, so a single
    // frame is enough here; menu entries need a second one for the release.
    pressed = Vexil::TextButton(&style, TB::Rect{10, 10, 50, 20}, "Save as###Save", VexilButtonFlags::LeftButton,
                                RecordButton);
  });
  EXPECT_TRUE(pressed);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].id, expectedId) << "a ### label takes its ID from the marker on";
  EXPECT_EQ(calls[0].label, "Save as###Save") << "the callback gets the whole label";
  EXPECT_EQ(calls[0].rect, (TB::Rect{10, 10, 50, 20}));
}

TEST_F(WidgetsTest, MenuItemValueStoresTheValueBeforeItsCallbackDraws) {
  i32 value = 0;
  i32 seenByCallback = -1;
  // A lambda that captures cannot become a plain function pointer. The callback therefore reaches
  // the test's locals through static pointers, which are set again on each run before any frame is
  // drawn.
  static i32* watched;
  static i32* seen;
  watched = &value;
  seen = &seenByCallback;
  auto draw = [](VexilStyle*, u32, TB::Rect, const char*, bool) { *seen = *watched; };
  MouseAt(20, 15);
  Left(true);
  Frame([&] { Vexil::MenuItemValue(&style, TB::Rect{10, 10, 50, 20}, "Size 3", value, 3, draw); });
  EXPECT_EQ(value, 0) << "menu entries fire on release";
  Left(false);
  Frame([&] { Vexil::MenuItemValue(&style, TB::Rect{10, 10, 50, 20}, "Size 3", value, 3, draw); });
  EXPECT_EQ(value, 3);
  EXPECT_EQ(seenByCallback, 3);
}

TEST_F(WidgetsTest, PopupButtonOpensOnAReleasedClickOutsidePopups) {
  const u32 popup = 500;
  const TB::Rect button = {10, 10, 60, 20};
  bool open = false;
  auto frame = [&] {
    Frame([&] {
      open = Vexil::PopupButton(&style, popup, button, "Menu", false, RecordButton);
      // EndWindow belongs only to a popup that was begun: PopupButton returns true when the
      // popup's window is open for drawing, and the caller must then close it.
      if (open) Vexil::EndWindow(ctx);
    });
  };
  MouseAt(20, 15);
  frame();
  EXPECT_FALSE(open) << "hovering outside popups opens nothing";
  Left(true);
  frame();
  EXPECT_FALSE(Vexil::IsPopupOpen(ctx, popup)) << "not on the press";
  Left(false);
  frame();
  EXPECT_TRUE(Vexil::IsPopupOpen(ctx, popup));
  EXPECT_TRUE(open) << "begun in the frame it opened";
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().id, popup + 1) << "the button's ID is the popup's plus one";
  frame();
  EXPECT_TRUE(open);
  EXPECT_EQ(ctx->submenuOpenerId, 0u);
  VexilWindow* w = Vexil::GetPopupFromID(ctx, popup);
  ASSERT_NE(w, nullptr);
  // The mask picks out the bits under test. Here 0x2000 must be clear; the submenu test below
  // expects the same bits with 0x2000 set, which marks a child popup.
  EXPECT_EQ(w->flags & 0x3038u, 0x1038u) << "a top-level popup, auto-placed and auto-sized";
}

TEST_F(WidgetsTest, ZeroSidePaddingOpensThePopupWithoutLeftAndRightPadding) {
  auto frame = [&](u32 popup, bool zero) {
    Frame([&] {
      if (Vexil::PopupButton(&style, popup, TB::Rect{10, 10, 60, 20}, "Menu", zero, RecordButton))
        Vexil::EndWindow(ctx);
    });
  };
  for (bool zero : {true, false}) {
    // Each pass uses its own popup ID and closes its popup at the end, so the second pass cannot
    // find the window, or the padding, of the first.
    const u32 popup = zero ? 700 : 800;
    MouseAt(20, 15);
    Left(true);
    frame(popup, zero);
    Left(false);
    frame(popup, zero);
    VexilWindow* w = Vexil::GetPopupFromID(ctx, popup);
    ASSERT_NE(w, nullptr);
    const VexilWindowStyle& d = ctx->defaultWindowStyle;
    EXPECT_EQ(w->style.padding[0], zero ? 0.0f : d.padding[0]);
    EXPECT_EQ(w->style.padding[2], zero ? 0.0f : d.padding[2]);
    EXPECT_EQ(w->style.padding[1], d.padding[1]) << "top and bottom keep the default";
    Vexil::ClosePopupToLevel(ctx, 0);
  }
}

TEST_F(WidgetsTest, InsidePopupsHoveringOpensTheSubmenuWithoutAClick) {
  // A popup button takes the popup's ID plus one as its own, so the IDs used here are 500, 501,
  // 600 and 601. Popup IDs one apart would collide.
  const u32 menu = 500, submenu = 600;
  bool subOpen = false;
  auto frame = [&] {
    Frame([&] {
      // Reset in each frame, because the inner call is not reached while the menu is closed and an
      // old true would remain.
      subOpen = false;
      if (Vexil::PopupButton(&style, menu, TB::Rect{10, 10, 60, 20}, "Menu", false, RecordButton)) {
        // The rect is relative to the menu's content, unlike that of the outer button: the mouse,
        // placed 5 pixels inside the content rect, is over this button.
        subOpen = Vexil::PopupButton(&style, submenu, TB::Rect{0, 0, 80, 20}, "More", false, RecordButton);
        // The submenu is begun inside the menu, so it must be ended first and the menu after it.
        if (subOpen) Vexil::EndWindow(ctx);
        Vexil::EndWindow(ctx);
      }
    });
  };
  VexilWindow* m = OpenMenuAndPointInside(menu, frame);  // over the submenu's button
  ASSERT_NE(m, nullptr);
  // The hover is seen one frame later; the popup opens in the frame after.
  frame();
  frame();
  EXPECT_NE(Vexil::GetPopupFromID(ctx, submenu), nullptr) << "no click needed inside a popup";
  frame();
  EXPECT_TRUE(subOpen);
  VexilWindow* s = Vexil::GetPopupFromID(ctx, submenu);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->flags & 0x3038u, 0x3038u) << "a submenu is a child popup";
  EXPECT_EQ(s->popupParent, m);
}

TEST_F(WidgetsTest, AFiredMenuItemClosesItsPopup) {
  const u32 menu = 500;
  bool picked = false;
  auto frame = [&] {
    Frame([&] {
      if (Vexil::PopupButton(&style, menu, TB::Rect{10, 10, 60, 20}, "Menu", false, RecordButton)) {
        if (Vexil::MenuItem(&style, TB::Rect{0, 0, 80, 20}, "Pick", RecordButton)) picked = true;
        Vexil::EndWindow(ctx);
      }
    });
  };
  ASSERT_NE(OpenMenuAndPointInside(menu, frame), nullptr);
  // The mouse has only just moved onto the entry. This frame lets the hover register before the
  // button goes down; the entry then fires on the release.
  frame();
  Left(true);
  frame();
  frame();
  Left(false);
  frame();
  EXPECT_TRUE(picked);
  EXPECT_EQ(Vexil::GetPopupFromID(ctx, menu), nullptr);
}

TEST_F(WidgetsTest, TextInsetIsAutomaticOrTheStylesPadding) {
  TB::Rect r = {10, 20, 100, 50};
  // The fixture sets both paddings to -1, which selects the automatic inset: here 19 at the left
  // and right and 9.5 at the top and bottom.
  EXPECT_EQ(Vexil::TextInsetRect(&style, r), (TB::Rect{10 + 19, 20 + 9.5f, 100 - 38, 50 - 19}));
  style.textPaddingX = 3;
  style.textPaddingY = 2;
  // A padding of 3 and 2 is taken off both sides: x 10 + 3 = 13, y 20 + 2 = 22, width 100 - 6 =
  // 94, height 50 - 4 = 46.
  EXPECT_EQ(Vexil::TextInsetRect(&style, r), (TB::Rect{13, 22, 94, 46}));
}

TEST_F(WidgetsTest, FocusedInputWithoutSelectionAndCaretOffPassesZeroRects) {
  char buffer[64] = "abc";
  const u32 id = 4000;
  const TB::Rect rect = {10, 10, 200, 30};
  Vexil::SetTextInputFocus(ctx, id, buffer);
  ctx->caretVisible = true;
  ctx->caretBlinkAtMs = 0;  // due: the caret turns off in this frame
  Frame([&] { Vexil::TextInput(&style, id, rect, buffer, 64, 0, 0x42, RecordInput); });
  ASSERT_EQ(inputDraws.size(), 1u);
  EXPECT_TRUE(inputDraws[0].focused);
  EXPECT_EQ(inputDraws[0].caretRect, kZero);
  EXPECT_EQ(inputDraws[0].selectionRect, kZero);
  EXPECT_EQ(inputDraws[0].textRect, Vexil::TextInsetRect(&style, rect));
}

TEST_F(WidgetsTest, CaretAndSelectionRectsAreMeasuredInTheCurrentFont) {
  UseFont();
  char buffer[64] = "h\xc3\xa9llo";  // the second character takes two bytes
  const u32 id = 4000;
  const TB::Rect rect = {10, 10, 200, 30};
  const TB::Rect text = Vexil::TextInsetRect(&style, rect);
  Vexil::SetTextInputFocus(ctx, id, buffer);
  // The cursor counts characters of the edit buffer, not bytes of the caller's. Position 2 is
  // after the accented letter, three bytes into the text, so the caret belongs at the width of
  // those three bytes.
  ctx->textEditState.cursor = 2;
  Frame([&] { Vexil::TextInput(&style, id, rect, buffer, 64, 0, 0x42, RecordInput); });
  ASSERT_EQ(inputDraws.size(), 1u);
  EXPECT_FLOAT_EQ(inputDraws[0].caretRect.x, text.x + Width("h\xc3\xa9"));
  EXPECT_EQ(inputDraws[0].caretRect.w, 2.0f);
  EXPECT_EQ(inputDraws[0].caretRect.h, text.h);
  ctx->textEditState.select_start = 1;
  // Characters 1 up to but not including 4 are the accented letter and both l's, four bytes of the
  // caller's text.
  ctx->textEditState.select_end = 4;
  Frame([&] { Vexil::TextInput(&style, id, rect, buffer, 64, 0, 0x42, RecordInput); });
  EXPECT_FLOAT_EQ(inputDraws[1].selectionRect.x, text.x + Width("h"));
  EXPECT_FLOAT_EQ(inputDraws[1].selectionRect.w, Width("\xc3\xa9ll"));
  // Focus stays with ID 4000, so the same buffer drawn under another ID must show neither focus
  // nor caret.
  Frame([&] { Vexil::TextInput(&style, 4001, rect, buffer, 64, 0, 0x42, RecordInput); });
  EXPECT_FALSE(inputDraws[2].focused);
  EXPECT_EQ(inputDraws[2].caretRect, kZero);
}

TEST_F(WidgetsTest, TextPassesTheStoredLengthNotTheFormattersResult) {
  // The full result would be 2001 characters, the 2000 x's and the exclamation mark. Only 1023 are
  // stored, and passing on the formatter's count would make the callback read beyond them.
  std::string longText(2000, 'x');
  Frame([&] { Vexil::Text(&style, TB::Rect{0, 0, 100, 20}, RecordText, "%s!", longText.c_str()); });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].length, 1023);
  EXPECT_EQ(calls[0].label, longText.substr(0, 1023));
  Frame([&] { Vexil::Text(&style, TB::Rect{0, 0, 100, 20}, RecordText, "%d-%s", 42, "ok"); });
  EXPECT_EQ(calls[1].label, "42-ok");
  EXPECT_EQ(calls[1].length, 5);
}

TEST_F(WidgetsTest, TextAlignmentMovesTheRectOrInsetsIt) {
  UseFont();
  const TB::Rect r = {10, 10, 200, 30};
  const f32 w = ctx->renderer.GetStringSize(&font, "Hi", 2).X;
  Frame([&] {
    // The number after the rect is the alignment: 1 centres, 2 aligns right, and 0 gives the same
    // inset rect as the overload without it.
    Vexil::Text(&style, r, 1, RecordText, "Hi");
    Vexil::Text(&style, r, 2, RecordText, "Hi");
    Vexil::Text(&style, r, 0, RecordText, "Hi");
    Vexil::Text(&style, r, RecordText, "Hi");
  });
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_FLOAT_EQ(calls[0].rect.x, 10 + (200 - w) / 2);
  EXPECT_EQ(calls[0].rect.w, 200.0f) << "centred text is not inset";
  // Right-aligned text starts its own width before the right edge at 210.
  EXPECT_FLOAT_EQ(calls[1].rect.x, 10 + 200 - w);
  EXPECT_EQ(calls[2].rect, Vexil::TextInsetRect(&style, r));
  EXPECT_EQ(calls[3].rect, calls[2].rect);
}

TEST_F(WidgetsTest, DefaultLooksDrawInTheStylesColours) {
  UseFont();
  const Vexil::Colour regText = style.colours[VexilStyleColour::RegText];
  const Vexil::Colour menuText = style.colours[VexilStyleColour::MenuText];
  // The red values 1 and 4 differ, so comparing red alone tells which of the two style colours a
  // text was drawn in.
  style.colours[VexilStyleColour::RegText] = {1, 2, 3, 255};
  style.colours[VexilStyleColour::MenuText] = {4, 5, 6, 255};
  std::vector<TextRecord> records;
  Frame([&] {
    Vexil::Text(&style, TB::Rect{0, 0, 100, 20}, "n=%d", 7);
    Vexil::MenuItem(&style, TB::Rect{0, 30, 100, 20}, "Entry", CvnDraw::DrawMenuItem);
    // Read inside the frame, from the buffer the two widgets have just drawn into.
    records = TextRecords(*ctx->currentBuffer);
  });
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "n=7");
  EXPECT_EQ(records[0].colour.r, 1);
  EXPECT_EQ(records[1].text, "Entry");
  EXPECT_EQ(records[1].colour.r, 4);
  style.colours[VexilStyleColour::RegText] = regText;
  style.colours[VexilStyleColour::MenuText] = menuText;
}

// Word wrap. Widths are given as texts that must just fit, so the table holds
// whatever the font measures.
struct WrapCase {
  const char* name;
  const char* text;
  const char* fits;  // the width is this text's width plus a little; null: very wide
  // At most 8, the size of the array the test passes.
  i32 maxLines;
  std::vector<std::string> lines;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTest : public WidgetFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, WrapsGreedilyAtBlanks) {
  const WrapCase& c = GetParam();
  UseFont();
  Vexil::GraphicsBuffer buffer;
  buffer.renderer = &ctx->renderer;
  // The extra half pixel keeps rounding from pushing out a text that should just fit.
  const f32 width = c.fits ? Width(c.fits) + 0.5f : 10000.0f;
  Vexil::WrappedTextLine lines[8];
  // Starts at a value no wrap can return, so a count that was never written fails the comparison.
  i32 count = -1;
  Vexil::WrapTextIntoLines(&buffer, c.text, width, lines, c.maxLines, &count);
  ASSERT_EQ(count, (i32)c.lines.size()) << c.name;
  for (i32 i = 0; i < count; ++i) {
    EXPECT_EQ(lines[i].index, i);
    // Must come before the string is built: a negative length cast to size_t would ask for an
    // enormous one.
    ASSERT_GE(lines[i].length, 0) << c.name << ": line " << i;
    // Lines point into the source text and copy nothing, so start and end must both lie within it.
    EXPECT_GE(lines[i].start, c.text);
    EXPECT_LE(lines[i].start + lines[i].length, c.text + strlen(c.text));
    EXPECT_EQ(std::string(lines[i].start, (size_t)lines[i].length), c.lines[i]) << c.name << ": line " << i;
  }
}

// The blank cases differ in what fits. With room for "aaa " the first of two blanks stays on the
// line and the second is dropped at the break; with room for "aaaa" alone both blanks go. Blanks
// skipped that way must not count as a new break, or an empty line would appear between the words.
INSTANTIATE_TEST_SUITE_P(
    Table, WrapTest,
    ::testing::Values(
        WrapCase{"empty text: one empty line", "", nullptr, 8, {""}},
        WrapCase{"two newlines: an empty line between", "a\n\nb", nullptr, 8, {"a", "", "b"}},
        WrapCase{"a final newline ends with an empty line", "a\n", nullptr, 8, {"a", ""}},
        WrapCase{"greedy", "aaa bbb ccc", "aaa bbb", 8, {"aaa bbb", "ccc"}},
        WrapCase{"a too-wide word stays whole on its own line", "aa wwwwwwwwww cc", "aa cc", 8,
                 {"aa", "wwwwwwwwww", "cc"}},
        WrapCase{"also as the first word", "wwwwwwwwww aa", "aa", 8, {"wwwwwwwwww", "aa"}},
        WrapCase{"two blanks at the cut: the line keeps the first", "aaa  bbb", "aaa ", 8, {"aaa ", "bbb"}},
        WrapCase{"blanks skipped at a line start are no break", "aaaa  b", "aaaa", 8, {"aaaa", "b"}},
        WrapCase{"many blanks skipped", "aaaa     b c", "aaaa", 8, {"aaaa", "b c"}},
        WrapCase{"a newline right after a word that moved", "aa bb\ncc", "aa", 8, {"aa", "bb", "cc"}},
        WrapCase{"blanks after a newline are skipped", "a\n  \tb", nullptr, 8, {"a", "b"}},
        WrapCase{"the maximum drops the rest", "a\nb\nc\nd", nullptr, 2, {"a", "b"}},
        WrapCase{"one line allowed", "aaa bbb", "aaa", 1, {"aaa"}}));

TEST_F(WidgetFixture, WrapWithoutAFontSplitsOnlyAtNewlines) {
  Vexil::GraphicsBuffer buffer;
  buffer.renderer = &ctx->renderer;
  Vexil::WrappedTextLine lines[4];
  i32 count = 0;
  // One pixel would be too narrow for any word, but without a font nothing can be measured, so the
  // width has no effect and the first line keeps all 7 characters.
  Vexil::WrapTextIntoLines(&buffer, "aaa bbb\nc", 1.0f, lines, 4, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(lines[0].length, 7);
  // A null buffer counts as having no font and still gives a line, whereas a null text, below,
  // gives none.
  Vexil::WrapTextIntoLines(nullptr, "x", 1.0f, lines, 4, &count);
  EXPECT_EQ(count, 1);
  Vexil::WrapTextIntoLines(&buffer, "x", 1.0f, lines, 0, &count);
  EXPECT_EQ(count, 0) << "no room: nothing written";
  Vexil::WrapTextIntoLines(&buffer, nullptr, 1.0f, lines, 4, &count);
  EXPECT_EQ(count, 0);
}

TEST_F(WidgetFixture, EmptyWrappedLinesDrawNothing) {
  UseFont();
  Vexil::GraphicsBuffer buffer;
  buffer.renderer = &ctx->renderer;
  // Switched on by hand because this buffer is the test's own and no frame prepares it; the test
  // then counts the commands recorded in it.
  buffer.recording = true;
  const char* text = "first\n\nlast";
  Vexil::WrappedTextLine lines[4];
  i32 count = 0;
  Vexil::WrapTextIntoLines(&buffer, text, 1000.0f, lines, 4, &count);
  ASSERT_EQ(count, 3);
  // The middle line has length 0 but its start points at "\n\nlast" or later, so drawing it up to
  // the terminator would add a third command.
  for (i32 i = 0; i < count; ++i) Vexil::DrawWrappedTextLine(&buffer, TB::Rect{0, 20.0f * i, 100, 20}, lines[i]);
  EXPECT_EQ(buffer.count, 2) << "the empty middle line must not draw the rest of the text";
}

}  // namespace
