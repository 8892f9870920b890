// The macOS editor view: its frame timer and pacing, the translation of
// mouse, wheel and key events into the Platform record, and the window half
// of the platform interface (closing, reshaping, the view of the record).
#include "platform/mac/mac_view.h"

#include <mach/mach_time.h>
#include <string.h>

#if defined(__APPLE__)
#include <OpenGL/gl.h>
#else
#include <GL/gl.h>
#endif

#include "core/corvane.h"

#ifdef GNUSTEP
#include "stand-ins/gnustep/gnustep_view.h"
#endif

namespace {

// Apple's virtual key codes for the key-map slots; PageUp and PageDown (5, 6)
// have no key and are left alone.
constexpr i32 MacKeyMapCodes[PlatformKeyMapSize] = {
    48,  // Tab
    123, 124, 126, 125,  // Left, Right, Up, Down
    0, 0,  // PageUp, PageDown: not written
    115, 119,  // Home, End
    117,  // forward Delete
    51,  // Backspace
    36,  // Return
    53,  // Escape
    0, 8, 9, 7, 16, 6,  // A, C, V, X, Y, Z
    122,  // F1: the editor toggle
};
constexpr i32 MacKeyMapPageUp = 5;
constexpr i32 MacKeyMapPageDown = 6;

constexpr u32 MacCommandMask = 0x100000;
constexpr u32 MacShiftMask = 0x20000;
constexpr u32 MacOptionMask = 0x80000;

// Tracking options: mouse moved and active in key window, and with entering
// and leaving once the view updates its areas.
constexpr NSTrackingAreaOptions MacTrackingInitial = NSTrackingMouseMoved | NSTrackingActiveInKeyWindow;
constexpr NSTrackingAreaOptions MacTrackingUpdated =
    NSTrackingMouseEnteredAndExited | NSTrackingMouseMoved | NSTrackingActiveInKeyWindow;

// A frame rate of 0 would make the timer's interval infinite, a wild one a
// busy loop: the timer and the pacing use the rate within these bounds.
constexpr i32 MacMinFrameRate = 1;
constexpr i32 MacMaxFrameRate = 240;

f64 MacFrameInterval(const Platform* platform) {
  i32 rate = platform->frameRate;
  if (rate < MacMinFrameRate) rate = MacMinFrameRate;
  if (rate > MacMaxFrameRate) rate = MacMaxFrameRate;
  return 1.0 / rate;
}

// Host time to seconds, in whole microseconds.
f64 MacHostSeconds(u64 ticks) {
  static mach_timebase_info_data_t timebase;
  if (timebase.denom == 0) mach_timebase_info(&timebase);
  f64 nanoseconds = (f64)ticks * timebase.numer / timebase.denom;
  return (f64)(i64)(nanoseconds * 0.001) * 0.000001;
}

u32 MacEventKeyCode(NSEvent* event) {
#ifdef GNUSTEP
  return GSShimAppleKeyCode([event keyCode]);
#else
  return [event keyCode];
#endif
}

void MacAddTrackingArea(NSView* view, NSTrackingArea* area) {
#ifdef GNUSTEP
  GSShimAddTrackingArea(view, area);
#else
  [view addTrackingArea:area];
#endif
}

void MacRemoveTrackingArea(NSView* view, NSTrackingArea* area) {
#ifdef GNUSTEP
  GSShimRemoveTrackingArea(view, area);
#else
  [view removeTrackingArea:area];
#endif
}

// Also for a view out of its window: the editor frees its GL objects on
// closing, and they live in this context, not in whichever one is current.
void MacMakeContextCurrent(NSOpenGLView* view) {
#ifdef GNUSTEP
  GSShimMakeContextCurrent(view);
#else
  [[view openGLContext] makeCurrentContext];
#endif
}

void MacClearFrameEvents(Platform* platform) {
  memset(platform->typedChars, 0, sizeof platform->typedChars);
  memset(platform->keysPressed, 0, sizeof platform->keysPressed);
  platform->mouseWheel = 0;
  platform->doubleClick = 0;
}

// Appends one UTF-16 unit to the frame's typed characters; the last of the
// 16 entries stays 0, so at most 15 are queued per frame.
void MacQueueTypedChar(Platform* platform, i32 unit) {
  i32* chars = platform->typedChars;
  if (chars[0] == 0) {
    chars[0] = unit;
    chars[1] = 0;
    return;
  }
  i32 k = 0;
  while (k < PlatformTypedCharCount && chars[k] != 0) k++;
  if (k + 1 <= PlatformTypedCharCount - 1) {
    chars[k] = unit;
    chars[k + 1] = 0;
  }
}

void MacCloseEditor(Platform* platform, MyView* deallocating);
void MacCloseEditorView(Platform* platform) { MacCloseEditor(platform, nil); }

}  // namespace

