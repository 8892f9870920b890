// The single-line text input: focus, typing with filters, Enter and Tab,
// the clipboard, caret blink, the size limits, surrogate pairs and hostile
// caller buffers.
#include <string>

#include "tests/widgets/widget_fixture.h"

namespace {

using namespace VexilTextInputFlags;

// A fake platform clipboard reached through the context's userData.
struct FakeClipboard {
  std::string text;
  int sets = 0;
  static const char* Get(void* userData) { return ((FakeClipboard*)userData)->text.c_str(); }
  static void Set(void* userData, const char* utf8) {
    FakeClipboard* c = (FakeClipboard*)userData;
    c->text = utf8;
    ++c->sets;
  }
};

struct Field {
  u32 id;
  TB::Rect rect;
  char buffer[128];
  int size;
  u32 flags;
  VexilTextInputResult result;
};

class TextInputTest : public WidgetFixture {
 protected:
  FakeClipboard clipboard;
  Field a = {1000, {10, 10, 200, 24}, {}, 64, 0, {}};
  Field b = {2000, {10, 50, 200, 24}, {}, 64, 0, {}};

  void SetUp() override {
    WidgetFixture::SetUp();
    ctx->userData = &clipboard;
    ctx->io.getClipboard = FakeClipboard::Get;
    ctx->io.setClipboard = FakeClipboard::Set;
  }
  bool Run(Field& f) {
    return Vexil::SingleLineTextInput(ctx, f.rect, f.id, &f.result, f.buffer, f.size, f.flags, 0x42);
  }
  // One frame with only this field.
  bool Step(Field& f) {
    bool r = false;
    Frame([&] { r = Run(f); });
    return r;
  }
  void Focus(Field& f, const char* text) {
    snprintf(f.buffer, sizeof f.buffer, "%s", text);
    Vexil::SetTextInputFocus(ctx, f.id, f.buffer);
  }
  void Key(Field& f, int key, bool command = false, bool shift = false) {
    ctx->io.keyCommand = command;
    ctx->io.keyShift = shift;
    Press(key);
    Step(f);
    ctx->io.keyCommand = ctx->io.keyShift = false;
  }
  std::u16string EditUnits() {
    std::u16string s;
    for (i32 i = 0; i < ctx->textEditLength; ++i) s += (char16_t)ctx->textEditBuffer.data[i];
    return s;
  }
};

TEST_F(TextInputTest, ClickFocusesOnReleaseWithTheCallersText) {
  snprintf(a.buffer, sizeof a.buffer, "hello");
  MouseAt(50, 20);
  Left(true);
  EXPECT_FALSE(Step(a));
  EXPECT_FALSE(Vexil::TextInputHasFocus(ctx, a.id)) << "a fire-on-release click focuses on release";
  Left(false);
  Frame([&] {
    EXPECT_FALSE(Run(a));
    EXPECT_TRUE(Vexil::TextInputJustFocused(ctx, a.id)) << "true in the frame the focus changed";
    EXPECT_TRUE(Vexil::TextInputJustFocused(ctx));
  });
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, a.id));
  EXPECT_EQ(EditUnits(), u"hello");
  EXPECT_EQ(ctx->textEditState.cursor, 0);
  Frame([&] {
    Run(a);
    EXPECT_FALSE(Vexil::TextInputJustFocused(ctx, a.id));
  });
}

TEST_F(TextInputTest, ASecondClickPlacesTheCursorAtTheClickedCharacter) {
  UseFont();
  Focus(a, "hello");
  Step(a);
  // A little into the third letter, before its middle: the cursor goes before it.
  MouseAt(a.rect.x + Width("he") + 0.3f * Width("l"), 20);
  Left(true);
  Step(a);
  EXPECT_EQ(ctx->textEditState.cursor, 2);
  // Dragging to the end selects from the click to the end.
  MouseAt(a.rect.x + Width("hello") + 5, 20);
  Step(a);
  EXPECT_EQ(a.result.selectionStart, 2);
  EXPECT_EQ(a.result.selectionEnd, 5);
  Left(false);
  Step(a);
  Step(a);
  EXPECT_EQ(ctx->activeItem.id, 0u);
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, a.id));
}

TEST_F(TextInputTest, TypingInsertsEveryCharacterAndReportsOnce) {
  Focus(a, "");
  Type(u"abc");
  EXPECT_TRUE(Step(a));
  EXPECT_STREQ(a.buffer, "abc");
  EXPECT_EQ(a.result.cursor, 3);
  EXPECT_FALSE(Step(a)) << "no input, no change";
}

