// The unit's editor view as a host shows it: made by the view factory the
// Cocoa UI property names, put into a real window under Xvfb, looked at
// (screenshots), driven with real X input (xdotool), and outliving its unit.
#import <Cocoa/Cocoa.h>

#include <AudioToolbox/AUCocoaUIView.h>
#include <AudioToolbox/AudioToolboxStandIn.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <objc/runtime.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "au_host_support.h"
#include "tests/support/run_while_pumping.h"

static const char* gShotFolder = ".";

static void PumpEvents(double seconds);

// ---------------------------------------------------------------------------
// Windows, events, the screen

static NSWindow* NewWindow(int width, int height) {
  NSWindow* window = [[NSWindow alloc] initWithContentRect:NSMakeRect(60, 80, width, height)
                                                 styleMask:NSTitledWindowMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setTitle:@"au_test_host"];
  [window setReleasedWhenClosed:NO];
  [window makeKeyAndOrderFront:nil];
  return window;
}

// Runs the application's events and timers, as a host's main loop does.
static void PumpEvents(double seconds) {
  NSDate* until = [NSDate dateWithTimeIntervalSinceNow:seconds];
  while ([until timeIntervalSinceNow] > 0) {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSEvent* event = [NSApp nextEventMatchingMask:NSAnyEventMask
                                        untilDate:[NSDate dateWithTimeIntervalSinceNow:0.005]
                                           inMode:NSDefaultRunLoopMode
                                          dequeue:YES];
    if (event) [NSApp sendEvent:event];
    [pool release];
  }
}

// The view's rectangle in X root-window coordinates (top-left origin).
static NSRect ViewOnScreen(NSView* view) {
  NSRect inWindow = [view convertRect:[view bounds] toView:nil];
  NSRect frame = [[view window] frame];
  CGFloat screenHeight = [[NSScreen mainScreen] frame].size.height;
  return NSMakeRect(frame.origin.x + inWindow.origin.x,
                    screenHeight - (frame.origin.y + inWindow.origin.y + inWindow.size.height), inWindow.size.width,
                    inWindow.size.height);
}

// Runs xdotool while the host keeps taking its events (a blocked host would
// hold the X input back); a command that fails is a failed check.
static int Xdo(const char* command) {
  char line[256];
  snprintf(line, sizeof line, "xdotool %s", command);
  int ok = RunWhilePumping(line, PumpEvents, 10.0);
  if (!ok) HostFail(__FILE__, __LINE__, "xdotool %s failed", command);
  return ok;
}

// x, y from the view's top-left corner.
static void XdoMoveTo(NSRect onScreen, int x, int y) {
  char command[128];
  snprintf(command, sizeof command, "mousemove %d %d", (int)onScreen.origin.x + x, (int)onScreen.origin.y + y);
  Xdo(command);
}

// Press and release a few frames apart, as a hand does.
static void XdoClickAt(NSRect onScreen, int x, int y) {
  XdoMoveTo(onScreen, x, y);
  PumpEvents(0.1);
  Xdo("mousedown 1");
  PumpEvents(0.15);
  Xdo("mouseup 1");
  PumpEvents(0.15);
}

typedef struct {
  int width, height;
  unsigned char* rgb;
} Shot;

