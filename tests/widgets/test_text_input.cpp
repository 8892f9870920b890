// The single-line text input: focus, typing with filters, Enter and Tab,
// the clipboard, caret blink, the size limits, surrogate pairs and hostile
// caller buffers.
#include <memory>
#include <string>

#include "tests/widgets/widget_fixture.h"

namespace {

using namespace VexilTextInputFlags;

// A fake platform clipboard reached through the context's userData.
struct FakeClipboard {
  std::string text;
  // Counts the calls of Set, because an empty text alone cannot tell "never called" from "called
  // with an empty string".
  int sets = 0;
  // The pointer goes into the string's own storage, so it holds only until text is next changed.
  static const char* Get(void* userData) { return ((FakeClipboard*)userData)->text.c_str(); }
  static void Set(void* userData, const char* utf8) {
    // The cast relies on ctx->userData pointing at a FakeClipboard, which the fixture's SetUp
    // arranges.
    FakeClipboard* c = (FakeClipboard*)userData;
    c->text = utf8;
    ++c->sets;
  }
};

// A text input together with the storage its caller would own. The tests fill it by position, so
// the order of the members matters to the initializers below.
struct Field {
  u32 id;
  TB::Rect rect;
  char buffer[128];
  // The size the widget is told, not the size of the array. It has to stay within 128; tests lower
  // or raise it to choose which limit applies.
  int size;
  u32 flags;
  VexilTextInputResult result;
};

class TextInputTest : public WidgetFixture {
 protected:
  FakeClipboard clipboard;
  // The two rects do not overlap (y 10 to 34 and 50 to 74), so a click reaches one field only.
  Field a = {1000, {10, 10, 200, 24}, {}, 64, 0, {}};
  Field b = {2000, {10, 50, 200, 24}, {}, 64, 0, {}};