@implementation MyView

- (id)initWithPlatform:(Platform*)aPlatform {
  if (!aPlatform) {
    [self release];
    return nil;
  }
  platform = aPlatform;
  self = [super initWithFrame:NSMakeRect(0, 0, aPlatform->width, aPlatform->height)];
  if (!self) return nil;
  platform = aPlatform;

  for (i32 slot = 0; slot < PlatformKeyMapSize; slot++) {
    if (slot == MacKeyMapPageUp || slot == MacKeyMapPageDown) continue;
    platform->keyMap[slot] = MacKeyMapCodes[slot];
  }
  platform->redrawRequested = 1;

  if (!trackingArea) {
    trackingArea = [[NSTrackingArea alloc] initWithRect:[self bounds]
                                                options:MacTrackingInitial
                                                  owner:self
                                               userInfo:nil];
    MacAddTrackingArea(self, trackingArea);
  }
  // The frame timer runs only while the view is in a window (it retains the
  // view): it starts in viewDidMoveToWindow.
  glPrepared = YES;
  return self;
}

- (void)startFrameTimer {
  if (timer || !platform) return;
  timer = [[NSTimer timerWithTimeInterval:MacFrameInterval(platform)
                                   target:self
                                 selector:@selector(onTimer:)
                                 userInfo:nil
                                  repeats:YES] retain];
  MacRunLoopAddTimer(timer);
}

// The timer retains the view: a view is freed only once its timer is stopped,
// so every way out of a window or of the editor stops it.
- (void)stopFrameTimer {
  if (!timer) return;
  [timer invalidate];
  [timer release];
  timer = nil;
}

- (void)watchWindow:(NSWindow*)window {
  [[NSNotificationCenter defaultCenter] addObserver:self
                                           selector:@selector(windowLostFocus:)
                                               name:NSWindowDidResignKeyNotification
                                             object:window];
}

- (void)stopWatchingWindow {
  [[NSNotificationCenter defaultCenter] removeObserver:self name:NSWindowDidResignKeyNotification object:nil];
}

- (void)onTimer:(NSTimer*)aTimer {
  if (aTimer == timer) [self drawRect:[self bounds]];
}