static Shot TakeShot(NSRect onScreen) {
  Shot shot = {0, 0, NULL};
  Display* display = XOpenDisplay(NULL);
  if (!display) return shot;
  XImage* image = XGetImage(display, DefaultRootWindow(display), (int)onScreen.origin.x, (int)onScreen.origin.y,
                            (unsigned)onScreen.size.width, (unsigned)onScreen.size.height, AllPlanes, ZPixmap);
  if (image) {
    shot.width = image->width;
    shot.height = image->height;
    shot.rgb = (unsigned char*)malloc((size_t)shot.width * shot.height * 3);
    for (int y = 0; y < shot.height; y++)
      for (int x = 0; x < shot.width; x++) {
        unsigned long pixel = XGetPixel(image, x, y);
        unsigned char* out = shot.rgb + ((size_t)y * shot.width + x) * 3;
        out[0] = (unsigned char)((pixel & image->red_mask) >> 16);
        out[1] = (unsigned char)((pixel & image->green_mask) >> 8);
        out[2] = (unsigned char)(pixel & image->blue_mask);
      }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return shot;
}

// How many distinct colours the picture holds (up to a limit): a drawn editor
// has many, an empty or black view one.
static int ShotColours(const Shot* shot, int limit) {
  unsigned int seen[64];
  int n = 0;
  for (int i = 0; i < shot->width * shot->height && n < limit && n < 64; i++) {
    const unsigned char* p = shot->rgb + (size_t)i * 3;
    unsigned int colour = (unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2];
    int known = 0;
    for (int k = 0; k < n; k++) known |= seen[k] == colour;
    if (!known) seen[n++] = colour;
  }
  return n;
}

// The editor's top bar is light in the default theme: a picture whose top
// left corner is dark is drawn out of place.
static int TopLeftIsLight(const Shot* shot) {
  if (!shot->rgb || shot->width < 20 || shot->height < 20) return 0;
  const unsigned char* p = shot->rgb + ((size_t)8 * shot->width + 8) * 3;
  return p[0] > 160 && p[1] > 160 && p[2] > 160;
}

static void PutBE32(unsigned char* at, unsigned long v) {
  at[0] = (unsigned char)(v >> 24);
  at[1] = (unsigned char)(v >> 16);
  at[2] = (unsigned char)(v >> 8);
  at[3] = (unsigned char)v;
}

static void WriteChunk(FILE* file, const char* type, const unsigned char* data, unsigned long length) {
  unsigned char head[8];
  PutBE32(head, length);
  memcpy(head + 4, type, 4);
  fwrite(head, 1, 8, file);
  if (length) fwrite(data, 1, length, file);
  unsigned long crc = crc32(0, (const Bytef*)type, 4);
  if (length) crc = crc32(crc, data, (uInt)length);  // a null buffer would restart the sum
  unsigned char tail[4];
  PutBE32(tail, crc);
  fwrite(tail, 1, 4, file);
}

// The screenshot as a PNG in the shot folder.
static int SaveShot(const Shot* shot, const char* name) {
  if (!shot->rgb) return 0;
  char path[1024];
  snprintf(path, sizeof path, "%s/%s", gShotFolder, name);
  FILE* file = fopen(path, "wb");
  if (!file) return 0;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  fwrite(signature, 1, 8, file);
  unsigned char header[13];
  PutBE32(header, (unsigned long)shot->width);
  PutBE32(header + 4, (unsigned long)shot->height);
  header[8] = 8;   // bits per channel
  header[9] = 2;   // RGB
  header[10] = header[11] = header[12] = 0;
  WriteChunk(file, "IHDR", header, 13);
  size_t row = (size_t)shot->width * 3 + 1;
  size_t rawSize = row * shot->height;
  unsigned char* raw = (unsigned char*)malloc(rawSize);
  for (int y = 0; y < shot->height; y++) {
    raw[y * row] = 0;  // no filter
    memcpy(raw + y * row + 1, shot->rgb + (size_t)y * shot->width * 3, (size_t)shot->width * 3);
  }
  uLongf packedSize = compressBound(rawSize);
  unsigned char* packed = (unsigned char*)malloc(packedSize);
  compress(packed, &packedSize, raw, rawSize);
  WriteChunk(file, "IDAT", packed, packedSize);
  WriteChunk(file, "IEND", NULL, 0);
  free(raw);
  free(packed);
  fclose(file);
  printf("  screenshot %s\n", path);
  return 1;
}

static void FreeShot(Shot* shot) {
  free(shot->rgb);
  shot->rgb = NULL;
}

// ---------------------------------------------------------------------------
// The view factory, as a host finds it

static id<AUCocoaUIBase> NewViewFactory(AudioUnit unit) {
  AudioUnitCocoaViewInfo info = {NULL, {NULL}};
  UInt32 size = sizeof info;
  if (AudioUnitGetProperty(unit, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, &size) != noErr)
    return nil;
  Class factoryClass = NSClassFromString((NSString*)info.mCocoaAUViewClass[0]);
  CFRelease(info.mCocoaAUViewBundleLocation);
  CFRelease(info.mCocoaAUViewClass[0]);
  if (![factoryClass conformsToProtocol:@protocol(AUCocoaUIBase)]) return nil;
  return [[factoryClass alloc] init];
}

// A new view for the unit, retained for the host.
static NSView* NewUnitView(AudioUnit unit) {
  // The factory's autorelease is done with here: the host's retain is the view's only one.
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  id<AUCocoaUIBase> factory = NewViewFactory(unit);
  NSView* view = [[factory uiViewForAudioUnit:unit withSize:NSMakeSize(400, 300)] retain];
  [(id)factory release];
  [pool release];
  return view;
}

static void RemoveView(NSView* view) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  [view removeFromSuperview];
  [pool release];
}