  void SetUp() override {
    // The base goes first, because the lines below write through ctx.
    WidgetFixture::SetUp();
    ctx->userData = &clipboard;
    ctx->io.getClipboard = FakeClipboard::Get;
    ctx->io.setClipboard = FakeClipboard::Set;
  }
  // Makes the widget call without a frame around it, for tests that put several fields or extra
  // checks into one Frame. The result is the widget's report of a change.
  bool Run(Field& f) {
    return Vexil::SingleLineTextInput(ctx, f.rect, f.id, &f.result, f.buffer, f.size, f.flags, 0x42);
  }
  // One frame with only this field.
  bool Step(Field& f) {
    bool r = false;
    Frame([&] { r = Run(f); });
    return r;
  }
  // Gives the field the focus without a click and runs no frame. The cursor starts at 0, which is
  // why tests call Right to reach the end. A field that already has the focus keeps its old edit
  // text, so reusing an id needs the focus cleared first.
  void Focus(Field& f, const char* text) {
    snprintf(f.buffer, sizeof f.buffer, "%s", text);
    Vexil::SetTextInputFocus(ctx, f.id, f.buffer);
  }
  // Sends one key in one frame and clears the modifiers afterwards, so that they do not leak into
  // later input. The result of Step is dropped; tests that check the reported change press the key
  // and call Step themselves.
  void Key(Field& f, int key, bool command = false, bool shift = false) {
    ctx->io.keyCommand = command;
    ctx->io.keyShift = shift;
    Press(key);
    Step(f);
    ctx->io.keyCommand = ctx->io.keyShift = false;
  }
  // Moves the cursor n characters right, one Right key per frame.
  void Right(Field& f, int n) {
    for (int i = 0; i < n; ++i) Key(f, VexilKey::Right);
  }
  // Selects the ASCII characters [lo, hi) of the field's text by dragging the
  // mouse over them, as a user does (a font must be in use).
  void DragSelect(Field& f, int lo, int hi) {
    std::string text = f.buffer;
    // The x for a place before character i: the width of the text in front of it plus 0.1, well
    // short of the character's middle, so the cursor lands at i and not after it. From the end of
    // the text on, it is 5 past the last character.
    auto at = [&](int i) {
      return f.rect.x + (i >= (int)text.size() ? Width(text.c_str()) + 5 : Width(text.substr(0, i).c_str()) + 0.1f);
    };
    // Press, drag and release take a frame each. The field must have the focus already, because a
    // click on an unfocused one only focuses it.
    MouseAt(at(lo), f.rect.y + 5);
    Left(true);
    Step(f);
    MouseAt(at(hi), f.rect.y + 5);
    Step(f);
    Left(false);
    Step(f);
  }
  // The edit text as UTF-16. textEditLength counts units, not bytes or characters: U+1F600 adds 2
  // here and 4 bytes to the caller's buffer.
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
  // The check sits inside the frame, since the just-focused state is gone in the next one. Taking
  // the focus is not a change of the text, so Run still returns false.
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

// Focus is set by call, so the click here counts as the second one, the one that places the
// cursor.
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
  // Letting go frees the active item, but the focus is separate state and stays.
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

// The flag alters what is reported, not what is stored: the typing frame writes 42 and returns
// false, and the Enter frame returns true without new text.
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

// typed is UTF-16, as the input queue takes it; expected is UTF-8, as the caller's buffer holds
// it.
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
  // This differs from a paste, where text that is filtered away completely reports no change.
  EXPECT_TRUE(Step(a)) << "typing reports a change even when all is dropped";
  EXPECT_STREQ(a.buffer, c.expected) << c.name;
}

// Filters work on one character at a time and keep the rest: "0xFG" loses x and G and leaves "0F".
// DecimalOnly lets the operators and the point through but not the blank, and UpperCase changes
// ASCII letters only, so U+00E9 stays as it is.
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
  Right(a, 3);
  // 0x10000 and 0x10009 are the editor's own Left and Backspace codes.
  ctx->io.typedChars[0] = 0x10000;
  // The queue is written directly, because a UTF-16 string cannot carry these values. If they
  // acted as keys, Left and then Backspace would turn "abc" into "ac" with the cursor at 1.
  ctx->io.typedChars[1] = 0x10009;
  ctx->io.typedChars[2] = -5;
  ctx->io.typedChars[3] = 0;
  Step(a);
  EXPECT_STREQ(a.buffer, "abc");
  EXPECT_EQ(a.result.cursor, 3);
}

TEST_F(TextInputTest, CopyCutAndPasteGoThroughTheClipboardCallbacks) {
  UseFont();
  Focus(a, "hello world");
  DragSelect(a, 6, 11);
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

  DragSelect(a, 0, 11);  // all of it
  // Emptied first, so that the text found below can only come from the cut.
  clipboard.text.clear();
  ctx->io.keyCommand = true;
  Press(VexilKey::X);
  EXPECT_TRUE(Step(a));
  EXPECT_EQ(clipboard.text, "hello there");
  EXPECT_STREQ(a.buffer, "");
}

TEST_F(TextInputTest, CopyWithoutSelectionOrCallbacksDoesNothing) {
  UseFont();
  Focus(a, "abc");
  Key(a, VexilKey::C, true);
  EXPECT_EQ(clipboard.sets, 0);
  // The callbacks go away before there is a selection, so the paste and the cut below meet a real
  // selection and no clipboard.
  ctx->io.getClipboard = nullptr;
  ctx->io.setClipboard = nullptr;
  DragSelect(a, 0, 3);
  ctx->io.keyCommand = true;
  Press(VexilKey::V);
  EXPECT_FALSE(Step(a)) << "no clipboard: paste is no change";
  Press(VexilKey::X);
  // A cut that cannot store the text must not delete it, or the text would be lost.
  EXPECT_FALSE(Step(a));
  EXPECT_STREQ(a.buffer, "abc");
}

