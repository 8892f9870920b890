// The configuration file: which lines are taken, the four lines written, and
// the read at instance creation with its effects on size, theme and tooltips.
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/config_file.h"
#include "core/corvane.h"
#include "platform/platform.h"
#include "tests/support/fake_platform_prefs.h"
#include "tests/support/fake_plugin_host.h"

namespace {

// The header result is kept apart from the three values: a text with a good header and no usable
// line still parses as true, with all three expected as -1. No accepted value is negative, so -1
// cannot be mistaken for a setting.
struct ParseCase {
  const char* name;
  std::string text;
  bool headerOk;
  i32 guiSize, guiTheme, tooltipsOn;  // -1: not found
};
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// struct. Failures then show the case name instead of a dump of the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ConfigParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConfigParseTest, TakesOnlyValidLines) {
  const ParseCase& c = GetParam();
  ConfigSettings s;
  // The length is passed explicitly, so zero bytes inside the text reach the parser as ordinary
  // content.
  EXPECT_EQ(ParseConfigText(c.text.data(), (i64)c.text.size(), &s), c.headerOk) << c.name;
  // The has flag decides whether a value counts; without it the number in the settings is ignored
  // and -1 is compared instead.
  EXPECT_EQ(s.hasGuiSize ? s.guiSize : -1, c.guiSize) << c.name;
  EXPECT_EQ(s.hasGuiTheme ? s.guiTheme : -1, c.guiTheme) << c.name;
  EXPECT_EQ(s.hasTooltipsOn ? s.tooltipsOn : -1, c.tooltipsOn) << c.name;
}

// A std::string rather than a literal pointer, so that H + "..." in the table joins texts.
const std::string H = "[CorvaneConfig]\n";

// Some rows guard against subtle slips. -4294967295 wrapped to 32 bits would be 1, a valid theme,
// so it must be refused before narrowing. In the override row 7 replaces 1, but the out-of-range
// 12 leaves 7 standing. The zero-byte row gives its length, 15, because a plain literal would end
// at the zero. With a key glued to the header, that key is lost but the next line still counts.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigParseTest,
    ::testing::Values(
        ParseCase{"all three", H + "GUISize=5\nGUITheme=1\nTooltipsOn=0\n", true, 5, 1, 0},
        ParseCase{"Windows line ends", "[CorvaneConfig]\r\nGUISize=5\r\nGUITheme=1\r\nTooltipsOn=0\r\n", true, 5, 1, 0},
        ParseCase{"no line end at all", H + "GUISize=4", true, 4, -1, -1},
        ParseCase{"GUISize 9 is out of range", H + "GUISize=9\n", true, -1, -1, -1},
        ParseCase{"GUISize -1 is out of range", H + "GUISize=-1\n", true, -1, -1, -1},
        ParseCase{"GUISize 8 is the largest", H + "GUISize=8\n", true, 8, -1, -1},
        ParseCase{"GUITheme 3 is out of range", H + "GUITheme=3\n", true, -1, -1, -1},
        ParseCase{"TooltipsOn 2 is ignored", H + "TooltipsOn=2\n", true, -1, -1, -1},
        ParseCase{"a blank between = and the number", H + "GUISize= 3\nGUITheme=\t2\n", true, 3, 2, -1},
        ParseCase{"a plus sign", H + "GUISize=+6\n", true, 6, -1, -1},
        ParseCase{"anything may follow the number", H + "GUISize=3 (800 wide)\n", true, 3, -1, -1},
        ParseCase{"a line starting with a blank", H + " GUISize=3\n", true, -1, -1, -1},
        ParseCase{"a blank before =", H + "GUISize =3\n", true, -1, -1, -1},
        ParseCase{"keys are case-sensitive", H + "guisize=3\nGUITHEME=1\n", true, -1, -1, -1},
        ParseCase{"no number", H + "GUISize=\nGUITheme=x\n", true, -1, -1, -1},
        ParseCase{"numbers too long for any setting", H + "GUISize=99999999999999999999999\nGUITheme=-4294967295\n",
                  true, -1, -1, -1},
        ParseCase{"a later line overrides", H + "GUISize=1\nGUISize=7\nGUISize=12\n", true, 7, -1, -1},
        ParseCase{"zero bytes inside", H + std::string("GUISize=4\0junk\n", 15) + "GUITheme=2\n", true, 4, 2, -1},
        ParseCase{"lower-case header: nothing", "[corvaneconfig]\nGUISize=5\n", false, -1, -1, -1},
        ParseCase{"header not at the start", "\n[CorvaneConfig]\nGUISize=5\n", false, -1, -1, -1},
        ParseCase{"shorter than the header", "[Corvane", false, -1, -1, -1},
        ParseCase{"only the header", "[CorvaneConfig]", true, -1, -1, -1},
        ParseCase{"header glued to a key", "[CorvaneConfig]GUISize=5\nGUITheme=2\n", true, -1, 2, -1}));

