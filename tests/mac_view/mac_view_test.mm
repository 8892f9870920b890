// The macOS editor view on GNUstep, in a real window under Xvfb, with a
// recording frame entry in place of the editor: pacing, input translation,
// and the view's lifetime against every way of closing.
#import <Cocoa/Cocoa.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <mach/mach_time.h>
#include <unistd.h>

#include <vector>

#include "core/corvane.h"
#include "platform/mac/mac_view.h"
#include "tests/mac_view/recording_frames.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libobjc.so\nleak:libgnustep-base.so\nleak:libgnustep-gui.so\nleak:libgnustep-back\nleak:libfontconfig\nleak:libcairo\nleak:libfreetype\n"
         "leak:libGLX\nleak:libGL\nleak:swrast_dri\nleak:libLLVM\nleak:libX11\n";
}

namespace {

int leavingCalls;
bool closeOnLeaving;  // the Audio Unit's reaction, when a test asks for it

constexpr f64 FrameInterval = 1.0 / 45;

f64 Seconds(u64 from, u64 to) { return (f64)(to - from) * 1e-9; }

}  // namespace

void MacEditorViewLeavingWindow(Platform* platform) {
  leavingCalls++;
  if (closeOnLeaving) PlatformCloseWindow(platform);
}

namespace {

class MacView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("CORVANE_APPSUPPORT_DIR", "/tmp", 0);
    [NSApplication sharedApplication];
  }
  void SetUp() override {
    pool = [[NSAutoreleasePool alloc] init];
    RecordingFrames::Reset();
    leavingCalls = 0;
    closeOnLeaving = false;
    plugin = PluginCallback_Create();
    ASSERT_NE(plugin, nullptr);
    PlatformInit(&plugin->platform);
    plugin->platform.owner = plugin;
    plugin->active = 1;
    PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
    ASSERT_NE(plugin->instance, nullptr);
    platform = &plugin->platform;
    window = [[NSWindow alloc] initWithContentRect:NSMakeRect(40, 40, 800, 515)
                                         styleMask:NSTitledWindowMask
                                           backing:NSBackingStoreBuffered
                                             defer:NO];
    [window setReleasedWhenClosed:NO];
    [window orderFront:nil];
  }
  void TearDown() override {
    if (plugin) ClosePlugin(plugin);
    [window close];
    [window release];
    Pump(0.02);
    [pool release];
  }
  // What the VST2 adapter's effClose does: the editor, the instance, the OS
  // record and the plug-in record go.
  static void ClosePlugin(Plugin* closing) {
    PlatformCloseWindow(&closing->platform);
    closing->active = 0;
    PluginCallback_MessageProc(closing, PluginMessage_DestroyInstance);
    PlatformShutdown(&closing->platform);
    PluginCallback_Destroy(closing);
  }
  // The VST2 build's way: in the window's content view, owned by the OS record.
  MyView* Open() {
    MyView* view = MacOpenEditorView(platform, [window contentView]);
    if (view) platform->os->viewOwned = 1;
    return view;
  }
  void Pump(f64 seconds) { [[NSRunLoop currentRunLoop] runUntilDate:[NSDate dateWithTimeIntervalSinceNow:seconds]]; }
  size_t FrameCount() { return RecordingFrames::Frames().size(); }
  // Runs the loop until a frame was drawn (a busy machine may take a while), at most 5 s.
  void PumpUntilAFrame() {
    for (int i = 0; i < 100 && RecordingFrames::Frames().empty(); i++) Pump(0.05);
  }
  // A frame now, whatever the pacing: a redraw-at time long past forces one.
  void RenderNow(MyView* view) {
    platform->redrawAtMs = 1;
    [view drawRect:[view bounds]];
    platform->redrawAtMs = 0;
  }

  NSEvent* Mouse(NSEventType type, f64 x, f64 y, NSUInteger flags = 0, int clicks = 1) {
    return [NSEvent mouseEventWithType:type
                              location:NSMakePoint(x, y)
                         modifierFlags:flags
                             timestamp:0
                          windowNumber:[window windowNumber]
                               context:nil
                           eventNumber:0
                            clickCount:clicks
                              pressure:1];
  }
  NSEvent* Exit(f64 x, f64 y) {
    return [NSEvent enterExitEventWithType:NSMouseExited
                                  location:NSMakePoint(x, y)
                             modifierFlags:0
                                 timestamp:0
                              windowNumber:[window windowNumber]
                                   context:nil
                               eventNumber:0
                            trackingNumber:0
                                  userData:nullptr];
  }
  NSEvent* Key(NSEventType type, NSString* characters, unsigned short code, NSUInteger flags = 0) {
    return [NSEvent keyEventWithType:type
                            location:NSZeroPoint
                       modifierFlags:flags
                           timestamp:0
                        windowNumber:[window windowNumber]
                             context:nil
                          characters:characters
         charactersIgnoringModifiers:characters
                           isARepeat:NO
                             keyCode:code];
  }
  // Nobody but the caller holds the view once it is closed: no timer, no parent, no record.
  void ExpectOnlyCallerHolds(MyView* view) {
    EXPECT_EQ([view retainCount], 1u);
    EXPECT_EQ(view->timer, nil);
    EXPECT_EQ(view->platform, nullptr);
    EXPECT_EQ([view superview], nil);
  }

  NSAutoreleasePool* pool = nil;
  Plugin* plugin = nullptr;
  Platform* platform = nullptr;
  NSWindow* window = nil;
};