TEST_F(TextInputTest, PastedTextObeysTheFieldsFilter) {
  a.flags = DecimalOnly;
  Focus(a, "");
  clipboard.text = "12ab\n3\r4 x";
  Key(a, VexilKey::V, true);
  // The line breaks do not survive as blanks here, because DecimalOnly drops blanks as well.
  EXPECT_STREQ(a.buffer, "1234");
  // Its own id makes Focus load a fresh text instead of keeping the one being edited.
  Field plain = {3000, {10, 90, 200, 24}, {}, 64, UpperCase, {}};
  Focus(plain, "");
  clipboard.text = "line one\nline two\t!";
  Key(plain, VexilKey::V, true);
  EXPECT_STREQ(plain.buffer, "LINE ONE LINE TWO!") << "a line break becomes a blank; a tab is dropped";
  Field lines = {4000, {10, 130, 200, 24}, {}, 64, 0, {}};
  Focus(lines, "");
  clipboard.text = "a\r\nb\rc\nd\n";
  Key(lines, VexilKey::V, true);
  EXPECT_STREQ(lines.buffer, "a b c d ") << "CR LF, CR and LF are one blank each";
}

TEST_F(TextInputTest, APasteWithInvalidBytesInsertsOnlyWholeCharacters) {
  Focus(a, "");
  // A stray continuation byte, an overlong form, an encoded surrogate and a cut-off pair.
  clipboard.text = "a\x80" "b\xc0\xaf" "c\xed\xa0\x80" "d\xf0\x9f\x98";
  Key(a, VexilKey::V, true);
  EXPECT_EQ(EditUnits(), u"abcd");
  EXPECT_STREQ(a.buffer, "abcd");
}

// A paste goes in whole or not at all: 60 + 10 is above the limit of 63, and the three characters
// that would fit are not inserted either.
TEST_F(TextInputTest, APasteThatDoesNotFitInsertsNothing) {
  std::string text(60, 'a');
  Focus(a, text.c_str());
  Right(a, 60);
  clipboard.text = "0123456789";
  ctx->io.keyCommand = true;
  Press(VexilKey::V);
  EXPECT_FALSE(Step(a)) << "nothing went in: no change";
  EXPECT_EQ(std::string(a.buffer), text);
  EXPECT_EQ(ctx->textEditLength, 60);
}

