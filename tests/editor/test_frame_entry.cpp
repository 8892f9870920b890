// The platform callbacks of the editor: the first frame's set-up, the input
// copy, the hand-back, the close, and what they do without an instance.
#include <stdio.h>

#include <fstream>
#include <sstream>

#include "core/config_file.h"
#include "editor/editor_frame.h"
#include "editor/gestures.h"
#include "tests/editor/editor_fixture.h"
#include "vexil/vexil_draw_list.h"

namespace {

// Exercises the platform callbacks and the input copy by setting fields of a Platform, sending an
// opening, a frame, a resize or a close, and reading the context and the instance afterwards.
// Opening leaves the set-up to the first frame, which prepares renderer, style and fonts; frames
// then copy the input and move the clock, and closing writes the configuration and releases the
// renderer, so the order of calls matters. ReadFile() returns a file's bytes, which lets a test
// compare what closing wrote.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened yields an empty string, the same as an empty file; the test
  // without a preferences folder counts on it.
  s << in.rdbuf();
  return s.str();
}

using FrameEntry = EditorFixture;

TEST_F(FrameEntry, FirstFrameSetsUpRendererStyleFontsThemeKeysAndClipboard) {
  // Chosen before the opening so that the first frame picks it up; theme 1 is the dark colours
  // file checked below.
  instance->guiTheme = 1;
  Open();
  EXPECT_TRUE(instance->guiNeedsInit);
  Frame();
  VexilContext* ctx = &instance->gui;
  EXPECT_FALSE(instance->guiNeedsInit);
  EXPECT_TRUE(ctx->renderer.initialised);
  EXPECT_NE(ctx->renderer.backend, nullptr);
  EXPECT_FLOAT_EQ(instance->style.unit, 8.0f);
  EXPECT_STREQ(instance->style.coloursFileName, "colours - dark.def");
  for (i32 i = 0; i < VexilKey::Count; ++i) EXPECT_EQ(ctx->io.keyMap[i], KeyCode(i)) << i;
  EXPECT_EQ(ctx->io.getClipboard, PlatformToVexilGetClipboard);
  EXPECT_EQ(ctx->io.setClipboard, PlatformToVexilSetClipboard);
  EXPECT_EQ(ctx->userData, instance);
  EXPECT_EQ(ctx->defaultWindowStyle.windowBackgroundDraw != nullptr, true);
  ASSERT_EQ(ctx->renderer.fontStack.size, 1);
  EXPECT_EQ(ctx->renderer.fontStack.data[0], &instance->fontMontserrat);
}

// Expected sizes for one entry of configGuiSizes. The fonts grow in step with unit: regular is 15
// at unit 8 and 12 at 6.4, title is 40 and 32, five times the unit.
struct FontSizeCase {
  i32 guiSize;
  f32 unit, black, regular, small13, small11, title;
};

TEST_F(FrameEntry, FontSizesFollowTheGuiSize) {
  const FontSizeCase cases[] = {
      {0, 6.4f, 8.6666667f, 12.000001f, 10.666667f, 7.3333335f, 32.0f},
      {2, 8.0f, 10.833333f, 15.000001f, 13.333334f, 9.166667f, 40.0f},
      {8, 12.8f, 17.333332f, 24.000002f, 21.333334f, 14.666668f, 64.0f},
  };
  for (const FontSizeCase& c : cases) {
    platform->width = configGuiSizes[c.guiSize][0];
    platform->height = configGuiSizes[c.guiSize][1];
    Open();
    Frame();
    EXPECT_NEAR(instance->style.unit, c.unit, 1e-5) << c.guiSize;
    EXPECT_NEAR(instance->fontMontserratBlack.size, c.black, 1e-4) << c.guiSize;
    EXPECT_NEAR(instance->fontMontserrat.size, c.regular, 1e-4) << c.guiSize;
    EXPECT_NEAR(instance->fontMontserrat13.size, c.small13, 1e-4) << c.guiSize;
    EXPECT_NEAR(instance->fontMontserratBold.size, c.small13, 1e-4) << c.guiSize;
    EXPECT_NEAR(instance->fontMontserrat11.size, c.small11, 1e-4) << c.guiSize;
    EXPECT_NEAR(instance->fontTextMeOne.size, c.title, 1e-4) << c.guiSize;
    EXPECT_TRUE(instance->fontMontserrat.valid && instance->fontTextMeOne.valid) << c.guiSize;
    // Closing sets the platform size from guiSize, so this keeps it at the size under test.
    instance->guiSize = c.guiSize;
    Close();
  }
}