TEST(ConfigText, WritesExactlyTheFourLines) {
  char text[128];
  i32 n = FormatConfigText(text, sizeof text, 5, 1, 1);
  EXPECT_STREQ(text, "[CorvaneConfig]\nGUISize=5\nGUITheme=1\nTooltipsOn=1\n");
  // The returned length leaves out the terminator: 16 + 10 + 11 + 13 = 50 characters here, so a
  // buffer needs 51 bytes.
  EXPECT_EQ(n, (i32)strlen(text));
  FormatConfigText(text, sizeof text, 2, 0, 7);
  EXPECT_STREQ(text, "[CorvaneConfig]\nGUISize=2\nGUITheme=0\nTooltipsOn=1\n") << "tooltips written as 0 or 1";
  // Twenty bytes hold the 16-character header line but not the size line after it.
  EXPECT_EQ(FormatConfigText(text, 20, 2, 0, 1), -1) << "too small a buffer is a failure, not a cut file";
  EXPECT_EQ(FormatConfigText(nullptr, 0, 2, 0, 1), -1);
}

// Instances created through the core's callbacks, with the preferences
// folder in a fresh temporary directory.
class ConfigFileTest : public ::testing::Test {
 protected:
  // The root and folder strings end in a slash, so names are appended to them directly.
  std::string root, folder, path;
  Plugin* plugin = nullptr;

  void SetUp() override {
    FakeHost::Reset();
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char name[] = "/tmp/corvane-config-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = std::string(name) + "/";
    // The root must be set before Create, because the configuration is read while the instance is
    // being created. The folder below it is just a name at this point; WriteFile makes it when a
    // test needs it.
    FakePrefs::SetRoot(root);
    folder = root + "Tallowbrook/Corvane/";
    path = folder + "CorvaneConfig.ini";
  }
  void TearDown() override {
    // The instance goes first, while its preferences folder still exists.
    Destroy();
    FakePrefs::SetRoot("");
    unlink(path.c_str());
    std::string cleanup = "rm -rf '" + root + "'";
    if (system(cleanup.c_str()) != 0) ADD_FAILURE() << "could not remove " << root;
  }
  // Any file a test wants read must be written before this call. The returned pointer belongs to
  // the plugin and is dead after Destroy. The plugin member is overwritten, so a second Create
  // needs a Destroy before it.
  Corvane* Create() {
    plugin = PluginCallback_Create();
    PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
    return plugin->instance;
  }
  void Destroy() {
    // Tests may destroy the instance themselves; the null check and the reset below let TearDown
    // call this again without harm.
    if (!plugin) return;
    PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
    PluginCallback_Destroy(plugin);
    plugin = nullptr;
  }
  void WriteFile(const std::string& content) {
    // mkdir makes one level at a time, hence two calls. Their results are ignored because the
    // folders already exist when a test writes more than once.
    mkdir((root + "Tallowbrook").c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    // Binary mode keeps zero bytes and line ends as given. The temporary stream closes at the end
    // of this statement, so the content is complete before an instance reads it.
    std::ofstream(path, std::ios::binary) << content;
  }
  // What a missing, foreign or unreadable file leaves: the defaults, no theme applied.
  void ExpectDefaults(const Corvane* c) {
    // A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->guiSize, 2);
    EXPECT_EQ(c->guiTheme, 0);
    EXPECT_TRUE(c->tooltipTimer.tooltipsOn);
    EXPECT_EQ(plugin->platform.width, 800);
    EXPECT_EQ(plugin->platform.height, 515);
    EXPECT_STREQ(c->style.coloursFileName, "colours.def") << "no theme was applied";
  }
  std::string ReadFile() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ConfigFileTest, NoFileLeavesTheDefaults) { ExpectDefaults(Create()); }

TEST_F(ConfigFileTest, AValidFileSetsSizeWindowThemeAndTooltips) {
  WriteFile("[CorvaneConfig]\nGUISize=8\nGUITheme=1\nTooltipsOn=0\n");
  Corvane* c = Create();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->guiSize, 8);
  EXPECT_EQ(plugin->platform.width, 1280);
  EXPECT_EQ(plugin->platform.height, 824);
  EXPECT_EQ(c->guiTheme, 1);
  // The core keeps the index only: the editor applies the colours when it opens.
  EXPECT_STREQ(c->style.coloursFileName, "colours.def");
  EXPECT_FALSE(c->tooltipTimer.tooltipsOn);
}