- (void)drawRect:(NSRect)rect {
  // Without a window there is nothing to draw into.
  if (!platform || !platform->windowOpen || !platform->os || ![self window]) return;
  OSLayer* os = platform->os;
#ifdef GNUSTEP
  if (GSShimFitSurface(self, &surfacePlace)) platform->redrawRequested = 1;
#endif
  if (!os->pacingStarted) {
    os->pacingStarted = 1;
    os->ready = 1;
  }
  u64 now = mach_absolute_time();
  f64 elapsed = os->lastDrawRectTime ? MacHostSeconds(now - os->lastDrawRectTime) : 0;
  os->frameClock += (f32)elapsed;

  bool due = false;
  if (platform->redrawAtSecs != 0 && os->frameClock >= platform->redrawAtSecs) {
    platform->redrawRequested = 1;
    platform->redrawAtSecs = 0;
    due = true;
  }
  if (platform->redrawAtMs != 0 && platform->redrawAtMs < PlatformWallClockMs()) {
    platform->redrawRequested = 1;
    platform->redrawAtSecs = 0;
  } else if (!due && elapsed < MacFrameInterval(platform) - 0.002) {
    os->lastDrawRectTime = now;
    return;
  }

  f64 frameDelta = os->lastTickTime ? MacHostSeconds(now - os->lastTickTime) : 0;
  if (platform->redrawRequested && os->ready == 1) {
    f32 scale = 1.0f;
    NSScreen* screen = [[self window] screen];
    if (screen && [screen respondsToSelector:@selector(backingScaleFactor)]) scale = (f32)[screen backingScaleFactor];
    platform->displayScale = scale;
    platform->frameDelta = (f32)frameDelta;
    platform->deltaTime = os->lastRenderEnd ? (f32)MacHostSeconds(now - os->lastRenderEnd) : 0;
    platform->accumulatedTime += platform->deltaTime;
    platform->windowActive = 1;
    os->ready = 0;
    platform->redrawRequested = 0;
    platform->frameTimeMs = PlatformWallClockMs();

    // The frame may run a modal loop in which the host closes the editor:
    // the view stays alive until the frame returns, and the record is
    // touched again only when it is still the view's.
    [self retain];
    [[self openGLContext] makeCurrentContext];
    PlatformCallback_RenderFrame(platform);
    if (platform) {
      glFlush();
#ifdef GNUSTEP
      GSShimShowFrame(self);
#endif
      os->ready = 1;
      os->lastRenderEnd = mach_absolute_time();
      MacClearFrameEvents(platform);
      ButtonQueueAfterFrame(&buttons, platform);
    }
    [self autorelease];
  }
  if (platform) {
    os->lastTickTime = now;
    os->lastDrawRectTime = now;
  }
}

- (void)reshape {
  if (!platform) return;
  NSSize size = NSMakeSize(platform->width, platform->height);
  if (!NSEqualSizes([self frame].size, size)) [self setFrameSize:size];
  platform->redrawRequested = 1;
}

- (void)updateTrackingAreas {
  if (trackingArea) {
    MacRemoveTrackingArea(self, trackingArea);
    [trackingArea release];
  }
  trackingArea = [[NSTrackingArea alloc] initWithRect:[self bounds] options:MacTrackingUpdated owner:self userInfo:nil];
  MacAddTrackingArea(self, trackingArea);
#ifndef GNUSTEP  // GNUstep's views have no tracking areas (and never send this)
  [super updateTrackingAreas];
#endif
}

- (void)viewWillMoveToWindow:(NSWindow*)newWindow {
  if ([self window] && newWindow != [self window]) [self stopWatchingWindow];
  if (!newWindow) {
    [self stopFrameTimer];
    if (platform && platform->windowOpen) MacEditorViewLeavingWindow(platform);
  }
  [super viewWillMoveToWindow:newWindow];
}

- (void)viewDidMoveToWindow {
  [super viewDidMoveToWindow];
  NSWindow* window = [self window];
  if (!window || !platform) return;
  // Without tracking areas the window must send mouse-moved events itself.
  [window setAcceptsMouseMovedEvents:YES];
  [self watchWindow:window];
  [self startFrameTimer];
  platform->redrawRequested = 1;
}

- (void)dealloc {
  if (platform) MacCloseEditor(platform, self);
  [self stopFrameTimer];
  [self stopWatchingWindow];
  [trackingArea release];
  trackingArea = nil;
  [super dealloc];
}

- (BOOL)acceptsFirstResponder {
  return YES;
}

- (BOOL)acceptsFirstMouse:(NSEvent*)event {
  return YES;
}

- (void)viewDidChangeBackingProperties {
}