TEST(InputCopy, EveryPlatformMemberReachesItsField) {
  Platform p{};
  // Values such as 7, 3 and 5 check that anything but zero counts as down, not just 1.
  p.keysDown[65] = 7;
  p.keysPressed[66] = 1;
  p.typedChars[0] = 'a';
  // A later slot with a code beyond ASCII, so a copy that stops early or cuts characters to a byte
  // would show.
  p.typedChars[15] = 0x263A;
  p.windowActive = 0;
  p.deltaTime = 0.25f;
  p.frameDelta = 0.5f;
  p.mouseWheel = -2.5f;
  p.width = 640;
  p.height = 412;
  p.mouseX = 12;
  p.mouseY = -1;
  p.mouseButtons[1] = 3;
  p.mouseButtons[2] = 1;
  p.doubleClick = 2;
  p.keyShift = 1;
  p.keyAlt = 5;
  p.displayScale = 2.0f;
  VexilIO io{};
  io.keysDown[64] = true;  // every frame overwrites what was there
  io.keyCommand = true;
  io.mouseDown[0] = true;
  CopyPlatformInput(&p, &io);
  EXPECT_TRUE(io.keysDown[65]);
  EXPECT_FALSE(io.keysDown[64]);
  EXPECT_TRUE(io.keysPressed[66]);
  EXPECT_FALSE(io.keysPressed[65]);
  EXPECT_EQ(io.typedChars[0], 'a');
  EXPECT_EQ(io.typedChars[15], 0x263A);
  EXPECT_FALSE(io.windowActive);
  EXPECT_FLOAT_EQ(io.deltaTime, 0.25f);
  EXPECT_FLOAT_EQ(io.sinceLastFrame, 0.5f);
  EXPECT_FLOAT_EQ(io.mouseWheel, -2.5f);
  EXPECT_FLOAT_EQ(io.displayWidth, 640.0f);
  EXPECT_FLOAT_EQ(io.displayHeight, 412.0f);
  EXPECT_FLOAT_EQ(io.mousePos.X, 12.0f);
  EXPECT_FLOAT_EQ(io.mousePos.Y, -1.0f);
  EXPECT_FALSE(io.mouseDown[0]);
  EXPECT_TRUE(io.mouseDown[1]);
  EXPECT_TRUE(io.mouseDown[2]);
  EXPECT_TRUE(io.mouseDoubleClicked);
  EXPECT_TRUE(io.keyShift);
  EXPECT_FALSE(io.keyCommand);
  EXPECT_TRUE(io.keyAlt);
  EXPECT_FLOAT_EQ(io.displayScale, 2.0f);

  // NaN compares false with everything, so a plain test for less than zero would let it through.
  for (f32 bad : {-1.0f, __builtin_nanf("")}) {
    p.deltaTime = bad;
    CopyPlatformInput(&p, &io);
    EXPECT_EQ(io.deltaTime, 0.0f) << "a frame time never runs backwards";
  }
}

TEST_F(FrameEntry, AFrameTakesTheInputAndTheClock) {
  Open();
  Frame();
  MouseAt(12, 34);
  Press(1);
  Frame();
  const VexilIO& io = instance->gui.io;
  EXPECT_FLOAT_EQ(io.mousePos.X, 12.0f);
  EXPECT_FLOAT_EQ(io.mousePos.Y, 34.0f);
  EXPECT_TRUE(io.mouseDown[1]);
  EXPECT_EQ(instance->gui.nowMs, platform->frameTimeMs);
}

