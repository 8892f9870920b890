// Font requests, building from memory and files, and text measuring.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "render_fixture.h"

using namespace Vexil;
using render_test::HeadlessRenderer;
using render_test::MemoryRequest;
using render_test::RegularRequest;
using render_test::SharedRequest;

namespace {

// The editor's six requests at the GUI size 800 x 515 (unit 8).
struct EditorFonts {
  // Each request keeps a pointer to its handle, and the renderer fills the handle in at frame
  // start, so this struct has to outlive the builds that use it.
  UserFont black{}, regular{}, regular13{}, regular11{}, bold{}, title{};
  // The order matters: the two shared requests name index 1, the regular face, as the source of
  // their glyphs. Putting a request before it would make them share another face. Sizes are a
  // factor times the unit, so 5 * 8 gives the title 40.
  std::vector<UserFontConfig> Requests() {
    const float unit = 8.0f;
    return {
        MemoryRequest(&black, 1.3541666f * unit, binary_data::MontserratBlack_ttf, binary_data::MontserratBlack_ttfSize),
        RegularRequest(&regular, 1.8750001f * unit),
        SharedRequest(&regular13, 1.6666667f * unit, 1),
        SharedRequest(&regular11, 1.1458334f * unit, 1),
        MemoryRequest(&bold, 1.6666667f * unit, binary_data::MontserratBold_ttf, binary_data::MontserratBold_ttfSize),
        MemoryRequest(&title, 5.0f * unit, binary_data::TextMeOneRegular_ttf, binary_data::TextMeOneRegular_ttfSize),
    };
  }
};

TEST(EmbeddedData, FacesAndLicenceAreComplete) {
  const struct {
    const unsigned char* data;
    int size;
  } faces[] = {
      {binary_data::MontserratBlack_ttf, binary_data::MontserratBlack_ttfSize},
      {binary_data::MontserratRegular_ttf, binary_data::MontserratRegular_ttfSize},
      {binary_data::MontserratBold_ttf, binary_data::MontserratBold_ttfSize},
      {binary_data::TextMeOneRegular_ttf, binary_data::TextMeOneRegular_ttfSize},
  };
  for (const auto& face : faces) {
    ASSERT_GT(face.size, 30000);
    // A font file with TrueType outlines starts with version 1.0 as a big-endian number, so these
    // four bytes show that the data begins where a font does.
    const unsigned char sfnt[4] = {0, 1, 0, 0};
    EXPECT_EQ(0, memcmp(face.data, sfnt, 4));
  }
  // The embedded size is the fetched file's.
  FILE* file = fopen(CORVANE_TEST_FONT_FILE, "rb");
  ASSERT_NE(file, nullptr);
  fseek(file, 0, SEEK_END);
  // Comparing with the file on disk catches an array that was cut off or padded when it was
  // embedded.
  EXPECT_EQ(ftell(file), (long)binary_data::TextMeOneRegular_ttfSize);
  fclose(file);

  const char* text = thirdPartyLicenceText;
  ASSERT_NE(text, nullptr);
  EXPECT_NE(strstr(text, "Montserrat"), nullptr);
  EXPECT_NE(strstr(text, "Text Me One"), nullptr);
  EXPECT_NE(strstr(text, "SIL OPEN FONT LICENSE Version 1.1"), nullptr);
  EXPECT_NE(strstr(text, "Copyright 2011 The Montserrat Project Authors"), nullptr);
  EXPECT_NE(strstr(text, "Julia Petretta"), nullptr);
  // The bounds catch a text that was cut short as well as one that was embedded twice, which would
  // pass 8000 characters.
  EXPECT_GT(strlen(text), 4000u);
  EXPECT_LT(strlen(text), 6000u);
}

TEST(FontBuild, EditorRequestsBuildFourFacesAndShareTheRegularOne) {
  HeadlessRenderer h;
  EditorFonts fonts;
  auto requests = fonts.Requests();
  h.renderer.SetNewFonts(requests.data(), (int)requests.size());
  // Emptying the vector before the frame makes sure the build cannot lean on the caller's array.
  requests.clear();  // the renderer keeps its own copies
  EXPECT_TRUE(h.renderer.fontsDirty);
  EXPECT_FLOAT_EQ(fonts.regular.size, 15.000001f) << "sizes are set at once";
  EXPECT_FALSE(fonts.regular.valid) << "glyphs come with the next frame start";
  h.BeginFrame();
  EXPECT_FALSE(h.renderer.fontsDirty);
  EXPECT_EQ(h.renderer.pendingFonts.size, 0);
  EXPECT_GE(h.renderer.pendingFonts.capacity, 6) << "the storage stays";
  // Six requests give four atlas fonts, because the two sharing ones add none.
  EXPECT_EQ(h.list()->atlas.Fonts.Size, 4);
  const struct {
    UserFont* handle;
    float size;
  } expected[] = {{&fonts.black, 10.833333f}, {&fonts.regular, 15.000001f}, {&fonts.regular13, 13.333334f},
                  {&fonts.regular11, 9.166667f}, {&fonts.bold, 13.333334f}, {&fonts.title, 40.0f}};
  for (const auto& e : expected) {
    EXPECT_TRUE(e.handle->valid);
    ASSERT_NE(e.handle->font, nullptr);
    EXPECT_NEAR(e.handle->size, e.size, 1e-5);
  }
  EXPECT_EQ(fonts.regular13.font, fonts.regular.font);
  EXPECT_EQ(fonts.regular11.font, fonts.regular.font);
  EXPECT_NE(fonts.bold.font, fonts.regular.font);
  EXPECT_FLOAT_EQ(fonts.regular.font->FontSize, 15.000001f);
  // A sharing handle measures with the shared glyphs at its own size.
  const float w15 = h.renderer.GetStringWidth(&fonts.regular, "Chord", nullptr);
  const float w11 = h.renderer.GetStringWidth(&fonts.regular11, "Chord", nullptr);
  // Widths scale linearly with the handle's size, here by 9.166667 / 15.000001, about 0.61.
  EXPECT_NEAR(w11, w15 * 9.166667f / 15.000001f, 1e-3);
}

TEST(FontBuild, DisplayScaleRasterisesLargerAndKeepsTheLogicalSize) {
  HeadlessRenderer h(2.0f);
  UserFont font{};
  UserFontConfig request = RegularRequest(&font, 15.000001f);
  h.renderer.SetNewFonts(&request, 1);
  h.BeginFrame();
  ASSERT_NE(font.font, nullptr);
  // Glyphs are built at size times display scale, 15 * 2 = 30, while the handle stays in logical
  // units. That is why the widths from both renderers below must agree apart from small
  // rasterising differences.
  EXPECT_FLOAT_EQ(font.font->FontSize, 30.000002f);
  EXPECT_FLOAT_EQ(font.size, 15.000001f);
  HeadlessRenderer single(1.0f);
  UserFont plain{};
  UserFontConfig same = RegularRequest(&plain, 15.000001f);
  single.renderer.SetNewFonts(&same, 1);
  single.BeginFrame();
  EXPECT_NEAR(h.renderer.GetStringWidth(&font, "Measure", nullptr),
              single.renderer.GetStringWidth(&plain, "Measure", nullptr), 0.05f);
}

TEST(FontBuild, OnlyTheLastRequestListIsBuilt) {
  HeadlessRenderer h;
  UserFont first{}, second{};
  UserFontConfig a[2] = {RegularRequest(&first, 20), RegularRequest(&second, 30)};
  h.renderer.SetNewFonts(a, 2);
  // The second handle is in both lists with different faces and sizes; 12 rather than 30 shows
  // that the later list won. The first handle is only in the dropped list and so never gets a
  // font.
  UserFontConfig b = MemoryRequest(&second, 12, binary_data::TextMeOneRegular_ttf, binary_data::TextMeOneRegular_ttfSize);
  h.renderer.SetNewFonts(&b, 1);
  h.BeginFrame();
  EXPECT_EQ(h.list()->atlas.Fonts.Size, 1);
  EXPECT_TRUE(second.valid);
  EXPECT_FLOAT_EQ(second.font->FontSize, 12.0f);
  EXPECT_FALSE(first.valid);
  EXPECT_EQ(first.font, nullptr);
}

// Requests that cannot be built leave their handle without a font; the
// requests around them build.
struct BadRequestCase {
  const char* name;
  // Gets the handle under test and returns its request, which goes into slot 1 of three. The share
  // indexes in the table are meant for that place: 1 is the request itself and 2 the one after it.
  // The lambdas capture nothing, so they convert to this plain function pointer.
  UserFontConfig (*make)(UserFont* handle);
};

unsigned char kGarbage[64] = {0, 1, 0, 0, 0, 0x7F};  // a table count far past the data
// Filled by the test before the first case runs. It keeps the real start of a font, so the header
// looks right while most of the data it refers to lies beyond the 2048 bytes.
unsigned char kTruncated[2048];

const BadRequestCase kBadRequests[] = {
    {"share index of itself", [](UserFont* f) { return SharedRequest(f, 10, 1); }},
    {"share index of a later request", [](UserFont* f) { return SharedRequest(f, 10, 2); }},
    {"negative share index", [](UserFont* f) { return SharedRequest(f, 10, -7); }},
    {"share index far out of range", [](UserFont* f) { return SharedRequest(f, 10, 1 << 30); }},
    {"null data", [](UserFont* f) { return MemoryRequest(f, 10, nullptr, 1000); }},
    {"no bytes", [](UserFont* f) { return MemoryRequest(f, 10, binary_data::MontserratBold_ttf, 0); }},
    {"negative byte count", [](UserFont* f) { return MemoryRequest(f, 10, binary_data::MontserratBold_ttf, -5); }},
    {"not a font", [](UserFont* f) { return MemoryRequest(f, 10, kGarbage, (int)sizeof kGarbage); }},
    {"font cut short", [](UserFont* f) { return MemoryRequest(f, 10, kTruncated, (int)sizeof kTruncated); }},
    {"size 0", [](UserFont* f) { return RegularRequest(f, 0); }},
    {"negative size", [](UserFont* f) { return RegularRequest(f, -12); }},
    {"NaN size", [](UserFont* f) { return RegularRequest(f, NAN); }},
    {"absurd size", [](UserFont* f) { return RegularRequest(f, 1e9f); }},
    {"missing file", [](UserFont* f) {
       UserFontConfig c = RegularRequest(f, 10);
       // Switches the request from the embedded bytes to the path; the data pointer set by
       // RegularRequest stays in place and must not be used as a fallback.
       c.fromMemory = false;
       strcpy(c.path, "/nonexistent/corvane/font.ttf");
       return c;
     }},
    {"file that is not a font", [](UserFont* f) {
       UserFontConfig c = RegularRequest(f, 10);
       c.fromMemory = false;
       strcpy(c.path, "/etc/hostname");
       return c;
     }},
    {"folder as file", [](UserFont* f) {
       UserFontConfig c = RegularRequest(f, 10);
       c.fromMemory = false;
       // On Linux a folder can be opened for reading and fails only when it is read, so this takes
       // another route than the missing file.
       strcpy(c.path, "/tmp");
       return c;
     }},
};

TEST(FontBuild, RequestsThatCannotBeBuiltFailCleanly) {
  memcpy(kTruncated, binary_data::MontserratRegular_ttf, sizeof kTruncated);
  for (const BadRequestCase& c : kBadRequests) {
    SCOPED_TRACE(c.name);
    // A new renderer for each case keeps a failed build from affecting the next one.
    HeadlessRenderer h;
    UserFont good{}, bad{}, after{};
    bad.valid = true;  // a stale handle from an earlier build must not stay usable
    // This points at bytes that are no font object, so using the handle without resetting it first
    // would read nonsense.
    bad.font = (ImFont*)&kGarbage;
    // The failing request sits between two good ones. The third shares slot 0, which shows that
    // the failure neither stops the build nor shifts the indexes of the other requests.
    UserFontConfig requests[3] = {RegularRequest(&good, 14), c.make(&bad), SharedRequest(&after, 9, 0)};
    h.renderer.SetNewFonts(requests, 3);
    h.BeginFrame();
    EXPECT_TRUE(good.valid);
    EXPECT_TRUE(after.valid);
    EXPECT_EQ(after.font, good.font);
    EXPECT_FALSE(bad.valid);
    EXPECT_EQ(bad.font, nullptr);
    // Measuring and drawing with the failed handle do nothing.
    EXPECT_EQ(h.renderer.GetStringWidth(&bad, "abc", nullptr), 0.0f);
    EXPECT_EQ(h.renderer.GetStringSize(&bad, "abc", 3).Y, 0.0f);
    GraphicsBuffer buffer;
    buffer.renderer = &h.renderer;
    buffer.recording = true;
    h.renderer.fontStack.Push(&bad);
    buffer.DrawText(TB::Rect{0, 0, 10, 10}, "abc", 0);
    // Recording text adds no vertices yet, so the count taken here is the state before the flush,
    // and it has to stay the same after it.
    const int vertices = h.list()->VtxBuffer.Size;
    h.renderer.FlushBuffer(&buffer);
    EXPECT_EQ(h.list()->VtxBuffer.Size, vertices);
  }
}

TEST(FontBuild, FileRequestReadsTheFont) {
  HeadlessRenderer h;
  UserFont font{};
  UserFontConfig c;
  c.font = &font;
  c.size = 18;
  c.fromMemory = false;
  // snprintf cuts an over-long path and still ends it with a zero, unlike strcpy in the cases
  // above with their short fixed paths.
  snprintf(c.path, sizeof c.path, "%s", CORVANE_TEST_FONT_FILE);
  h.renderer.SetNewFonts(&c, 1);
  h.BeginFrame();
  ASSERT_TRUE(font.valid);
  EXPECT_FLOAT_EQ(font.font->FontSize, 18.0f);
  EXPECT_GT(h.renderer.GetStringWidth(&font, "Corvane", nullptr), 10.0f);
  // The same request is queued again, so the next frame start has to drop the first atlas contents
  // and read the file anew.
  h.renderer.SetNewFonts(&c, 1);
  h.BeginFrame();  // rebuilding frees the atlas's copy of the file (leak-checked)
  EXPECT_TRUE(font.valid);
}

TEST(FontBuild, ClearingTheAtlasForgetsTheHandlesFonts) {
  HeadlessRenderer h;
  EditorFonts fonts;
  auto requests = fonts.Requests();
  h.renderer.SetNewFonts(requests.data(), (int)requests.size());
  h.BeginFrame();
  ASSERT_NE(fonts.title.font, nullptr);
  // This empties the atlas and clears the font pointers but leaves the valid flags alone, so valid
  // by itself does not mean that glyphs exist; measuring has to look at the pointer.
  h.renderer.DestroyFonts();
  EXPECT_EQ(h.list()->atlas.Fonts.Size, 0);
  EXPECT_EQ(fonts.title.font, nullptr);
  EXPECT_TRUE(fonts.title.valid) << "the editor keys its font stack on valid";
  EXPECT_EQ(h.renderer.GetStringWidth(&fonts.title, "x", nullptr), 0.0f);

  // A smaller list leaves no handle of the larger one pointing at freed fonts.
  h.renderer.SetNewFonts(requests.data(), (int)requests.size());
  h.BeginFrame();
  // Only black and regular are requested now. Bold was entry 4 of the full list, so its handle
  // must lose its pointer although no new request mentions it.
  h.renderer.SetNewFonts(requests.data(), 2);
  h.BeginFrame();
  EXPECT_NE(fonts.regular.font, nullptr);
  EXPECT_EQ(fonts.bold.font, nullptr);
}

// Gives the measuring tests a font whose glyph size differs from the handle's size, so a result
// that forgets to scale comes out twice too large.
struct MeasureTest : ::testing::Test {
  HeadlessRenderer h;
  UserFont font{};
  float size = 20.0f;
  void SetUp() override {
    UserFontConfig c = RegularRequest(&font, 40.0f);  // glyphs at 40, measured at 20
    h.renderer.SetNewFonts(&c, 1);
    h.BeginFrame();
    // Set after the frame start, because the request has already given the handle its size of 40;
    // the glyphs stay at 40 and only measuring follows the new value.
    font.size = size;
    ASSERT_NE(font.font, nullptr);
  }
  // Expected width of one character: the advance stored at glyph size, scaled by 20 / 40, so a
  // stored advance of 26 counts as 13.
  float Advance(unsigned c) { return font.font->GetCharAdvance((ImWchar)c) * size / font.font->FontSize; }
};

TEST_F(MeasureTest, StringSizeFollowsLinesAndAdvances) {
  const float A = Advance('A'), B = Advance('B');
  // Each line feed closes a line, and text after the last one adds another; empty text still
  // counts as one. So "AB\n" is 20 high, "A\nBB" is 40 and two line feeds alone are 40. The width
  // is that of the widest line, never the sum.
  const struct {
    const char* name;
    const char* text;
    int length;
    float width, height;
  } cases[] = {
      {"empty text is one line high", "", 0, 0, size},
      {"length 0 of a longer text", "ABBA", 0, 0, size},
      {"one line", "AB", 2, A + B, size},
      {"length cuts the text", "ABBA", 3, A + B + B, size},
      {"widest line wins", "A\nBB", 4, 2 * B, 2 * size},
      {"a trailing line feed adds no line", "AB\n", 3, A + B, size},
      {"only a line feed", "\n", 1, 0, size},
      {"two line feeds", "\n\n", 2, 0, 2 * size},
      {"carriage returns are skipped", "A\r\nB", 4, A > B ? A : B, 2 * size},
      {"a zero byte ends the text", "AB\0BBBB", 7, A + B, size},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const hmm_vec2 s = h.renderer.GetStringSize(&font, c.text, c.length);
    EXPECT_NEAR(s.X, c.width, 1e-3);
    EXPECT_NEAR(s.Y, c.height, 1e-3);
  }
}

TEST_F(MeasureTest, WidthAndCharacterWidth) {
  const char* text = "BAB";
  EXPECT_NEAR(h.renderer.GetStringWidth(&font, text, nullptr), 2 * Advance('B') + Advance('A'), 1e-3);
  // The end pointer is exclusive, so text + 1 measures the first B alone, and equal pointers
  // measure nothing. A null end means up to the terminating zero.
  EXPECT_NEAR(h.renderer.GetStringWidth(&font, text, text + 1), Advance('B'), 1e-3);
  EXPECT_EQ(h.renderer.GetStringWidth(&font, text, text), 0.0f);
  EXPECT_EQ(h.renderer.GetStringWidth(&font, nullptr, nullptr), 0.0f);

  // Only the first character counts, decoded from UTF-8: C3 A9 gives 0xE9 and the Z after it is
  // ignored. Malformed bytes and code points above 0xFFFF are measured as the replacement
  // character U+FFFD. The sequence that is cut short must stop at the terminator instead of
  // reading past it.
  const struct {
    const char* name;
    const char* s;
    float width;
  } chars[] = {
      {"ASCII", "AB", Advance('A')},
      {"two-byte e acute", "\xC3\xA9Z", Advance(0xE9)},
      {"three-byte outside the atlas ranges", "\xE2\x82\xAC", Advance(0x20AC)},
      {"four-byte above the 16-bit range", "\xF0\x9F\x98\x80", Advance(0xFFFD)},
      {"zero byte", "", 0.0f},
      {"lead byte cut short by the terminator", "\xF0\x9F", Advance(0xFFFD)},
      {"lone continuation byte", "\x80", Advance(0xFFFD)},
  };
  for (const auto& c : chars) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(h.renderer.GetCharWidth(&font, c.s), c.width, 1e-3);
  }
  EXPECT_EQ(h.renderer.GetCharWidth(&font, nullptr), 0.0f);
}