TEST_F(MacView, OpeningWritesTheKeyMapAndRunsFramesInTheWindow) {
  MyView* view = Open();
  ASSERT_NE(view, nil);
  const i32 expected[PlatformKeyMapSize] = {48, 123, 124, 126, 125, 0, 0, 115, 119, 117,
                                            51, 36,  53,  0,   8,   9, 7, 16,  6,   122};
  for (int slot = 0; slot < PlatformKeyMapSize; slot++) EXPECT_EQ(platform->keyMap[slot], expected[slot]) << slot;
  EXPECT_EQ(platform->windowOpen, 1);
  EXPECT_TRUE(plugin->instance->guiNeedsInit);
  EXPECT_EQ(platform->os->view, view);
  EXPECT_EQ(PlatformGetWindow(platform), (void*)view);
  EXPECT_EQ([view superview], [window contentView]);
  EXPECT_NE(view->timer, nil);

  PumpUntilAFrame();
  ASSERT_FALSE(RecordingFrames::Frames().empty());
  EXPECT_TRUE(RecordingFrames::Frames()[0].guiNeedsInit);
  EXPECT_EQ(RecordingFrames::Frames()[0].width, 800);
}

// The frame step driven by hand, so that each rule is seen alone; the time
// of the previous call is set on the record, so that no sleep decides.
TEST_F(MacView, FrameStepPacing) {
  MyView* view = Open();
  ASSERT_NE(view, nil);
  NSRect bounds = [view bounds];
  auto previousCallAgo = [&](f64 seconds) {
    mach_timebase_info_data_t timebase;
    mach_timebase_info(&timebase);
    platform->os->lastDrawRectTime = mach_absolute_time() - (u64)(seconds * 1e9 * timebase.denom / timebase.numer);
  };

  [view drawRect:bounds];
  EXPECT_EQ(FrameCount(), 0u) << "the first call only records its time";

  previousCallAgo(FrameInterval);
  [view drawRect:bounds];
  ASSERT_EQ(FrameCount(), 1u) << "the open's redraw request is drawn on the next tick";

  platform->typedChars[0] = 'a';
  platform->redrawRequested = 1;
  previousCallAgo(FrameInterval - 0.004);
  [view drawRect:bounds];
  EXPECT_EQ(FrameCount(), 1u) << "a tick sooner than the interval draws nothing";
  EXPECT_EQ(platform->typedChars[0], 'a') << "input waits for the frame that reads it";

  platform->redrawAtMs = 1;  // long past
  previousCallAgo(0.001);
  [view drawRect:bounds];
  ASSERT_EQ(FrameCount(), 2u) << "a passed redraw-at time forces a frame";
  EXPECT_EQ(RecordingFrames::Frames()[1].typedChars[0], 'a');
  EXPECT_EQ(platform->typedChars[0], 0) << "the frame's events are cleared after it";
  platform->redrawAtMs = 0;

  previousCallAgo(FrameInterval);
  [view drawRect:bounds];
  EXPECT_EQ(FrameCount(), 2u) << "nothing requested, nothing drawn";

  platform->redrawAtSecs = platform->os->frameClock;  // reached
  previousCallAgo(0.001);
  [view drawRect:bounds];
  EXPECT_EQ(FrameCount(), 3u) << "a reached redraw-at time on the frame clock is due at once";
  EXPECT_EQ(platform->redrawAtSecs, 0.0f);

  platform->windowOpen = 0;
  platform->redrawRequested = 1;
  previousCallAgo(FrameInterval);
  [view drawRect:bounds];
  EXPECT_EQ(FrameCount(), 3u) << "the window-open flag decides whether frames run";
  platform->windowOpen = 1;
}