TEST_F(ConfigFileTest, SizeTableEntries) {
  // Widths are 640 + 80 * size, and heights are width * 515 / 800 rounded down: size 1 gives 720
  // and 463.5, so 463.
  const i32 expected[9][2] = {{640, 412},  {720, 463},  {800, 515},  {880, 566}, {960, 618},
                              {1040, 669}, {1120, 721}, {1200, 772}, {1280, 824}};
  for (i32 size = 0; size < 9; ++size) {
    WriteFile("[CorvaneConfig]\nGUISize=" + std::to_string(size) + "\n");
    Create();
    EXPECT_EQ(plugin->platform.width, expected[size][0]) << "size " << size;
    EXPECT_EQ(plugin->platform.height, expected[size][1]) << "size " << size;
    // The file is read at creation, so each size needs a new instance, and the old one must go
    // before Create overwrites the pointer.
    Destroy();
  }
}

struct BadFileCase {
  const char* name;
  std::string content;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

// The base fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadConfigFileTest : public ConfigFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadConfigFileTest, LeavesTheDefaults) {
  WriteFile(GetParam().content);
  ExpectDefaults(Create());
}

// The binary row counts its 18 bytes, three of junk and 15 of header, since the literal starts
// with a zero. The last row has a valid header, so there each value has to be refused on its own.
INSTANTIATE_TEST_SUITE_P(Table, BadConfigFileTest,
                         ::testing::Values(BadFileCase{"empty", ""},
                                           BadFileCase{"foreign header", "[OtherPlugin]\nGUISize=5\nGUITheme=2\n"},
                                           BadFileCase{"lower-case header", "[corvaneConfig]\nGUISize=5\n"},
                                           BadFileCase{"binary", std::string("\0\xff\x01[CorvaneConfig]", 18)},
                                           BadFileCase{"out-of-range values",
                                                       "[CorvaneConfig]\nGUISize=9\nGUITheme=-1\nTooltipsOn=2\n"}));

TEST_F(ConfigFileTest, CrLfFileReadsLikeLineFeeds) {
  WriteFile("[CorvaneConfig]\r\nGUISize=6\r\nGUITheme=2\r\nTooltipsOn=0\r\n");
  Corvane* c = Create();
  EXPECT_EQ(c->guiSize, 6);
  EXPECT_EQ(c->guiTheme, 2);
  EXPECT_FALSE(c->tooltipTimer.tooltipsOn);
}

TEST_F(ConfigFileTest, OnlyTheStartOfAnOversizedFileIsRead) {
  // The filler is 71680 bytes, which puts the theme line past the 65536-byte limit while the size
  // line stays within the first 26 bytes.
  std::string content = "[CorvaneConfig]\nGUISize=4\n" + std::string(70 * 1024, '#') + "\nGUITheme=2\n";
  WriteFile(content);
  Corvane* c = Create();
  EXPECT_EQ(c->guiSize, 4);
  EXPECT_EQ(c->guiTheme, 0) << "a line beyond the first 64 KiB is not read";
}