TEST_F(FrameEntry, AnInactivePluginOrAMissingInstanceDrawsNothing) {
  Open();
  Frame();
  const i32 frames = instance->gui.frameCount;
  plugin->active = 0;
  platform->mouseX = 99;
  Frame();
  EXPECT_EQ(instance->gui.frameCount, frames);
  EXPECT_NE(instance->gui.io.mousePos.X, 99.0f) << "not even the input is copied";

  // A platform with no instance behind it: the callbacks must cope with that, and the message
  // handler answers 0, where it gives 1 for a message sent with an instance.
  Platform orphan{};
  PlatformCallback_RenderFrame(&orphan);
  PlatformCallback_WindowResized(&orphan);
  EXPECT_EQ(PlatformCallback_MessageProc(&orphan, PlatformMessage_WindowOpened), 0);
  EXPECT_EQ(PlatformCallback_MessageProc(&orphan, PlatformMessage_WindowClosing), 0);
  EXPECT_EQ(PlatformCallback_MessageProc(nullptr, PlatformMessage_WindowClosing), 0);
}

TEST_F(FrameEntry, TheKeyMapIsTakenOnlyOnTheFirstFrameAfterOpening) {
  Open();
  Frame();
  // Changes the platform's map behind the running editor; the copy in io holds until the first
  // frame after the next opening reads it again.
  platform->keyMap[VexilKey::Enter] = 77;
  Frame();
  EXPECT_EQ(instance->gui.io.keyMap[VexilKey::Enter], KeyCode(VexilKey::Enter));
  Close();
  Open();
  Frame();
  EXPECT_EQ(instance->gui.io.keyMap[VexilKey::Enter], 77);
}

TEST_F(FrameEntry, CloseRestoresTheChosenSizeWritesTheConfigurationAndReleasesTheRenderer) {
  const std::string folder = FakePrefs::TemporaryRoot() + "close/";
  ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
  // The file name is added straight to this path, so it has to end in a slash.
  instance->prefsPath.Set(folder.c_str());
  Open();
  Frame();
  ASSERT_NE(instance->gui.renderer.backend, nullptr);
  // Kept now, since closing frees the backend that holds the name.
  const GLuint texture = (GLuint)instance->gui.renderer.backend->fontTexture;
  ASSERT_TRUE(glIsTexture(texture));
  instance->guiSize = 5;
  instance->guiTheme = 2;
  instance->tooltipTimer.tooltipsOn = false;
  platform->width = 123;
  platform->height = 45;
  Close();
  EXPECT_EQ(platform->width, configGuiSizes[5][0]);
  EXPECT_EQ(platform->height, configGuiSizes[5][1]);
  EXPECT_EQ(ReadFile(folder + "CorvaneConfig.ini"), "[CorvaneConfig]\nGUISize=5\nGUITheme=2\nTooltipsOn=0\n");
  EXPECT_FALSE(instance->gui.renderer.initialised);
  EXPECT_EQ(instance->gui.renderer.backend, nullptr) << "the backend is gone";
  EXPECT_FALSE(glIsTexture(texture)) << "and its font texture";
}

TEST_F(FrameEntry, NoPreferencesFolderNoConfigurationFile) {
  // Without a folder the path would be the bare file name, in the host's working folder.
  const std::string here = FakePrefs::TemporaryRoot() + "cwd/";
  ASSERT_EQ(system(("mkdir -p '" + here + "'").c_str()), 0);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  // The working folder belongs to the whole process. After this the checks are EXPECTs, so a
  // failure still reaches the line that goes back.
  ASSERT_EQ(chdir(here.c_str()), 0);
  instance->prefsPath.Set("");
  Open();
  Frame();
  Close();
  EXPECT_EQ(ReadFile(here + "CorvaneConfig.ini"), "");
  EXPECT_FALSE(instance->gui.renderer.initialised) << "the close went on";
  ASSERT_EQ(chdir(previous), 0);
}