TEST_F(MacView, IdleEditorRendersNothingAndNoFrameComesSoonerThanTheInterval) {
  ASSERT_NE(Open(), nil);
  PumpUntilAFrame();
  ASSERT_FALSE(RecordingFrames::Frames().empty());
  Pump(0.2);

  RecordingFrames::Frames().clear();
  Pump(2.0);
  EXPECT_EQ(FrameCount(), 0u) << "an idle editor renders no frame";

  platform->redrawRequested = 1;
  PumpUntilAFrame();
  EXPECT_GE(FrameCount(), 1u) << "a change makes a frame";

  RecordingFrames::Frames().clear();
  RecordingFrames::SetRedrawEachFrame(true);
  platform->redrawRequested = 1;
  Pump(1.0);
  RecordingFrames::SetRedrawEachFrame(false);
  const std::vector<RecordingFrames::Frame>& frames = RecordingFrames::Frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_LE(frames.size(), (size_t)(1.0 / FrameInterval) + 2);
  // The pacing reads its clock before it makes the context current (an X
  // round trip), the frame its own after: a loaded machine varies that gap.
  constexpr f64 ContextSwitchAllowance = 0.001;
  for (size_t i = 1; i < frames.size(); i++)
    EXPECT_GE(Seconds(frames[i - 1].hostTime, frames[i].hostTime), FrameInterval - 0.002 - ContextSwitchAllowance)
        << "frame " << i;
}

TEST_F(MacView, ReshapeTakesTheRecordedSize) {
  MyView* view = Open();
  ASSERT_NE(view, nil);
  Pump(0.2);
  platform->width = 960;
  platform->height = 618;
  platform->redrawRequested = 0;
  PlatformNotifyOfReshape(platform);
  EXPECT_TRUE(NSEqualSizes([view frame].size, NSMakeSize(960, 618)));
  EXPECT_EQ(platform->redrawRequested, 1);
  RecordingFrames::SetClearColour(1.0f, 0.0f, 0.0f);
  RecordingFrames::Frames().clear();
  PumpUntilAFrame();
  ASSERT_FALSE(RecordingFrames::Frames().empty());
  const RecordingFrames::Frame& last = RecordingFrames::Frames().back();
  EXPECT_EQ(last.width, 960);
  EXPECT_EQ(last.farCorner[0], 255) << "the drawable grew with the view";
  EXPECT_EQ(last.farCorner[1], 0);
}

TEST_F(MacView, AFrameRateOfZeroStillGivesAFiniteTimer) {
  platform->frameRate = 0;
  MyView* view = Open();
  ASSERT_NE(view, nil);
  ASSERT_NE(view->timer, nil);
  EXPECT_EQ([view->timer timeInterval], 1.0);
  platform->frameRate = 45;
}