TEST_F(TextInputTest, CommitOnEnterReportsOnlyInTheEnterFrame) {
  a.flags = CommitOnEnter;
  Focus(a, "");
  Type(u"42");
  EXPECT_FALSE(Step(a));
  EXPECT_STREQ(a.buffer, "42") << "the buffer follows the edit even before Enter";
  Press(VexilKey::Enter);
  EXPECT_TRUE(Step(a));
  EXPECT_FALSE(Vexil::TextInputHasFocus(ctx, a.id));
}

TEST_F(TextInputTest, EnterWithoutChangeReturnsFalseAndEndsEditing) {
  Focus(a, "x");
  Press(VexilKey::Enter);
  EXPECT_FALSE(Step(a));
  EXPECT_EQ(ctx->focusedTextInput, 0u);
}

struct FilterCase {
  const char* name;
  u32 flags;
  std::u16string typed;
  const char* expected;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class TextFilterTest : public TextInputTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TextFilterTest, TypedCharactersPassTheFilter) {
  const FilterCase& c = GetParam();
  a.flags = c.flags;
  Focus(a, "");
  Type(c.typed);
  EXPECT_TRUE(Step(a)) << "typing reports a change even when all is dropped";
  EXPECT_STREQ(a.buffer, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextFilterTest,
    ::testing::Values(FilterCase{"decimal", DecimalOnly, u"1a.5", "1.5"},
                      FilterCase{"decimal operators", DecimalOnly, u"-2+3*4/5 x", "-2+3*4/5"},
                      FilterCase{"hex", HexOnly, u"0xFG", "0F"},
                      FilterCase{"upper case", UpperCase, u"abc", "ABC"},
                      FilterCase{"upper case leaves the rest", UpperCase, u"a1\u00e9", "A1\xc3\xa9"},
                      FilterCase{"no blanks", NoBlanks, u"a b c", "abc"},
                      FilterCase{"function-key codes", 0, u"a\uf700\uf8ffb", "ab"},
                      FilterCase{"control characters and DEL", 0, u"a\x01\t\r\n\x7f b", "a b"},
                      FilterCase{"beyond ASCII", 0, u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
                      FilterCase{"all dropped", HexOnly, u"xyz", ""}));

TEST_F(TextInputTest, CodesOutsideUtf16NeverActAsEditingKeys) {
  Focus(a, "abc");
  Key(a, VexilKey::End);
  // 0x10000 and 0x10009 are the editor's own Left and Backspace codes.
  ctx->io.typedChars[0] = 0x10000;
  ctx->io.typedChars[1] = 0x10009;
  ctx->io.typedChars[2] = -5;
  ctx->io.typedChars[3] = 0;
  Step(a);
  EXPECT_STREQ(a.buffer, "abc");
  EXPECT_EQ(a.result.cursor, 3);
}

TEST_F(TextInputTest, CopyCutAndPasteGoThroughTheClipboardCallbacks) {
  Focus(a, "hello world");
  Key(a, VexilKey::End);
  for (int i = 0; i < 5; ++i) Key(a, VexilKey::Left, false, true);
  EXPECT_EQ(a.result.selectionStart, 6);
  EXPECT_EQ(a.result.selectionEnd, 11);

  ctx->io.keyCommand = true;
  Press(VexilKey::C);
  EXPECT_FALSE(Step(a)) << "copy changes nothing";
  EXPECT_EQ(clipboard.text, "world");
  EXPECT_STREQ(a.buffer, "hello world");

  clipboard.text = "there";
  Press(VexilKey::V);
  EXPECT_TRUE(Step(a));
  EXPECT_STREQ(a.buffer, "hello there") << "paste replaces the selection";

  Key(a, VexilKey::A, true);  // select all
  clipboard.text.clear();
  ctx->io.keyCommand = true;
  Press(VexilKey::X);
  EXPECT_TRUE(Step(a));
  EXPECT_EQ(clipboard.text, "hello there");
  EXPECT_STREQ(a.buffer, "");
}

TEST_F(TextInputTest, CopyWithoutSelectionOrCallbacksDoesNothing) {
  Focus(a, "abc");
  Key(a, VexilKey::C, true);
  EXPECT_EQ(clipboard.sets, 0);
  ctx->io.getClipboard = nullptr;
  ctx->io.setClipboard = nullptr;
  Key(a, VexilKey::A, true);
  ctx->io.keyCommand = true;
  Press(VexilKey::V);
  EXPECT_FALSE(Step(a)) << "no clipboard: paste is no change";
  Press(VexilKey::X);
  EXPECT_FALSE(Step(a));
  EXPECT_STREQ(a.buffer, "abc");
}

TEST_F(TextInputTest, PastedTextObeysTheFieldsFilter) {
  a.flags = DecimalOnly;
  Focus(a, "");
  clipboard.text = "12ab\n3\r4 x";
  Key(a, VexilKey::V, true);
  EXPECT_STREQ(a.buffer, "1234");
  Field plain = {3000, {10, 90, 200, 24}, {}, 64, UpperCase, {}};
  Focus(plain, "");
  clipboard.text = "line one\nline two\t!";
  Key(plain, VexilKey::V, true);
  EXPECT_STREQ(plain.buffer, "LINE ONELINE TWO!") << "no line feed or tab reaches a single-line field";
}

TEST_F(TextInputTest, APasteWithInvalidBytesInsertsOnlyWholeCharacters) {
  Focus(a, "");
  // A stray continuation byte, an overlong form, an encoded surrogate and a cut-off pair.
  clipboard.text = "a\x80" "b\xc0\xaf" "c\xed\xa0\x80" "d\xf0\x9f\x98";
  Key(a, VexilKey::V, true);
  EXPECT_EQ(EditUnits(), u"abcd");
  EXPECT_STREQ(a.buffer, "abcd");
}

TEST_F(TextInputTest, APasteThatDoesNotFitInsertsNothing) {
  std::string text(60, 'a');
  Focus(a, text.c_str());
  Key(a, VexilKey::End);
  clipboard.text = "0123456789";
  Key(a, VexilKey::V, true);
  EXPECT_EQ(std::string(a.buffer), text);
  EXPECT_EQ(ctx->textEditLength, 60);
}

TEST_F(TextInputTest, TabMovesTheFocusToTheNextInputThenWrapsToTheFirst) {
  a.flags = b.flags = TabToNext;
  snprintf(b.buffer, sizeof b.buffer, "second");
  Focus(a, "first");
  Press(VexilKey::Tab);
  Frame([&] { Run(a); Run(b); });
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, b.id)) << "the next input called in the same frame";
  EXPECT_EQ(EditUnits(), u"second");
  Press(VexilKey::Tab);
  Frame([&] { Run(a); Run(b); });
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, b.id)) << "from the last input, the focus moves in the next frame";
  Frame([&] { Run(a); Run(b); });
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, a.id));
  EXPECT_EQ(EditUnits(), u"first");
}