TEST_F(ConfigFileTest, ADirectoryInPlaceOfTheFileIsIgnored) {
  mkdir((root + "Tallowbrook").c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  // A directory takes the file's own name, so the path exists but can be neither read nor written
  // as a file.
  mkdir(path.c_str(), 0700);
  Corvane* c = Create();
  ExpectDefaults(c);
  EXPECT_FALSE(WriteConfigFile(c));
  rmdir(path.c_str());
}

TEST_F(ConfigFileTest, WritingGivesTheFourLinesAndReadsBack) {
  Corvane* c = Create();
  c->guiSize = 5;
  c->guiTheme = 1;
  EXPECT_TRUE(WriteConfigFile(c));
  EXPECT_EQ(ReadFile(), "[CorvaneConfig]\nGUISize=5\nGUITheme=1\nTooltipsOn=1\n");
  c->tooltipTimer.tooltipsOn = false;
  EXPECT_TRUE(WriteConfigFile(c));
  EXPECT_EQ(ReadFile(), "[CorvaneConfig]\nGUISize=5\nGUITheme=1\nTooltipsOn=0\n") << "the file is emptied first";
  // A new instance has to take the values from the file; c must not be used from here on.
  Destroy();
  Corvane* next = Create();
  EXPECT_EQ(next->guiSize, 5);
  EXPECT_EQ(next->guiTheme, 1);
  EXPECT_FALSE(next->tooltipTimer.tooltipsOn);
}

TEST_F(ConfigFileTest, NoPreferencesFolderReadsAndWritesNothing) {
  // The lookup fails just while the instance is created. The later write is still expected to fail
  // although the lookup works again, so what was found at creation is what counts.
  FakePrefs::SetFail(true);
  Corvane* c = Create();
  FakePrefs::SetFail(false);
  ExpectDefaults(c);
  EXPECT_FALSE(WriteConfigFile(c));
  EXPECT_FALSE(ReadConfigFile(nullptr));
  EXPECT_FALSE(WriteConfigFile(nullptr));
  // A missing folder in the given path is a failure; it is not created on the way.
  EXPECT_FALSE(WriteConfigFileAt(c, (root + "no/such/folder/CorvaneConfig.ini").c_str()));
}

// The tests' preferences folder: made on first use with the sub-path's
// folders, and gone, with what was written in it, when the process exits.
TEST(FakePrefsFolder, MadeWithTheSubPathsFolders) {
  char* folder = PlatformGetPrefsFilePath("Tallowbrook/Corvane");
  ASSERT_NE(folder, nullptr);
  std::string expected = FakePrefs::TemporaryRoot() + "Tallowbrook/Corvane/";
  EXPECT_EQ(std::string(folder), expected);
  struct stat info;
  EXPECT_TRUE(stat(folder, &info) == 0 && S_ISDIR(info.st_mode));
  // Leaves a file behind on purpose, so that the removal at exit, checked by the next test, has to
  // deal with a folder that is not empty.
  std::ofstream(std::string(folder) + "CorvaneConfig.ini") << "[CorvaneConfig]\n";
  // The returned path is the caller's to free.
  free(folder);
}

// The removal can only be seen from outside, so this test runs its own executable again as a
// child, limited to the test above, and looks at what remains after it ends.
TEST(FakePrefsFolder, RemovedWhenTheProcessExits) {
  char self[PATH_MAX] = {};
  // readlink adds no terminator; the zeroed array and the byte held back supply it.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  char scratch[] = "/tmp/corvane-prefs-exit-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  // TMPDIR is set for the child alone, so its temporary folder lands in the scratch directory. The
  // filter names the test above as text and must follow if that test is renamed.
  std::string command = std::string("TMPDIR=") + scratch + " '" + self +
                        "' --gtest_filter=FakePrefsFolder.MadeWithTheSubPathsFolders >/dev/null 2>&1";
  // A zero status also means that the child's own test passed.
  EXPECT_EQ(system(command.c_str()), 0);
  std::string left;
  if (DIR* dir = opendir(scratch)) {
    while (dirent* entry = readdir(dir))
      if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) left += std::string(" ") + entry->d_name;
    closedir(dir);
  }
  EXPECT_EQ(left, "") << "left behind in " << scratch;
  // The scratch directory belongs to this process, not to the child, so it is removed here.
  std::string cleanup = std::string("rm -rf '") + scratch + "'";
  if (system(cleanup.c_str()) != 0) ADD_FAILURE() << "could not remove " << scratch;
}

}  // namespace