// The record the editor view draws from, read from the view itself.
static void* ViewRecord(NSView* view) {
  Ivar ivar = class_getInstanceVariable([view class], "platform");
  return ivar ? *(void**)((char*)view + ivar_getOffset(ivar)) : NULL;
}

static UInt32 EventsOfType(AudioUnitEventType type, AudioUnitParameterID* lastParameter) {
  StandInAUEventRecord events[256];
  UInt32 n = StandInAUEventsCopy(events, 256);
  if (n > 256) n = 256;
  UInt32 count = 0;
  for (UInt32 i = 0; i < n; i++)
    if (events[i].event.mEventType == type) {
      count++;
      if (lastParameter) *lastParameter = events[i].event.mArgument.mParameter.mParameterID;
    }
  return count;
}

// Menu, GUI Size, then the size in the submenu's row at the given height
// (a fraction of the editor's height: the editor scales with its width).
static void ChooseGuiSize(NSRect onScreen, NSSize size, double rowY) {
  XdoClickAt(onScreen, (int)(size.width * 0.21), (int)(size.height * 0.052));
  PumpEvents(0.3);
  XdoClickAt(onScreen, (int)(size.width * 0.25), (int)(size.height * 0.109));
  PumpEvents(0.4);
  Shot menu = TakeShot(onScreen);
  SaveShot(&menu, "au-view-menu.png");
  FreeShot(&menu);
  // Across into the submenu first, then down to the row.
  XdoMoveTo(onScreen, (int)(size.width * 0.6), (int)(size.height * 0.109));
  PumpEvents(0.2);
  XdoClickAt(onScreen, (int)(size.width * 0.65), (int)(size.height * rowY));
  PumpEvents(0.4);
}

// The host follows the view's new frame with its window, keeping the top
// edge; the view's drawing surface must follow on its own, as on Cocoa.
static void FollowViewSize(NSWindow* window, NSView* view, NSSize before) {
  NSSize now = [view frame].size;
  NSRect frame = [window frame];
  frame.origin.y -= now.height - before.height;
  frame.size.width += now.width - before.width;
  frame.size.height += now.height - before.height;
  [window setFrame:frame display:YES];
  PumpEvents(0.5);
}

// ---------------------------------------------------------------------------

static void CaseFactoryWithoutUnit(void) {
  AudioUnit unit = OpenUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  id<AUCocoaUIBase> factory = NewViewFactory(unit);
  CHECK(factory != nil);
  AudioComponentInstanceDispose(unit);
  // A unit that does not answer the private property (here: one no longer
  // open) gets no view.
  CHECK([factory uiViewForAudioUnit:unit withSize:NSMakeSize(100, 100)] == nil);
  CHECK([factory uiViewForAudioUnit:NULL withSize:NSMakeSize(100, 100)] == nil);
  [(id)factory release];
}