// What replaces a selection and does not fit leaves the text and the
// selection as they were and reports no change; so does a paste that brings
// nothing.
TEST_F(TextInputTest, AReplacementThatDoesNotFitKeepsTheSelection) {
  // Room is counted after the selection is taken out. With size 8 there are 7 bytes for text:
  // "abcde" and a three-byte euro sign need 8 and are refused, while "abcd" and the same sign need
  // exactly 7 and go in. The first row breaks the limit in units instead, with 8 left over and 58
  // pasted.
  UseFont();
  struct Case {
    const char* name;
    const char* text;
    int size;
    u32 flags;
    int lo, hi;          // the selection
    const char* clip;    // null: a typed character instead
    std::u16string typed;
  } cases[] = {
      {"paste: too many units", "abcdefghij", 64, 0, 2, 4, "0123456789012345678901234567890123456789012345678901234567", {}},
      {"paste: too many bytes", "abcdef", 8, 0, 5, 6, "\xe2\x82\xac\xe2\x82\xac", {}},
      {"paste: empty", "abcdef", 64, 0, 1, 3, "", {}},
      {"paste: all filtered", "123", 64, DecimalOnly, 0, 2, "abc", {}},
      {"typed: too many bytes", "abcdef", 8, 0, 5, 6, nullptr, u"\u20ac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the id 5000. Without this the field would keep the focus and the edit text
    // of the case before.
    Vexil::SetTextInputFocus(ctx, 0, nullptr);
    Field f = {5000, {10, 10, 300, 24}, {}, c.size, c.flags, {}};
    Focus(f, c.text);
    DragSelect(f, c.lo, c.hi);
    // An assertion that stops the test, since without this selection the case would check nothing.
    ASSERT_EQ(f.result.selectionStart, c.lo);
    ASSERT_EQ(f.result.selectionEnd, c.hi);
    if (c.clip) {
      clipboard.text = c.clip;
      ctx->io.keyCommand = true;
      Press(VexilKey::V);
    } else {
      Type(c.typed);
    }
    EXPECT_FALSE(Step(f));
    // Command must be up again before the next case, which may type a character instead of
    // pasting.
    ctx->io.keyCommand = false;
    EXPECT_STREQ(f.buffer, c.text);
    EXPECT_EQ(f.result.selectionStart, c.lo);
    EXPECT_EQ(f.result.selectionEnd, c.hi);
  }
  // The same selection with a replacement that fits is replaced.
  Field f = {6000, {10, 10, 300, 24}, {}, 8, 0, {}};
  Focus(f, "abcdef");
  DragSelect(f, 4, 6);
  Type(u"\u20ac");
  EXPECT_TRUE(Step(f));
  EXPECT_STREQ(f.buffer, "abcd\xe2\x82\xac");
}

// The order of the calls in a frame is the order of the Tab key. From a, the request is met by b
// later in the same frame; from b no further input is called, so it waits for a in the next frame.
TEST_F(TextInputTest, TabMovesTheFocusToTheNextInputThenWrapsToTheFirst) {
  a.flags = b.flags = TabToNext;
  // Written to the buffer without touching the edit state; b loads it when the focus arrives.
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

// Both inputs run in one frame with the same queue of typed characters, and b gains the focus
// while x is still in it. The x belongs to a, at its cursor 0, and must not be inserted a second
// time.
TEST_F(TextInputTest, ACharacterTypedWithTheTabGoesIntoOneFieldOnly) {
  a.flags = b.flags = TabToNext;
  snprintf(b.buffer, sizeof b.buffer, "second");
  Focus(a, "first");
  Press(VexilKey::Tab);
  Type(u"x");
  Frame([&] { Run(a); Run(b); });
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, b.id));
  EXPECT_STREQ(a.buffer, "xfirst");
  EXPECT_STREQ(b.buffer, "second");
  EXPECT_EQ(EditUnits(), u"second");
}

// With DoubleClick the focus comes in the frame of the second press, not on release. The release
// that follows must neither end the editing nor leave the item active.
TEST_F(TextInputTest, ADoubleClickFocusesAFieldThatAsksForOne) {
  snprintf(a.buffer, sizeof a.buffer, "name");
  auto run = [&] { return Vexil::SingleLineTextInput(ctx, a.rect, a.id, &a.result, a.buffer, a.size, 0, VexilButtonFlags::DoubleClick); };
  MouseAt(50, 20);
  Left(true);
  Frame([&] { run(); });
  Left(false);
  Frame([&] { run(); });
  EXPECT_FALSE(Vexil::TextInputHasFocus(ctx, a.id)) << "a single click does not";
  Left(true);
  ctx->io.mouseDoubleClicked = true;
  Frame([&] { run(); });
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, a.id));
  EXPECT_EQ(EditUnits(), u"name");
  Left(false);
  Frame([&] { run(); });
  Frame([&] { run(); });
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, a.id)) << "letting go keeps the focus";
  EXPECT_EQ(ctx->activeItem.id, 0u);
  // Typing shows that the field can really be edited: the d goes in at cursor 0.
  Type(u"d");
  bool changed = false;
  Frame([&] { changed = run(); });
  EXPECT_TRUE(changed);
  EXPECT_STREQ(a.buffer, "dname");
}

TEST_F(TextInputTest, TabWithoutTheFlagKeepsTheFocus) {
  Focus(a, "first");
  Press(VexilKey::Tab);
  Frame([&] { Run(a); Run(b); });
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, a.id));
  // The request for the next input must not be left set, or b would take the focus.
  EXPECT_FALSE(ctx->focusNextTextInput);
}