TEST_F(MeasureTest, NoFontMeasuresNothing) {
  EXPECT_EQ(h.renderer.GetStringSize(nullptr, "abc", 3).X, 0.0f);
  EXPECT_EQ(h.renderer.GetStringSize(nullptr, "abc", 3).Y, 0.0f);
  EXPECT_EQ(h.renderer.GetStringWidth(nullptr, "abc", nullptr), 0.0f);
  EXPECT_EQ(h.renderer.GetCharWidth(nullptr, "a"), 0.0f);
  // A null text keeps the height of one line, as empty text does, whereas a null font has no size
  // and gives 0 for both.
  EXPECT_EQ(h.renderer.GetStringSize(&font, nullptr, 5).Y, size) << "a null text is empty";
  // A negative length must count as no text, not as an unlimited one.
  EXPECT_EQ(h.renderer.GetStringSize(&font, "abc", -1).X, 0.0f);
}

// Runs without Init or a frame: SetNewFonts only stores the requests and sets the handle's size,
// so it needs no OpenGL context.
TEST(SetNewFonts, CopiesRequestsAndStartsNewSlotsWithDefaults) {
  Renderer renderer;
  UserFont handle{};
  UserFontConfig request = RegularRequest(&handle, 11);
  memset(request.path, 'x', sizeof request.path);  // unterminated path
  renderer.SetNewFonts(&request, 1);
  ASSERT_EQ(renderer.pendingFonts.size, 1);
  // The copy must end its path with a zero even when the source has none, since the path is later
  // used as a C string.
  EXPECT_EQ(renderer.pendingFonts[0].path[sizeof request.path - 1], 0);
  EXPECT_EQ(handle.size, 11.0f);
  // A null list is taken as empty whatever its count says, and a negative count is too. Both
  // replace the stored requests, and the fonts stay marked for rebuilding.
  renderer.SetNewFonts(nullptr, 3);
  EXPECT_EQ(renderer.pendingFonts.size, 0);
  renderer.SetNewFonts(&request, -2);
  EXPECT_EQ(renderer.pendingFonts.size, 0);
  EXPECT_TRUE(renderer.fontsDirty);
}

}  // namespace