// The editor in a window: it draws, it answers real clicks with parameter
// edits (begin, change, end), and the view follows a GUI size change.
static void CaseViewInWindow(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  NSView* view = NewUnitView(unit);
  CHECK(view != nil);
  if (!view) {
    AudioComponentInstanceDispose(unit);
    return;
  }
  // The size asked for (400 x 300) is not the editor's: a new user's editor is 800 x 515.
  NSSize size = [view frame].size;
  CHECK(size.width == 800 && size.height == 515);
  NSWindow* window = NewWindow((int)size.width, (int)size.height);
  [[window contentView] addSubview:view];
  PumpEvents(1.0);
  NSRect onScreen = ViewOnScreen(view);
  Shot shot = TakeShot(onScreen);
  CHECK(shot.width == (int)size.width && shot.height == (int)size.height);
  CHECK(ShotColours(&shot, 16) >= 8);
  CHECK(TopLeftIsLight(&shot));
  SaveShot(&shot, "au-view.png");
  FreeShot(&shot);

  // A click on the bypass switch at the right of the top bar: begin, change
  // to bypassed, end, in that order, for parameter 0; then notes pass unchanged.
  StandInAUEventsClear();
  XdoClickAt(onScreen, (int)(size.width * 0.954), (int)(size.height * 0.052));
  PumpEvents(0.3);
  static const AudioUnitEventType edit[] = {kAudioUnitEvent_BeginParameterChangeGesture,
                                            kAudioUnitEvent_ParameterValueChange,
                                            kAudioUnitEvent_EndParameterChangeGesture};
  StandInAUEventRecord events[16];
  UInt32 n = StandInAUEventsCopy(events, 16);
  CHECK_EQ(n, 3);
  for (UInt32 i = 0; i < n && i < 3; i++) {
    CHECK_EQ(events[i].event.mEventType, edit[i]);
    CHECK_EQ(events[i].event.mArgument.mParameter.mParameterID, 0);
    CHECK(events[i].event.mArgument.mParameter.mAudioUnit == unit);
    CHECK(events[i].onMainThread);
  }
  AudioUnitParameterValue bypass = 0;
  AudioUnitGetParameter(unit, 0, kAudioUnitScope_Global, 0, &bypass);
  CHECK(bypass == 1.0f);
  CaptureReset();
  MusicDeviceMIDIEvent(unit, 0x90, 60, 100, 0);
  RenderBlock(unit, 0, 512);
  CHECK(gCapture.count == 1 && gCapture.messages[0].bytes[1] == 60);
  Shot after = TakeShot(onScreen);
  SaveShot(&after, "au-view-bypassed.png");
  FreeShot(&after);

  // Keys: a double click opens the MIDI channel field for typing; digits
  // and Enter set the channel.
  StandInAUEventsClear();
  XdoMoveTo(onScreen, (int)(size.width * 0.94), (int)(size.height * 0.113));
  PumpEvents(0.1);
  Xdo("click --repeat 2 --delay 80 1");
  PumpEvents(0.3);
  Xdo("key BackSpace BackSpace Delete Delete");
  Xdo("type 16");
  Xdo("key Return");
  PumpEvents(0.4);
  AudioUnitParameterValue channel = 0;
  AudioUnitGetParameter(unit, 2, kAudioUnitScope_Global, 0, &channel);
  CHECK(channel == 1.0f);
  AudioUnitParameterID last = 999;
  CHECK(EventsOfType(kAudioUnitEvent_ParameterValueChange, &last) >= 1);
  CHECK_EQ(last, 2);
  Shot typed = TakeShot(onScreen);
  SaveShot(&typed, "au-view-channel-16.png");
  FreeShot(&typed);

  // The GUI size menu: Menu, then GUI Size, then "5 (Large)", 960 x 618.
  ChooseGuiSize(onScreen, size, 0.274);
  NSSize resized = [view frame].size;
  CHECK(resized.width == 960 && resized.height == 618);
  FollowViewSize(window, view, size);
  NSRect largeOnScreen = ViewOnScreen(view);
  Shot large = TakeShot(largeOnScreen);
  CHECK(large.width == 960 && large.height == 618);
  CHECK(ShotColours(&large, 16) >= 8);
  CHECK(TopLeftIsLight(&large));
  SaveShot(&large, "au-view-960x618.png");
  FreeShot(&large);

  // And back to "3 (Medium)", the size a new user starts with, from the menus
  // at their new places.
  ChooseGuiSize(largeOnScreen, resized, 0.2);
  NSSize medium = [view frame].size;
  CHECK(medium.width == 800 && medium.height == 515);
  FollowViewSize(window, view, resized);

  [view removeFromSuperview];
  [view release];
  PumpEvents(0.2);
  AudioComponentInstanceDispose(unit);
  [window close];
  [window release];
}