TEST_F(TextInputTest, APressElsewhereEndsEditingAndKeepsTheCallersText) {
  Focus(a, "abc");
  Step(a);
  MouseAt(300, 250);  // empty window area: the background item becomes active
  Left(true);
  // Two frames are run: one that sees the press, and one after which the editing must be over.
  Step(a);
  EXPECT_FALSE(Step(a));
  EXPECT_EQ(ctx->focusedTextInput, 0u);
  EXPECT_STREQ(a.buffer, "abc");
}

// The tests move nowMs by hand. The caret toggles after 500 ms at rest: still on at 400, off at
// 600, and then each step of 501 is just long enough for one more toggle.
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
  // The key has just made the caret visible, so only the inactive window can explain that it is
  // hidden now.
  ctx->io.windowActive = false;
  Step(a);
  EXPECT_FALSE(a.result.caretVisible) << "no caret while the window is inactive";
}

TEST_F(TextInputTest, SixtyThreeUnitsIsTheLimit) {
  std::string text(63, 'a');
  // Raised from 64, so that the caller's buffer has room left and the limit of 63 units is the one
  // that stops the typing.
  a.size = 128;
  Focus(a, text.c_str());
  Right(a, 63);
  Type(u"b");
  EXPECT_FALSE(Step(a)) << "nothing went in";
  EXPECT_EQ(ctx->textEditLength, 63);
  EXPECT_EQ(std::string(a.buffer), text);
}

TEST_F(TextInputTest, TwoByteCharactersNeverOverflowTheCallersBuffer) {
  // The caller's 64 bytes sit inside a larger block whose tail must stay untouched.
  char block[96];
  // The filler is not zero, so a stray terminator behind the 64 bytes would show as well.
  memset(block, 0x5A, sizeof block);
  block[0] = 0;
  Vexil::SetTextInputFocus(ctx, a.id, block);
  for (int frame = 0; frame < 3; ++frame) {  // 40 x U+00E9 in three frames
    // Of 15 + 15 + 10 characters the first 30 take 60 bytes. One more makes 62 and a terminator;
    // another would need 65 of 64 bytes. Typed characters go in one by one, so the part that fits
    // is kept, unlike a paste.
    Type(std::u16string(frame < 2 ? 15 : 10, u'\u00e9'));
    Frame([&] { Vexil::SingleLineTextInput(ctx, a.rect, a.id, &a.result, block, 64, 0, 0x42); });
  }
  EXPECT_EQ(strlen(block), 62u) << "31 two-byte characters and the terminator fill 63 of 64 bytes";
  for (size_t i = 64; i < sizeof block; ++i) ASSERT_EQ(block[i], 0x5A) << "byte " << i << " was written";
  EXPECT_EQ(ctx->textEditLength, 31);
}