TEST_F(MacView, PointerAndModifiersComeWithEveryEvent) {
  MyView* view = Open();
  ASSERT_NE(view, nil);
  const NSUInteger command = 0x100000, shift = 0x20000, option = 0x80000;

  // A click with no mouse-moved before it lands where it was made.
  [view mouseDown:Mouse(NSLeftMouseDown, 100, 415, command)];
  EXPECT_EQ(platform->mouseX, 100);
  EXPECT_EQ(platform->mouseY, 100);
  EXPECT_EQ(platform->mouseButtons[0], 1);
  EXPECT_EQ(platform->keyCommand, 1);

  // Command let go elsewhere: the next event says so.
  RenderNow(view);
  [view mouseUp:Mouse(NSLeftMouseUp, 120, 400, shift | option)];
  EXPECT_EQ(platform->mouseX, 120);
  EXPECT_EQ(platform->mouseY, 115);
  EXPECT_EQ(platform->mouseButtons[0], 0);
  EXPECT_EQ(platform->keyCommand, 0);
  EXPECT_EQ(platform->keyShift, 1);
  EXPECT_EQ(platform->keyAlt, 1);

  RenderNow(view);  // a frame sees the release before the next press comes
  [view mouseDown:Mouse(NSLeftMouseDown, 10, 10, 0, 2)];
  EXPECT_EQ(platform->doubleClick, 1);
  [view mouseUp:Mouse(NSLeftMouseUp, 10, 10)];
  RenderNow(view);
  [view rightMouseDown:Mouse(NSRightMouseDown, 30, 500)];
  EXPECT_EQ(platform->mouseButtons[1], 1);
  EXPECT_EQ(platform->mouseY, 15);
  [view rightMouseDragged:Mouse(NSRightMouseDragged, 40, 490)];
  EXPECT_EQ(platform->mouseX, 40);
  RenderNow(view);
  [view rightMouseUp:Mouse(NSRightMouseUp, 40, 490)];
  EXPECT_EQ(platform->mouseButtons[1], 0);

  // Outside the view: no frame for a hover, one for a drag.
  platform->redrawRequested = 0;
  [view mouseMoved:Mouse(NSMouseMoved, -20, 300)];
  EXPECT_EQ(platform->mouseX, -20);
  EXPECT_EQ(platform->redrawRequested, 0);
  [view mouseDown:Mouse(NSLeftMouseDown, 5, 300)];
  RenderNow(view);
  platform->redrawRequested = 0;
  [view mouseDragged:Mouse(NSLeftMouseDragged, -30, 300)];
  EXPECT_EQ(platform->mouseX, -30);
  EXPECT_EQ(platform->redrawRequested, 1);

  // Leaving while dragging keeps the position; leaving with the button up forgets it.
  [view mouseExited:Exit(-30, 300)];
  EXPECT_EQ(platform->mouseX, -30);
  [view mouseUp:Mouse(NSLeftMouseUp, -30, 300)];
  [view mouseExited:Exit(-30, 300)];
  EXPECT_EQ(platform->mouseX, -1);
  EXPECT_EQ(platform->mouseY, -1);
}

// A tap's press and release may both come before the next frame: the frame
// still sees the press, and the release follows in the frame after.
TEST_F(MacView, ATapWithinOneFrameIsSeenPressedThenReleased) {
  MyView* view = Open();
  ASSERT_NE(view, nil);
  RenderNow(view);
  struct {
    NSEventType down, up;
    int button;
  } taps[] = {{NSLeftMouseDown, NSLeftMouseUp, 0}, {NSRightMouseDown, NSRightMouseUp, 1}};
  for (auto& tap : taps) {
    SCOPED_TRACE(tap.button);
    RecordingFrames::Frames().clear();
    if (tap.button == 0) {
      [view mouseDown:Mouse(tap.down, 100, 100)];
      [view mouseUp:Mouse(tap.up, 100, 100)];
    } else {
      [view rightMouseDown:Mouse(tap.down, 100, 100)];
      [view rightMouseUp:Mouse(tap.up, 100, 100)];
    }
    RenderNow(view);
    EXPECT_EQ(platform->redrawRequested, 1) << "the held release asks for its frame";
    RenderNow(view);
    ASSERT_EQ(FrameCount(), 2u);
    EXPECT_EQ(RecordingFrames::Frames()[0].mouseButtons[tap.button], 1);
    EXPECT_EQ(RecordingFrames::Frames()[1].mouseButtons[tap.button], 0);
  }
  // A press already seen is released at once.
  [view mouseDown:Mouse(NSLeftMouseDown, 100, 100)];
  RenderNow(view);
  [view mouseUp:Mouse(NSLeftMouseUp, 100, 100)];
  EXPECT_EQ(platform->mouseButtons[0], 0);
}