TEST_F(TextInputTest, TabWithoutTheFlagKeepsTheFocus) {
  Focus(a, "first");
  Press(VexilKey::Tab);
  Frame([&] { Run(a); Run(b); });
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, a.id));
  EXPECT_FALSE(ctx->focusNextTextInput);
}

TEST_F(TextInputTest, APressElsewhereEndsEditingAndKeepsTheCallersText) {
  Focus(a, "abc");
  Step(a);
  MouseAt(300, 250);  // empty window area: the background item becomes active
  Left(true);
  Step(a);
  EXPECT_FALSE(Step(a));
  EXPECT_EQ(ctx->focusedTextInput, 0u);
  EXPECT_STREQ(a.buffer, "abc");
}

TEST_F(TextInputTest, CaretBlinksWhileTheCursorRestsAndShowsWhenItMoves) {
  Focus(a, "abc");
  Step(a);
  const bool first = a.result.caretVisible;
  EXPECT_TRUE(first);
  EXPECT_EQ(ctx->redrawAtMs, ctx->caretBlinkAtMs) << "the toggle is scheduled as a redraw";
  ctx->nowMs += 400;
  Step(a);
  EXPECT_TRUE(a.result.caretVisible);
  ctx->nowMs += 200;  // past the half second
  Step(a);
  EXPECT_FALSE(a.result.caretVisible);
  ctx->nowMs += 501;
  Step(a);
  EXPECT_TRUE(a.result.caretVisible);
  ctx->nowMs += 501;
  Step(a);
  EXPECT_FALSE(a.result.caretVisible);
  Key(a, VexilKey::Right);
  EXPECT_TRUE(a.result.caretVisible) << "any cursor movement shows the caret at once";
  ctx->io.windowActive = false;
  Step(a);
  EXPECT_FALSE(a.result.caretVisible) << "no caret while the window is inactive";
}

TEST_F(TextInputTest, SixtyThreeUnitsIsTheLimit) {
  std::string text(63, 'a');
  a.size = 128;
  Focus(a, text.c_str());
  Key(a, VexilKey::End);
  Type(u"b");
  Step(a);
  EXPECT_EQ(ctx->textEditLength, 63);
  EXPECT_EQ(std::string(a.buffer), text);
}