TEST_F(FrameEntry, CloseWithAPopupOpenClosesItAndOtherMessagesChangeNothing) {
  Open();
  Frame();
  Vexil::OpenPopup(&instance->gui, 1234);
  EXPECT_EQ(instance->gui.popupStack.size, 1);
  EXPECT_EQ(PlatformCallback_MessageProc(platform, 7), 1);
  EXPECT_EQ(instance->gui.popupStack.size, 1);
  EXPECT_TRUE(instance->gui.renderer.initialised);
  Close();
  EXPECT_EQ(instance->gui.popupStack.size, 0);
}

TEST_F(FrameEntry, ManyOpeningsKeepOneBaseFontAndLeakNothing) {
  for (int cycle = 0; cycle < 200; ++cycle) {
    Open();
    Frame(2);
    // A base font pushed anew by each opening would make this 2 in the second cycle.
    ASSERT_EQ(instance->gui.renderer.fontStack.size, 1) << "cycle " << cycle;
    ASSERT_TRUE(instance->fontMontserrat.valid) << "cycle " << cycle;
    Close();
    ASSERT_EQ(instance->gui.renderer.backend, nullptr);
  }
}

TEST_F(FrameEntry, AFrameBeforeTheOpeningMessageSetsUpFirst) {
  MakeDrawingContext();
  Frame(2);
  EXPECT_TRUE(instance->gui.renderer.initialised);
  EXPECT_FLOAT_EQ(instance->style.unit, 8.0f);
  open = true;
}

TEST_F(FrameEntry, AWindowWithoutSizeDrawsNothing) {
  Open();
  platform->width = 0;
  Frame();
  // Even the set-up does not run at zero width.
  EXPECT_FALSE(instance->gui.renderer.initialised);
  EXPECT_EQ(instance->gui.frameCount, 0);
}

TEST_F(FrameEntry, TheClockOnlyMovesForward) {
  Open();
  Frame();
  const i64 before = instance->gui.nowMs;
  platform->frameTimeMs -= 60000;  // the wall clock is set back a minute
  platform->deltaTime = -60.0f;
  // Calls the callback directly because Frame() would first move the platform clock on by
  // kFrameMs.
  PlatformCallback_RenderFrame(platform);
  EXPECT_EQ(instance->gui.nowMs, before);
  EXPECT_GE(instance->gui.io.deltaTime, 0.0f);
  const f32 time = instance->gui.time;
  Frame();
  // Differences are what count: the jump from T to T - 60000 adds nothing, and the next step of
  // kFrameMs gives T + kFrameMs, though the platform still reads about a minute less.
  EXPECT_EQ(instance->gui.nowMs, before + kFrameMs) << "steps after the jump count again";
  EXPECT_GT(instance->gui.time, time);
}

TEST_F(FrameEntry, RedrawTimesAreHandedBackOnThePlatformClock) {
  Open();
  Frame();
  platform->frameTimeMs -= 60000;  // the context's clock is now a minute ahead of the platform's
  PlatformCallback_RenderFrame(platform);
  // Hover the bypass switch: while the mouse moves the tooltip is due never,
  // which is no redraw time; kept still for a frame, it is due 300 ms later.
  MouseAt(BypassX(), BypassY());
  Frame(2);
  EXPECT_EQ(platform->redrawAtMs, 0);
  // Cleared, so a value found after the next frame was written by it.
  platform->redrawAtMs = 0;
  Frame();
  ASSERT_NE(platform->redrawAtMs, 0);
  EXPECT_GT(platform->redrawAtMs, platform->frameTimeMs);
  // The context's time is P + 60000 when the platform's is P, so a tooltip due at P + 60300 must
  // come back as P + 300; handed back unchanged, it would be a minute late.
  EXPECT_LE(platform->redrawAtMs, platform->frameTimeMs + 300);
}

TEST_F(FrameEntry, ResizeReachesTheRendererOnlyWhenItIsUp) {
  PlatformCallback_WindowResized(platform);  // before any frame: nothing to resize
  Open();
  Frame();
  platform->width = 640;
  PlatformCallback_WindowResized(platform);
  // The resize must leave the renderer up; the call before the opening had none to reach.
  EXPECT_TRUE(instance->gui.renderer.initialised);
}

}  // namespace