// A double click on a busy host: its first release and second press (and
// release) may fall between two frames, or the whole of it may. Each change
// is shown to a frame of its own, the second press with its double click.
TEST_F(MacView, ADoubleClickBetweenFramesIsSeenChangeByChange) {
  MyView* view = Open();
  ASSERT_NE(view, nil);
  RenderNow(view);
  struct Seen {
    i32 button, doubleClick;
  };
  const struct {
    const char* what;
    bool firstPressSeenAlone;
    std::vector<Seen> frames;
  } ways[] = {
      {"release and second press between frames", true, {{0, 0}, {1, 1}, {0, 0}}},
      {"the whole double click between frames", false, {{1, 0}, {0, 0}, {1, 1}, {0, 0}}},
  };
  for (auto& way : ways) {
    SCOPED_TRACE(way.what);
    [view mouseDown:Mouse(NSLeftMouseDown, 100, 100)];
    if (way.firstPressSeenAlone) {
      RenderNow(view);
      EXPECT_EQ(platform->mouseButtons[0], 1);
    }
    RecordingFrames::Frames().clear();
    [view mouseUp:Mouse(NSLeftMouseUp, 100, 100)];
    [view mouseDown:Mouse(NSLeftMouseDown, 100, 100, 0, 2)];
    [view mouseUp:Mouse(NSLeftMouseUp, 100, 100)];
    for (size_t i = 0; i < way.frames.size(); i++) RenderNow(view);
    ASSERT_EQ(FrameCount(), way.frames.size());
    for (size_t i = 0; i < way.frames.size(); i++) {
      EXPECT_EQ(RecordingFrames::Frames()[i].mouseButtons[0], way.frames[i].button) << "frame " << i;
      EXPECT_EQ(RecordingFrames::Frames()[i].doubleClick, way.frames[i].doubleClick) << "frame " << i;
    }
    EXPECT_EQ(platform->mouseButtons[0], 0);
  }
}

TEST_F(MacView, LosingTheFocusReleasesButtonsAndModifiers) {
  MyView* view = Open();
  ASSERT_NE(view, nil);
  const char* ways[] = {"first responder resigned", "window no longer key"};
  for (int way = 0; way < 2; way++) {
    SCOPED_TRACE(ways[way]);
    [view mouseDown:Mouse(NSLeftMouseDown, 100, 100, 0x100000 | 0x20000 | 0x80000)];
    [view rightMouseDown:Mouse(NSRightMouseDown, 100, 100, 0x100000)];
    ASSERT_EQ(platform->keyCommand, 1);
    if (way == 0)
      [view resignFirstResponder];
    else
      [[NSNotificationCenter defaultCenter] postNotificationName:NSWindowDidResignKeyNotification object:window];
    EXPECT_EQ(platform->keyCommand, 0);
    EXPECT_EQ(platform->keyShift, 0);
    EXPECT_EQ(platform->keyAlt, 0);
    EXPECT_EQ(platform->mouseButtons[0], 0);
    EXPECT_EQ(platform->mouseButtons[1], 0);
    EXPECT_EQ(platform->redrawRequested, 1);
  }
}