// Every event carries the pointer and the modifiers: a host need not send
// mouse-moved events, and a modifier released while another application had
// the focus sends no flagsChanged: here.
- (void)takeModifiers:(NSEvent*)event {
  if (!platform) return;
  NSUInteger flags = [event modifierFlags];
  platform->keyCommand = (flags & MacCommandMask) ? 1 : 0;
  platform->keyShift = (flags & MacShiftMask) ? 1 : 0;
  platform->keyAlt = (flags & MacOptionMask) ? 1 : 0;
}

- (void)takePointer:(NSEvent*)event {
  if (!platform) return;
  NSPoint point = [self convertPoint:[event locationInWindow] fromView:nil];
  platform->mouseX = (i32)point.x;
  platform->mouseY = (i32)((f32)platform->height - point.y);
  [self takeModifiers:event];
}

- (void)pressButton:(i32)button doubleClick:(BOOL)doubleClick {
  ButtonQueueChange(&buttons, platform, button, true, doubleClick);
}

- (void)releaseButton:(i32)button {
  ButtonQueueChange(&buttons, platform, button, false, false);
}

- (void)loseFocus {
  if (!platform) return;
  platform->keyCommand = 0;
  platform->keyShift = 0;
  platform->keyAlt = 0;
  ButtonQueueReleaseAll(&buttons, platform);
}

- (BOOL)resignFirstResponder {
  [self loseFocus];
  return [super resignFirstResponder];
}

- (void)windowLostFocus:(NSNotification*)note {
  [self loseFocus];
}

- (void)mouseEntered:(NSEvent*)event {
  [self takeModifiers:event];
}

- (void)mouseMoved:(NSEvent*)event {
  if (!platform) return;
  [self takePointer:event];
  i32 x = platform->mouseX, y = platform->mouseY;
  if (platform->mouseButtons[0] || (x >= 0 && x <= platform->width && y >= 0 && y <= platform->height))
    platform->redrawRequested = 1;
  [self setNeedsDisplay:NO];
}

- (void)mouseDown:(NSEvent*)event {
  if (!platform) return;
  [self takePointer:event];
  [self pressButton:0 doubleClick:[event clickCount] == 2];
}

- (void)mouseUp:(NSEvent*)event {
  if (!platform) return;
  [self takePointer:event];
  [self releaseButton:0];
}

- (void)mouseDragged:(NSEvent*)event {
  if (!platform) return;
  [self mouseMoved:event];
  platform->redrawRequested = 1;
}

- (void)rightMouseDown:(NSEvent*)event {
  if (!platform) return;
  [self takePointer:event];
  [self pressButton:1 doubleClick:NO];
}

- (void)rightMouseUp:(NSEvent*)event {
  if (!platform) return;
  [self takePointer:event];
  [self releaseButton:1];
}

- (void)rightMouseDragged:(NSEvent*)event {
  if (!platform) return;
  [self takePointer:event];
  platform->redrawRequested = 1;
}

- (void)mouseExited:(NSEvent*)event {
  if (!platform) return;
  [self takeModifiers:event];
  // A drag keeps its last position.
  if (!platform->mouseButtons[0]) {
    platform->mouseX = -1;
    platform->mouseY = -1;
  }
}

- (void)scrollWheel:(NSEvent*)event {
  if (!platform) return;
  [self takePointer:event];
#ifdef GNUSTEP
  platform->mouseWheel = (f32)GSShimScrollingDeltaY(event);
#else
  platform->mouseWheel = (f32)[event scrollingDeltaY];
#endif
  platform->redrawRequested = 1;
}

- (void)flagsChanged:(NSEvent*)event {
  if (!platform) return;
  [self takeModifiers:event];
  platform->redrawRequested = 1;
}

- (void)keyDown:(NSEvent*)event {
  if (!platform) return;
  [self takeModifiers:event];
  NSString* characters = [event characters];
  if ([characters length] == 1) {
    u32 code = MacEventKeyCode(event);
    if (code < (u32)PlatformKeyCount) {
      platform->keysDown[code] = 1;
      platform->keysPressed[code] = 1;
    }
    MacQueueTypedChar(platform, (i32)[characters characterAtIndex:0]);
  }
  platform->redrawRequested = 1;
}