TEST_F(TextInputTest, TwoByteCharactersNeverOverflowTheCallersBuffer) {
  // The caller's 64 bytes sit inside a larger block whose tail must stay untouched.
  char block[96];
  memset(block, 0x5A, sizeof block);
  block[0] = 0;
  Vexil::SetTextInputFocus(ctx, a.id, block);
  for (int frame = 0; frame < 3; ++frame) {  // 40 x U+00E9 in three frames
    Type(std::u16string(frame < 2 ? 15 : 10, u'\u00e9'));
    Frame([&] { Vexil::SingleLineTextInput(ctx, a.rect, a.id, &a.result, block, 64, 0, 0x42); });
  }
  EXPECT_EQ(strlen(block), 62u) << "31 two-byte characters and the terminator fill 63 of 64 bytes";
  for (size_t i = 64; i < sizeof block; ++i) ASSERT_EQ(block[i], 0x5A) << "byte " << i << " was written";
  EXPECT_EQ(ctx->textEditLength, 31);
}

TEST_F(TextInputTest, AnEditThatCannotBeWrittenBackIsNotReportedAsAChange) {
  Focus(a, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");  // five two-byte characters
  Key(a, VexilKey::End);
  a.size = 6;  // the caller's buffer is now smaller than the text
  Press(VexilKey::Backspace);
  EXPECT_FALSE(Step(a));
  EXPECT_STREQ(a.buffer, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
}

TEST_F(TextInputTest, SurrogatePairsMoveAndDeleteAsOneCharacter) {
  Focus(a, "");
  clipboard.text = "a\xf0\x9f\x98\x80" "b";  // a, U+1F600, b
  Key(a, VexilKey::V, true);
  EXPECT_EQ(EditUnits(), u"a\U0001F600b");
  EXPECT_STREQ(a.buffer, "a\xf0\x9f\x98\x80" "b");
  Key(a, VexilKey::Left);
  EXPECT_EQ(a.result.cursor, 3);
  Key(a, VexilKey::Left);
  EXPECT_EQ(a.result.cursor, 1) << "one step over both halves";
  Key(a, VexilKey::Right);
  EXPECT_EQ(a.result.cursor, 3);
  Key(a, VexilKey::Backspace);
  EXPECT_STREQ(a.buffer, "ab");

  Key(a, VexilKey::V, true);  // paste again at the cursor: a, pair, b, b... cursor after the pair
  EXPECT_STREQ(a.buffer, "aa\xf0\x9f\x98\x80" "bb");
  Key(a, VexilKey::Home);
  Key(a, VexilKey::Right);
  Key(a, VexilKey::Right);
  Key(a, VexilKey::Delete);
  EXPECT_STREQ(a.buffer, "aabb") << "Delete before a pair removes both halves";
}

TEST_F(TextInputTest, ASelectionEdgeNeverSplitsAPair) {
  Focus(a, "x\xf0\x9f\x98\x80y");
  Key(a, VexilKey::End);
  Key(a, VexilKey::Left, false, true);
  Key(a, VexilKey::Left, false, true);
  EXPECT_EQ(a.result.selectionStart, 1);
  EXPECT_EQ(a.result.selectionEnd, 4);
  Key(a, VexilKey::C, true);
  EXPECT_EQ(clipboard.text, "\xf0\x9f\x98\x80y");
  Key(a, VexilKey::X, true);
  EXPECT_STREQ(a.buffer, "x");
}

TEST_F(TextInputTest, TypedPairsAreWholeOrNotAtAll) {
  std::string text(62, 'a');
  Focus(a, text.c_str());
  Key(a, VexilKey::End);
  Type(u"\U0001F600");  // two units, one free slot
  Step(a);
  EXPECT_EQ(ctx->textEditLength, 62);
  Focus(b, "");
  Type(std::u16string(u"\xd83d") + u"z" + u"\xde00");  // lone halves around a letter
  Step(b);
  EXPECT_STREQ(b.buffer, "z");
  Type(u"\U0001F600");
  Step(b);
  EXPECT_STREQ(b.buffer, "z\xf0\x9f\x98\x80");
}

TEST_F(TextInputTest, AClickBetweenTheHalvesOfAPairLandsOnAnEdge) {
  UseFont();
  Focus(a, "a\xf0\x9f\x98\x80" "b");
  Step(a);
  const f32 pair = ctx->renderer.GetCharWidth(&font, "\xf0\x9f\x98\x80");
  ASSERT_GT(pair, 0.0f);
  MouseAt(a.rect.x + Width("a") + 0.75f * pair, 20);
  Left(true);
  Step(a);
  EXPECT_EQ(ctx->textEditState.cursor, 3);
}

TEST_F(TextInputTest, HostileCallerBuffersAreLoadedSafely) {
  Focus(a, "\xff\xfe" "ab\xc3");  // invalid bytes and a cut-off sequence
  EXPECT_EQ(EditUnits(), u"ab");
  std::string longText(100, 'x');
  Focus(b, longText.c_str());
  EXPECT_EQ(ctx->textEditLength, 63) << "loaded up to the edit buffer's size";

  // No buffer at all: focusable, nothing is written, nothing crashes.
  Vexil::SetTextInputFocus(ctx, 0, nullptr);
  MouseAt(50, 20);
  Left(true);
  Frame([&] { Vexil::SingleLineTextInput(ctx, a.rect, a.id, &a.result, nullptr, 0, 0, 0x42); });
  Left(false);
  Frame([&] { Vexil::SingleLineTextInput(ctx, a.rect, a.id, &a.result, nullptr, 0, 0, 0x42); });
  Type(u"abc");
  Frame([&] { EXPECT_FALSE(Vexil::SingleLineTextInput(ctx, a.rect, a.id, &a.result, nullptr, 0, 0, 0x42)); });
  EXPECT_EQ(ctx->textEditLength, 0);
}

TEST_F(TextInputTest, FocusAndEditStateCalls) {
  Focus(a, "abc");
  Vexil::SetTextInputFocus(ctx, a.id, "other");
  EXPECT_EQ(EditUnits(), u"abc") << "the input that has the focus keeps its text";
  Vexil::SetVexilTextEditState(ctx, "reload");
  EXPECT_EQ(EditUnits(), u"reload");
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, a.id));
  Vexil::SetTextInputFocus(ctx, 0, nullptr);
  EXPECT_EQ(ctx->textEditLength, 0);
  EXPECT_EQ(ctx->textEditBuffer.data[0], 0);
  EXPECT_FALSE(Vexil::TextInputHasFocus(ctx, a.id));
}