// GNUstep reports X key codes; the keys must reach the slots of Apple's codes.
TEST_F(MacView, KeysFromXKeyCodesReachTheirKeyMapSlots) {
  MyView* view = Open();
  ASSERT_NE(view, nil);
  struct {
    unsigned short xCode;
    unichar character;
    i32 slot;  // key-map slot whose code must go down
  } keys[] = {
      {23, '\t', 0},     {113, 0xF702, 1}, {114, 0xF703, 2}, {111, 0xF700, 3}, {116, 0xF701, 4},
      {110, 0xF729, 7},  {115, 0xF72B, 8}, {119, 0xF728, 9}, {22, 0x7F, 10},   {36, '\r', 11},
      {9, 0x1B, 12},     {38, 'a', 13},    {54, 'c', 14},    {55, 'v', 15},    {53, 'x', 16},
      {29, 'y', 17},     {52, 'z', 18},    {67, 0xF704, 19},
  };
  for (auto& k : keys) {
    SCOPED_TRACE(k.xCode);
    NSString* text = [NSString stringWithCharacters:&k.character length:1];
    i32 code = platform->keyMap[k.slot];
    [view keyDown:Key(NSKeyDown, text, k.xCode)];
    EXPECT_EQ(platform->keysDown[code], 1);
    EXPECT_EQ(platform->keysPressed[code], 1);
    [view keyUp:Key(NSKeyUp, text, k.xCode)];
    EXPECT_EQ(platform->keysDown[code], 0);
    memset(platform->keysPressed, 0, sizeof platform->keysPressed);
    memset(platform->typedChars, 0, sizeof platform->typedChars);
  }

  // Sixteen presses in one frame: fifteen characters, and the last entry stays 0.
  for (int i = 0; i < 16; i++) [view keyDown:Key(NSKeyDown, [NSString stringWithFormat:@"%c", 'a' + i], 38)];
  for (int i = 0; i < 15; i++) EXPECT_EQ(platform->typedChars[i], 'a' + i) << i;
  EXPECT_EQ(platform->typedChars[15], 0);

  // Characters of more than one unit record no key, but ask for a frame.
  memset(platform->typedChars, 0, sizeof platform->typedChars);
  memset(platform->keysDown, 0, sizeof platform->keysDown);
  platform->redrawRequested = 0;
  [view keyDown:Key(NSKeyDown, @"ab", 38)];
  EXPECT_EQ(platform->typedChars[0], 0);
  EXPECT_EQ(platform->keysDown[0], 0);
  EXPECT_EQ(platform->redrawRequested, 1);

  // Modifiers come with key events too.
  [view keyDown:Key(NSKeyDown, @"c", 54, 0x100000)];
  EXPECT_EQ(platform->keyCommand, 1);
  [view keyUp:Key(NSKeyUp, @"c", 54, 0)];
  EXPECT_EQ(platform->keyCommand, 0);
}

TEST_F(MacView, CloseForgetsTheViewEverywhereAndRunsOnce) {
  MyView* view = [Open() retain];
  ASSERT_NE(view, nil);
  Pump(0.1);
  EXPECT_EQ(PlatformCloseWindow(platform), 1);
  EXPECT_EQ(platform->windowOpen, 0);
  EXPECT_EQ(platform->os->view, nil);
  EXPECT_EQ(platform->os->parentView, nil);
  EXPECT_EQ(RecordingFrames::Messages(), std::vector<i32>{PlatformMessage_WindowClosing});
  ExpectOnlyCallerHolds(view);

  // Events, reshape and ticks that still reach the closed view touch no record.
  [view mouseDown:Mouse(NSLeftMouseDown, 1, 1)];
  [view keyDown:Key(NSKeyDown, @"a", 38)];
  [view reshape];
  [view drawRect:[view bounds]];
  EXPECT_EQ(PlatformCloseWindow(platform), 1);
  EXPECT_EQ(RecordingFrames::Messages().size(), 1u);
  [view release];
}

// The host closes the editor while a frame runs (from a modal dialog's loop):
// the view outlives the frame and touches nothing of the closed editor after it.
TEST_F(MacView, AnEditorClosedDuringItsFrame) {
  MyView* view = [Open() retain];
  ASSERT_NE(view, nil);
  RecordingFrames::SetDuringFrame([](Platform* p) { PlatformCloseWindow(p); });
  NSAutoreleasePool* framePool = [[NSAutoreleasePool alloc] init];
  RenderNow(view);
  [framePool release];
  RecordingFrames::SetDuringFrame(nullptr);
  EXPECT_EQ(FrameCount(), 1u);
  EXPECT_EQ(platform->os->view, nil);
  EXPECT_EQ(platform->windowOpen, 0);
  ExpectOnlyCallerHolds(view);
  [view release];

  MyView* reopened = Open();
  ASSERT_NE(reopened, nil);
  RenderNow(reopened);
  EXPECT_EQ(FrameCount(), 2u) << "the editor opened again draws";
}