- (void)keyUp:(NSEvent*)event {
  if (!platform) return;
  [self takeModifiers:event];
  u32 code = MacEventKeyCode(event);
  if ([[event charactersIgnoringModifiers] length] == 1 && code < (u32)PlatformKeyCount) platform->keysDown[code] = 0;
  platform->redrawRequested = 1;
}

@end

namespace {

// Closing is idempotent and safe from any trigger (the adapter, the view
// leaving its window, the view's dealloc, a second open): the record forgets
// the view and the view forgets the record before anything is released, so
// a release that frees the view finds nothing left to close.
void MacCloseEditor(Platform* platform, MyView* deallocating) {
  OSLayer* os = platform->os;
  if (!os) return;
  MyView* view = os->view;
  NSView* parent = os->parentView;
  bool owned = os->viewOwned != 0;
  if (deallocating && view != deallocating) {
    // A view that is no longer the record's: it only forgets the record.
    deallocating->platform = nullptr;
    return;
  }

  // The editor frees its font texture with the view's context current.
  if (view && platform->windowOpen) MacMakeContextCurrent(view);
  if (platform->windowOpen) PlatformCallback_MessageProc(platform, PlatformMessage_WindowClosing);
  platform->windowOpen = 0;
  os->view = nil;
  os->parentView = nil;
  os->viewOwned = 0;
  // A close from inside a frame leaves that frame unfinished: the next
  // opening must not find the record still rendering.
  os->ready = 1;
  if (!view) {
    [parent release];
    return;
  }

  view->platform = nullptr;
  [view stopFrameTimer];
  [view stopWatchingWindow];
  if (view->trackingArea) MacRemoveTrackingArea(view, view->trackingArea);
  [NSOpenGLContext clearCurrentContext];
  if (view == deallocating) {
    [parent release];
    return;
  }
  // The host places the Audio Unit's view itself; a view put into a parent
  // here is taken out of it here.
  if (parent) [view removeFromSuperview];
  if (owned) [view release];
  [parent release];
}

}  // namespace

MyView* MacOpenEditorView(Platform* platform, NSView* parent) {
  if (!platform || !platform->os) return nil;
  OSLayer* os = platform->os;
  // A second open without a close would orphan a live view.
  if (os->view || os->parentView) PlatformCloseWindow(platform);

  MyView* view = [[MyView alloc] initWithPlatform:platform];
  if (!view) return nil;
  os->view = view;
  os->closeView = MacCloseEditorView;
#ifdef GNUSTEP
  GSShimWantBestResolution(view);
#else
  [view setWantsBestResolutionOpenGLSurface:YES];
#endif
  if (parent) {
    os->parentView = [parent retain];
    [parent addSubview:view];
  }
  // A view with no window yet (an Audio Unit host's view before it is shown)
  // gets its context made current by its first frame.
  if ([view window]) MacMakeContextCurrent(view);
  Plugin* owner = platform->owner;
  if (owner && owner->instance) {
    owner->instance->guiNeedsInit = true;
    platform->windowOpen = 1;
  }
  return view;
}

extern "C" i32 PlatformCloseWindow(Platform* platform) {
  if (platform) MacCloseEditor(platform, nil);
  return 1;
}

extern "C" void* PlatformGetWindow(Platform* platform) {
  return platform && platform->os ? platform->os->view : nil;
}

extern "C" void PlatformNotifyOfReshape(Platform* platform) {
  if (platform && platform->os && platform->os->view) [platform->os->view reshape];
}

#if defined(CORVANE_BUILD_AU_MAC)
// The Audio Unit build: the host places the view and owns it (autoreleased
// here); the editor closes when the view leaves its window.
extern "C" void* PlatformOpenWindow(Platform* platform, i32, void* parent, void*) {
  return [MacOpenEditorView(platform, (NSView*)parent) autorelease];
}

void MacEditorViewLeavingWindow(Platform* platform) { PlatformCloseWindow(platform); }
#endif
