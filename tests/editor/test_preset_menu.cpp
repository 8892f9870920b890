// Loading and saving presets from the top bar, through whole frames: the
// dialogs run after the frame that asked for them, the factory presets, the
// error popup, and a host that closes the editor or the plug-in while a
// dialog is open.
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/state.h"
#include "editor/popups.h"
#include "editor/preset_files.h"
#include "tests/editor/menu_fixture.h"
#include "tests/support/fake_file_dialogs.h"

namespace {

struct PresetMenu : MenuFixture {
  std::string dir;
  void SetUp() override {
    FakeDialogs::Reset();
    MenuFixture::SetUp();
    char pattern[] = "/tmp/corvane-editor-presets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = std::string(pattern) + "/";
  }
  void TearDown() override {
    FakeDialogs::Reset();
    EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
    MenuFixture::TearDown();
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Blob() {
    EXPECT_TRUE(SavePluginState(instance));
    return std::string((const char*)instance->stateBuffer.data, (size_t)instance->stateBuffer.size);
  }
  void ClickSave() {
    hmm_vec2 p = TopButton(3);
    ClickAt(p.X, p.Y);
  }
  // Inside a dialog: no frame is being built.
  void ExpectNoFrameBeingBuilt() {
    EXPECT_TRUE(instance->dialogOpen);
    EXPECT_EQ(instance->gui.windowStack.size, 0);
    EXPECT_EQ(instance->gui.currentWindow, nullptr);
  }
};

TEST_F(PresetMenu, SaveButtonRunsTheDialogAfterTheFrameAndWritesThePreset) {
  instance->channels[2].intervals[UnisonInterval + 5] = true;
  FakeDialogs::Answer(dir + "chords");
  int inside = 0;
  FakeDialogs::SetHook([&] {
    inside++;
    ExpectNoFrameBeingBuilt();
  });
  ClickSave();
  EXPECT_EQ(inside, 1);
  EXPECT_FALSE(instance->dialogOpen);
  EXPECT_EQ(Read(dir + "chords.corvane"), Blob());
  EXPECT_FALSE(instance->errorFlag);
  EXPECT_EQ(FakeDialogs::Calls()[0].title, "Save Corvane Preset");
}

TEST_F(PresetMenu, LoadFromFileAppliesThePresetAndAFailureShowsTheErrorPopup) {
  std::string original = Blob();
  instance->channels[0].intervals[UnisonInterval + 12] = true;
  instance->retrigger = false;
  ASSERT_TRUE(SavePresetFile(instance, (dir + "p.corvane").c_str()));
  std::string changed = Blob();
  ASSERT_TRUE(LoadFactoryPreset(instance, "Default"));
  ASSERT_EQ(Blob(), original);

  FakeDialogs::SetHook([&] { ExpectNoFrameBeingBuilt(); });
  FakeDialogs::Answer(dir + "p.corvane");
  FakeHost::Reset();
  OpenTopMenu(2, "Load Preset");
  ClickEntry("Load Preset", 0);
  EXPECT_EQ(FakeDialogs::Calls().size(), 1u);
  EXPECT_EQ(FakeDialogs::Calls()[0].title, "Load Corvane Preset");
  EXPECT_EQ(Blob(), changed);
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), (size_t)ParameterCount);
  EXPECT_FALSE(IsOpen("Load Preset"));

  FakeDialogs::Answer(dir + "missing.corvane");
  OpenTopMenu(2, "Load Preset");
  ClickEntry("Load Preset", 0);
  EXPECT_TRUE(platform->redrawRequested);
  Frame();
  ASSERT_NE(OpenPopup(""), nullptr);
  std::vector<std::string> texts;
  InsideFrame([&] {
    bool licence = false, about = false;
    DrawFramePopups(instance, licence, about);
    texts = Texts(Child(OpenPopup(""), "3rdPText"));
  });
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Load failed: file could not be opened");
  EXPECT_EQ(texts[1], dir + "missing.corvane");
  EXPECT_EQ(texts[2], "No such file or directory");
  EXPECT_EQ(Blob(), changed);
}