// The host closes the plug-in itself while a frame runs (from a modal
// dialog's loop): the view's record is freed inside the frame, and the view
// touches none of it afterwards (the sanitizer build sees any use).
TEST_F(MacView, APluginClosedDuringItsEditorsFrame) {
  MyView* view = [Open() retain];
  ASSERT_NE(view, nil);
  RecordingFrames::SetDuringFrame([](Platform* p) { ClosePlugin(p->owner); });
  NSAutoreleasePool* framePool = [[NSAutoreleasePool alloc] init];
  platform->redrawAtMs = 1;  // a frame now, whatever the pacing
  plugin = nullptr;  // freed inside the frame: the fixture must not close it again
  platform = nullptr;
  [view drawRect:[view bounds]];
  [framePool release];
  RecordingFrames::SetDuringFrame(nullptr);
  EXPECT_EQ(FrameCount(), 1u);
  EXPECT_EQ(RecordingFrames::Messages(), std::vector<i32>{PlatformMessage_WindowClosing});
  ExpectOnlyCallerHolds(view);
  // What still reaches the view afterwards touches no record either.
  [view mouseDown:Mouse(NSLeftMouseDown, 1, 1)];
  [view drawRect:[view bounds]];
  EXPECT_EQ(FrameCount(), 1u);
  [view release];
}

TEST_F(MacView, ASecondOpenClosesTheFirstView) {
  MyView* first = [Open() retain];
  MyView* second = Open();
  ASSERT_NE(second, nil);
  EXPECT_NE(first, second);
  ExpectOnlyCallerHolds(first);
  EXPECT_EQ(RecordingFrames::Messages(), std::vector<i32>{PlatformMessage_WindowClosing});
  EXPECT_EQ([[[window contentView] subviews] count], 1u);
  EXPECT_EQ(platform->os->view, second);
  EXPECT_EQ(platform->windowOpen, 1);
  [first release];
}

TEST_F(MacView, HundredOpenCloseCyclesLeaveNoViewOrTimer) {
  for (int i = 0; i < 100; i++) {
    MyView* view = [Open() retain];
    ASSERT_NE(view, nil);
    if (i % 10 == 0) Pump(0.03);
    PlatformCloseWindow(platform);
    ASSERT_EQ([view retainCount], 1u) << "cycle " << i;
    ASSERT_EQ(view->timer, nil);
    [view release];
  }
  EXPECT_EQ([[[window contentView] subviews] count], 0u);
  EXPECT_EQ(RecordingFrames::Messages().size(), 100u);
}

TEST_F(MacView, AViewTakenOutOfItsWindowStopsAndResumesWhenBack) {
  MyView* view = Open();
  ASSERT_NE(view, nil);
  NSView* parent = [window contentView];
  [view retain];
  [view removeFromSuperview];
  EXPECT_EQ(view->timer, nil) << "out of the window the timer must not hold the view";
  EXPECT_EQ(leavingCalls, 1);
  EXPECT_EQ(platform->windowOpen, 1) << "a VST2 editor stays open until effEditClose";
  RecordingFrames::Frames().clear();
  Pump(0.2);
  EXPECT_EQ(FrameCount(), 0u);

  [parent addSubview:view];
  [view release];
  EXPECT_NE(view->timer, nil);
  PumpUntilAFrame();
  EXPECT_GE(FrameCount(), 1u) << "frames resume in the window";
  PlatformCloseWindow(platform);
  EXPECT_EQ([[parent subviews] count], 0u);
}

TEST_F(MacView, TheHostReleasingItsWindowFirst) {
  MyView* view = [Open() retain];
  ASSERT_NE(view, nil);
  Pump(0.1);
  [window close];
  [window release];
  window = nil;
  EXPECT_EQ(view->timer, nil);
  RecordingFrames::Frames().clear();
  Pump(0.2);
  EXPECT_EQ(FrameCount(), 0u);
  PlatformCloseWindow(platform);
  ExpectOnlyCallerHolds(view);
  [view release];
}