// A second view for the same unit takes the editor over: the first one lets
// go of the unit's records, and taking it out of its window closes nothing.
static void CaseSecondView(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  NSView* first = NewUnitView(unit);
  NSView* second = first ? NewUnitView(unit) : nil;
  CHECK(first && second && first != second);
  if (first && second) {
    CHECK(class_getInstanceVariable([first class], "platform") != NULL);
    CHECK(ViewRecord(first) == NULL);
    CHECK(ViewRecord(second) != NULL);
    NSWindow* window = NewWindow(820, 540);
    [[window contentView] addSubview:first];
    [[window contentView] addSubview:second];
    PumpEvents(0.3);
    [first removeFromSuperview];
    PumpEvents(0.3);
    CHECK(ViewRecord(second) != NULL);
    [second removeFromSuperview];
    [window close];
    [window release];
  }
  [first release];
  [second release];
  AudioComponentInstanceDispose(unit);
  PumpEvents(0.1);
}

// The host closes the unit while its view is still in the window, then the
// user moves the mouse over it and clicks, and only then is the view removed.
static void CaseCloseWithViewInWindow(void) {
  AudioUnit unit = OpenPlayingUnit();
  if (!unit) {
    CHECK(unit != NULL);
    return;
  }
  NSView* view = NewUnitView(unit);
  CHECK(view != nil);
  if (!view) {
    AudioComponentInstanceDispose(unit);
    return;
  }
  NSWindow* window = NewWindow((int)[view frame].size.width, (int)[view frame].size.height);
  [[window contentView] addSubview:view];
  PumpEvents(0.5);
  NSRect onScreen = ViewOnScreen(view);
  AudioComponentInstanceDispose(unit);
  CHECK(ViewRecord(view) == NULL);
  XdoMoveTo(onScreen, 100, 100);
  PumpEvents(0.2);
  XdoClickAt(onScreen, 200, 150);
  Xdo("key a");
  PumpEvents(0.3);
  RemoveView(view);
  PumpEvents(0.1);
  CHECK_EQ([view retainCount], 1);  // nothing but the host holds it: the release frees it
  [view release];
  PumpEvents(0.2);
  [window close];
  [window release];
  CHECK_EQ(StandInAudioUnitInstanceCount(), 0);
}

// Editors opened and closed many times, the host's way round (view out of the
// window, then the unit closed) and the other way round.
static void CaseViewCycles(void) {
  NSWindow* window = NewWindow(800, 515);
  for (int i = 0; i < 20; i++) {
    AudioUnit unit = OpenPlayingUnit();
    NSView* view = unit ? NewUnitView(unit) : nil;
    if (!view) {
      HostFail(__FILE__, __LINE__, "cycle %d: no view", i);
      if (unit) AudioComponentInstanceDispose(unit);
      break;
    }
    [[window contentView] addSubview:view];
    PumpEvents(0.05);
    if (i & 1) AudioComponentInstanceDispose(unit);
    RemoveView(view);
    if (!(i & 1)) AudioComponentInstanceDispose(unit);
    if ([view retainCount] != 1) HostFail(__FILE__, __LINE__, "cycle %d: the view is held elsewhere", i);
    [view release];
  }
  PumpEvents(0.1);
  [window close];
  [window release];
  CHECK_EQ(StandInAudioUnitInstanceCount(), 0);
}

static const HostCase cases[] = {
    {"view factory without a unit", CaseFactoryWithoutUnit},
    {"view in a window", CaseViewInWindow},
    {"second view", CaseSecondView},
    {"close with the view in its window", CaseCloseWithViewInWindow},
    {"view cycles", CaseViewCycles},
};

// The host's own application delegate: the command line names the bundle and
// the shot folder, which are no documents to open.
@interface AUHostDelegate : NSObject
@end
@implementation AUHostDelegate
- (BOOL)application:(NSApplication*)application openFile:(NSString*)file {
  return YES;
}
- (BOOL)applicationShouldOpenUntitledFile:(NSApplication*)application {
  return NO;
}
@end

const HostCase* ViewCases(int* count, const char* shotFolder) {
  gShotFolder = shotFolder;
  // A host application as AppKit's run would make it: launched and active,
  // so that its key window gets the keyboard.
  [NSApplication sharedApplication];
  [NSApp setDelegate:[[AUHostDelegate alloc] init]];
  [NSApp finishLaunching];
  [NSApp activateIgnoringOtherApps:YES];
  *count = (int)(sizeof cases / sizeof cases[0]);
  return cases;
}