TEST_F(PresetMenu, FactoryPresetsFromTheSubmenu) {
  FakeHost::Reset();
  OpenTopMenu(2, "Load Preset");
  HoverOpen("Load Preset", 1, "Load Factory Preset");
  ASSERT_TRUE(SavePng(::testing::TempDir() + "corvane_load_preset.png"));
  ClickEntry("Load Factory Preset", 1);  // "Empty"
  for (const HarmonyChannel& channel : instance->channels) {
    for (bool flag : channel.intervals) EXPECT_FALSE(flag);
  }
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), (size_t)ParameterCount);
  EXPECT_FALSE(IsOpen("Load Preset"));
  EXPECT_TRUE(FakeDialogs::Calls().empty());

  OpenTopMenu(2, "Load Preset");
  HoverOpen("Load Preset", 1, "Load Factory Preset");
  ClickEntry("Load Factory Preset", 0);  // "Default"
  EXPECT_TRUE(instance->channels[0].intervals[UnisonInterval + 3]);
  EXPECT_EQ(instance->channels[3].keyswitchNote, 41.0f);
}

// Frames the platform draws while the dialog's own loop runs (the Windows
// dialogs pass the editor's timer on) neither run nor ask for a dialog.
TEST_F(PresetMenu, FramesInsideTheDialogOpenNoSecondOne) {
  FakeDialogs::Answer(dir + "nested");
  FakeDialogs::SetHook([&] {
    // The user clicks "Save Preset" again in those frames.
    Press();
    PlatformCallback_RenderFrame(platform);
    Release();
    PlatformCallback_RenderFrame(platform);
  });
  ClickSave();
  EXPECT_EQ(FakeDialogs::Calls().size(), 1u);
  EXPECT_FALSE(Read(dir + "nested.corvane").empty());
  Frame(3);
  EXPECT_EQ(FakeDialogs::Calls().size(), 1u);
}

TEST_F(PresetMenu, EditorClosedDuringTheDialog) {
  FakeDialogs::Answer(dir + "closed");
  FakeDialogs::SetHook([&] { Close(); });
  ClickSave();
  EXPECT_EQ(access((dir + "closed.corvane").c_str(), F_OK), -1);
  EXPECT_FALSE(instance->errorFlag);
  EXPECT_FALSE(instance->gui.renderer.initialised);
  // The editor opens again and works.
  FakeDialogs::SetHook(nullptr);
  Open();
  Frame();
  EXPECT_TRUE(instance->gui.renderer.initialised);
  FakeDialogs::Answer(dir + "again");
  ClickSave();
  EXPECT_FALSE(Read(dir + "again.corvane").empty());
}

// The host closes the editor and the plug-in from inside the dialog: the
// frame that ran it returns without touching either (the sanitizer build
// sees any use of them, or a leak).
TEST_F(PresetMenu, PluginDestroyedDuringTheDialog) {
  hmm_vec2 save = TopButton(3);
  MouseAt(save.X, save.Y);
  Frame();
  Press();
  Frame();
  Release();
  FakeDialogs::Answer(dir + "gone");
  bool destroyed = false;
  Plugin* host = plugin;
  Platform* frame = platform;
  FakeDialogs::SetHook([&destroyed, host, frame] {
    EXPECT_EQ(PlatformCallback_MessageProc(frame, PlatformMessage_WindowClosing), 1);
    PluginCallback_MessageProc(host, PluginMessage_DestroyInstance);
    PluginCallback_Destroy(host);
    destroyed = true;
  });
  plugin = nullptr;  // the fixture must not destroy it again
  platform = nullptr;
  open = false;
  PlatformCallback_RenderFrame(frame);  // the release frame: the save fires, its dialog runs
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(access((dir + "gone.corvane").c_str(), F_OK), -1);
}

}  // namespace