// The editor frees its font texture when it closes: whatever context is
// current then receives that call. A view already out of its window (the
// host released the window first) must not leave it to another editor's
// context, where the same texture name is that editor's font.
TEST_F(MacView, ClosingOutOfItsWindowLeavesNoOtherContextCurrent) {
  MyView* view = [Open() retain];
  ASSERT_NE(view, nil);
  NSWindow* otherWindow = [[NSWindow alloc] initWithContentRect:NSMakeRect(900, 40, 200, 200)
                                                      styleMask:NSTitledWindowMask
                                                        backing:NSBackingStoreBuffered
                                                          defer:NO];
  [otherWindow setReleasedWhenClosed:NO];
  [otherWindow orderFront:nil];
  NSOpenGLView* other = [[NSOpenGLView alloc] initWithFrame:NSMakeRect(0, 0, 200, 200)];
  [[otherWindow contentView] addSubview:other];
  Pump(0.1);

  static NSOpenGLContext* otherContext;
  static NSOpenGLContext* currentAtClose;
  otherContext = [other openGLContext];
  currentAtClose = nil;
  RecordingFrames::SetOnMessage([](Platform*, i32 message) {
    if (message == PlatformMessage_WindowClosing) currentAtClose = [NSOpenGLContext currentContext];
  });
  const char* ways[] = {"view taken out of its parent", "host window released"};
  for (int way = 0; way < 2; way++) {
    SCOPED_TRACE(ways[way]);
    if (way == 1) {
      [view release];
      view = [Open() retain];
      ASSERT_NE(view, nil);
      Pump(0.1);
    }
    if (way == 0) {
      [view removeFromSuperview];
    } else {
      [window close];
      [window release];
      window = nil;
    }
    [otherContext makeCurrentContext];
    currentAtClose = otherContext;
    PlatformCloseWindow(platform);
    EXPECT_NE(currentAtClose, otherContext);
  }
  RecordingFrames::SetOnMessage(nullptr);
  [view release];
  [other removeFromSuperview];
  [other release];
  [otherWindow close];
  [otherWindow release];
}

// The Audio Unit's way: no parent, the host places the view and owns it;
// the view leaving its window or going away closes the editor.
TEST_F(MacView, AHostOwnedViewClosesTheEditorWhenItLeavesOrGoes) {
  closeOnLeaving = true;
  MyView* view = MacOpenEditorView(platform, nil);
  ASSERT_NE(view, nil);
  EXPECT_EQ(view->timer, nil) << "no frames before the host shows the view";
  [[window contentView] addSubview:view];
  EXPECT_NE(view->timer, nil);
  PumpUntilAFrame();
  EXPECT_GE(FrameCount(), 1u);
  [view removeFromSuperview];
  EXPECT_EQ(platform->os->view, nil);
  EXPECT_EQ(platform->windowOpen, 0);
  ExpectOnlyCallerHolds(view);
  [view release];

  // Released by the host without leaving a window: dealloc closes.
  RecordingFrames::Messages().clear();
  view = MacOpenEditorView(platform, nil);
  ASSERT_NE(view, nil);
  [view release];
  EXPECT_EQ(platform->os->view, nil);
  EXPECT_EQ(platform->windowOpen, 0);
  EXPECT_EQ(RecordingFrames::Messages(), std::vector<i32>{PlatformMessage_WindowClosing});
}

TEST_F(MacView, WithoutAnInstanceTheViewDrawsNothing) {
  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  MyView* view = Open();
  ASSERT_NE(view, nil);
  EXPECT_EQ(platform->windowOpen, 0);
  Pump(0.2);
  EXPECT_EQ(FrameCount(), 0u);
  PlatformCloseWindow(platform);
  EXPECT_TRUE(RecordingFrames::Messages().empty()) << "an editor that never opened sends no closing message";
}

// A host-owned view made before the instance existed is never closed by the
// editor; the platform's teardown must still cut it off the freed record.
TEST_F(MacView, PlatformTeardownDetachesAViewTheHostStillHolds) {
  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  MyView* view = MacOpenEditorView(platform, nil);
  ASSERT_NE(view, nil);
  [[window contentView] addSubview:view];
  Pump(0.1);
  PlatformShutdown(platform);
  EXPECT_EQ(view->platform, nullptr);
  EXPECT_EQ(view->timer, nil);
  [view mouseDown:Mouse(NSLeftMouseDown, 5, 5)];
  [view drawRect:[view bounds]];
  Pump(0.1);
  [view removeFromSuperview];
  EXPECT_EQ([view retainCount], 1u);
  [view release];
}

}  // namespace