TEST_F(TextInputTest, AnEditThatCannotBeWrittenBackIsNotReportedAsAChange) {
  Focus(a, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");  // five two-byte characters
  Right(a, 5);
  // Four characters of two bytes remain after the Backspace and need 9 bytes with the terminator,
  // more than 6. The caller's buffer must then keep the old text whole, not a shortened one.
  a.size = 6;  // the caller's buffer is now smaller than the text
  Press(VexilKey::Backspace);
  EXPECT_FALSE(Step(a));
  EXPECT_STREQ(a.buffer, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
}

// Positions count units: a is at 0, the pair at 1 and 2, b at 3. A cursor at 2 would lie inside
// the pair, so Left goes from 3 to 1 and Right from 1 to 3.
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
  // The paste leaves the cursor at 5, behind the b it brought. The first Left goes to 4, and the
  // second passes both halves to 2.
  Key(a, VexilKey::Left);
  Key(a, VexilKey::Left);
  EXPECT_EQ(a.result.cursor, 2) << "before the pair";
  Key(a, VexilKey::Delete);
  EXPECT_STREQ(a.buffer, "aabb") << "Delete before a pair removes both halves";
}

TEST_F(TextInputTest, ASelectionEdgeNeverSplitsAPair) {
  UseFont();
  Focus(a, "x\xf0\x9f\x98\x80y");
  Step(a);
  const f32 pair = ctx->renderer.GetCharWidth(&font, "\xf0\x9f\x98\x80");
  // From the end back into the pair's first half: the edge moves off the pair.
  MouseAt(a.rect.x + Width("x\xf0\x9f\x98\x80y") + 5, 20);
  Left(true);
  Step(a);
  // A quarter of the way into the pair counts as before it, so the edge is at 1. An edge at 2
  // would copy a lone low half and y.
  MouseAt(a.rect.x + Width("x") + 0.25f * pair, 20);
  Step(a);
  EXPECT_EQ(a.result.selectionStart, 1);
  EXPECT_EQ(a.result.selectionEnd, 4);
  Left(false);
  Step(a);
  EXPECT_EQ(a.result.selectionStart, 1);
  EXPECT_EQ(a.result.selectionEnd, 4);
  Key(a, VexilKey::C, true);
  EXPECT_EQ(clipboard.text, "\xf0\x9f\x98\x80y");
  Key(a, VexilKey::X, true);
  EXPECT_STREQ(a.buffer, "x");
}

TEST_F(TextInputTest, TypedPairsAreWholeOrNotAtAll) {
  std::string text(62, 'a');
  // With 62 of 63 units used, storing the first half alone would be possible, which is what must
  // not happen.
  Focus(a, text.c_str());
  Right(a, 62);
  Type(u"\U0001F600");  // two units, one free slot
  Step(a);
  EXPECT_EQ(ctx->textEditLength, 62);
  Focus(b, "");
  Type(std::u16string(u"\xd83d") + u"z" + u"\xde00");  // lone halves around a letter
  Step(b);
  EXPECT_STREQ(b.buffer, "z");
  // A whole pair right after the dropped halves shows that nothing of them is left waiting to
  // combine with it.
  Type(u"\U0001F600");
  Step(b);
  EXPECT_STREQ(b.buffer, "z\xf0\x9f\x98\x80");
}

TEST_F(TextInputTest, AClickBetweenTheHalvesOfAPairLandsOnAnEdge) {
  UseFont();
  Focus(a, "a\xf0\x9f\x98\x80" "b");
  Step(a);
  const f32 pair = ctx->renderer.GetCharWidth(&font, "\xf0\x9f\x98\x80");
  // With a width of zero the click would fall on the edge of a and prove nothing.
  ASSERT_GT(pair, 0.0f);
  // Three quarters in is past the middle of the pair, so the cursor goes behind it: a is unit 0,
  // the pair 1 and 2, and the edge 3.
  MouseAt(a.rect.x + Width("a") + 0.75f * pair, 20);
  Left(true);
  Step(a);
  EXPECT_EQ(ctx->textEditState.cursor, 3);
}

TEST_F(TextInputTest, HostileCallerBuffersAreLoadedSafely) {
  Focus(a, "\xff\xfe" "ab\xc3");  // invalid bytes and a cut-off sequence
  EXPECT_EQ(EditUnits(), u"ab");
  std::string longText(100, 'x');
  // All 100 characters fit the array of 128, so the cut to 63 comes from the edit buffer alone.
  Focus(b, longText.c_str());
  EXPECT_EQ(ctx->textEditLength, 63) << "loaded up to the edit buffer's size";

  // A caller's buffer without a terminator is read within its size only (a
  // block of exactly that size: AddressSanitizer sees any read past it), as
  // much as a buffer of that size can hold; a sequence cut by the end is left out.
  struct Unterminated {
    const char* bytes;
    // One byte of the size is set aside for a terminator: 8 bytes load 7 characters. In the second
    // row the seventh byte is half of U+00E9, so 6 remain, and in the third the euro sign loses
    // its last byte and goes.
    int size;
    std::u16string loaded;
  } unterminated[] = {{"abcdefgh", 8, u"abcdefg"}, {"abcdef\xc3\xa9", 8, u"abcdef"}, {"a\xe2\x82\xac", 4, u"a"}};
  for (const Unterminated& u : unterminated) {
    SCOPED_TRACE(u.size);
    // The field is used again with the same id; without clearing the focus it would keep the text
    // of the row before.
    Vexil::SetTextInputFocus(ctx, 0, nullptr);
    std::unique_ptr<char[]> block(new char[u.size]);
    memcpy(block.get(), u.bytes, (size_t)u.size);
    // The focus comes from a click, because SetTextInputFocus takes a string without a size and
    // could not be told where this block ends.
    MouseAt(50, 20);
    Left(true);
    Frame([&] { Vexil::SingleLineTextInput(ctx, a.rect, a.id, &a.result, block.get(), u.size, 0, 0x42); });
    Left(false);
    Frame([&] { Vexil::SingleLineTextInput(ctx, a.rect, a.id, &a.result, block.get(), u.size, 0, 0x42); });
    ASSERT_TRUE(Vexil::TextInputHasFocus(ctx, a.id));
    EXPECT_EQ(EditUnits(), u.loaded);
  }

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
  // Replaces the text of a running edit, which SetTextInputFocus does not do for the field in
  // focus.
  Vexil::SetVexilTextEditState(ctx, "reload");
  EXPECT_EQ(EditUnits(), u"reload");
  EXPECT_TRUE(Vexil::TextInputHasFocus(ctx, a.id));
  // The id 0 stands for no input: the focus goes and the edit text is emptied with it.
  Vexil::SetTextInputFocus(ctx, 0, nullptr);
  EXPECT_EQ(ctx->textEditLength, 0);
  EXPECT_EQ(ctx->textEditBuffer.data[0], 0);
  EXPECT_FALSE(Vexil::TextInputHasFocus(ctx, a.id));
}

// Six units give 1 + 4 + 1 = 6 bytes: the second low half and the high half at the end have no
// partner and are dropped. A buffer needs 7 bytes for this; one that is too small gets an empty
// string and -1, not a shortened text.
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

// Keys the field does not read leave the text, the cursor and the selection
// as they are: Home, End, Shift with the arrows, select-all, undo and redo.
TEST_F(TextInputTest, KeysTheFieldDoesNotReadChangeNothing) {
  UseFont();
  struct Case {
    const char* name;
    int key;
    bool command, shift;
  } cases[] = {
      {"Home", VexilKey::Home, false, false},          {"End", VexilKey::End, false, false},
      {"Shift+Home", VexilKey::Home, false, true},     {"Command+A", VexilKey::A, true, false},
      {"Command+Z", VexilKey::Z, true, false},         {"Command+Shift+Z", VexilKey::Z, true, true},
      {"Command+Y", VexilKey::Y, true, false},         {"Up", VexilKey::Up, false, false},
      {"Escape", VexilKey::Escape, false, false},
  };
  Focus(a, "abcdef");
  Right(a, 2);
  Type(u"x");
  Step(a);  // an edit that undo would take back
  ASSERT_STREQ(a.buffer, "abxcdef");
  // The drag ends at 4, so that is where the cursor is, and it gives each key something to lose: a
  // selection, a cursor away from both ends and the typed x.
  DragSelect(a, 1, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx->io.keyCommand = c.command;
    ctx->io.keyShift = c.shift;
    Press(c.key);
    // A key that worked would show: undo would bring back "abcdef", select-all would select 0 to
    // 7, and Home would move the cursor to 0.
    EXPECT_FALSE(Step(a));
    ctx->io.keyCommand = ctx->io.keyShift = false;
    EXPECT_STREQ(a.buffer, "abxcdef");
    EXPECT_EQ(a.result.selectionStart, 1);
    EXPECT_EQ(a.result.selectionEnd, 4);
    EXPECT_EQ(a.result.cursor, 4);
  }
  // Shift does not turn an arrow into a selection: Left with a selection
  // goes to its start and drops it, as without Shift.
  Key(a, VexilKey::Left, false, true);
  EXPECT_EQ(a.result.cursor, 1);
  EXPECT_EQ(a.result.selectionStart, a.result.selectionEnd);
}

}  // namespace