TEST(TextUnits, Utf8ConversionKeepsPairsAndDropsLoneHalves) {
  const i32 units[] = {'a', 0xD83D, 0xDE00, 0xDE00, 'b', 0xD83D};
  char out[16];
  EXPECT_EQ(Vexil::TextUnitsToUTF8(units, 6, out, sizeof out), 6);
  EXPECT_STREQ(out, "a\xf0\x9f\x98\x80" "b");
  EXPECT_EQ(Vexil::TextUnitsUTF8Length(units, 6), 6);
  EXPECT_EQ(Vexil::TextUnitsToUTF8(units, 6, out, 6), -1) << "one byte short of the terminator";
  EXPECT_STREQ(out, "");
  EXPECT_EQ(Vexil::TextUnitsToUTF8(units, 2, out, sizeof out), 1) << "a pair cut by the count is left out";
}

}  // namespace

namespace {

TEST_F(TextInputTest, CommandZUndoesAndCommandShiftZRedoes) {
  Focus(a, "ab");
  Key(a, VexilKey::End);
  Type(u"cd");
  Step(a);
  Key(a, VexilKey::Backspace);
  EXPECT_STREQ(a.buffer, "abc");
  Key(a, VexilKey::Z, true);
  EXPECT_STREQ(a.buffer, "abcd");
  Key(a, VexilKey::Z, true);
  EXPECT_STREQ(a.buffer, "abc") << "each typed character is a step of its own";
  Key(a, VexilKey::Z, true);
  EXPECT_STREQ(a.buffer, "ab");
  Key(a, VexilKey::Z, true);
  EXPECT_STREQ(a.buffer, "ab") << "the loaded text is where the history starts";
  Key(a, VexilKey::Z, true, true);
  EXPECT_STREQ(a.buffer, "abc");
  Key(a, VexilKey::Y, true);
  EXPECT_STREQ(a.buffer, "abcd");
}

TEST_F(TextInputTest, UndoAfterPastingAPairRestoresWholeCharacters) {
  Focus(a, "x");
  Key(a, VexilKey::End);
  clipboard.text = "\xf0\x9f\x98\x80";
  Key(a, VexilKey::V, true);
  Key(a, VexilKey::Backspace);
  EXPECT_STREQ(a.buffer, "x");
  Key(a, VexilKey::Z, true);
  EXPECT_STREQ(a.buffer, "x\xf0\x9f\x98\x80");
  EXPECT_EQ(a.result.cursor, 3) << "after the restored pair, not between its halves";
  Key(a, VexilKey::Z, true);
  EXPECT_STREQ(a.buffer, "x");
  for (int i = 0; i < 5; ++i) Key(a, VexilKey::Z, true);  // nothing left to undo
  EXPECT_STREQ(a.buffer, "x");
}

}  // namespace
