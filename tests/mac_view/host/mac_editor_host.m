// A VST2 host of the project's own for the macOS editor on GNUstep, in plain
// Objective-C (so that it can catch the exceptions GNUstep raises): it loads
// CorvaneVST.so, opens the editor in a real NSWindow through effEditOpen,
// answers the size request, pumps events as NSApp's run loop does, takes
// screenshots of the window's area and drives the editor with real X input
// (xdotool) as a user would.
//
//   mac_editor_host PLUGIN.so lifetime        every way of opening and closing
//   mac_editor_host PLUGIN.so pacing          frames counted: idle, on input, flooded
//   mac_editor_host PLUGIN.so drive           clicks, drags, typing, wheel, keyboard, MIDI, GUI size
//   mac_editor_host PLUGIN.so shot FILE.png   a screenshot of the open editor
#import <Cocoa/Cocoa.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <objc/runtime.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "stand-ins/vst2/vst2_interface.h"
#include "tests/mac_view/host/mac_editor_host.h"
#include "tests/support/run_while_pumping.h"

// Under LeakSanitizer: the Objective-C runtime, GNUstep, fontconfig and the GL
// and X libraries keep their tables until the process ends.
const char* __lsan_default_suppressions(void) {
  return "leak:libobjc.so\nleak:libgnustep-base\nleak:libgnustep-gui\nleak:libgnustep-back\nleak:libfontconfig\n"
         "leak:libGLX\nleak:libGL\nleak:swrast_dri\nleak:libLLVM\nleak:libX11\nleak:libcairo\nleak:libfreetype\n";
}

// ---------------------------------------------------------------- the host's records

HostState host;

static VstIntPtr VSTCALLBACK HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt) {
  if (host.callCount < HostMaxCalls) {
    HostCall* call = &host.calls[host.callCount++];
    call->opcode = opcode;
    call->index = index;
    call->value = value;
    call->opt = opt;
  }
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterCanDo:
      return ptr && strcmp((const char*)ptr, "sizeWindow") == 0 ? host.canSizeWindow : 0;
    case audioMasterSizeWindow:
      if (!host.acceptSize) return 0;
      // The host's frame follows the editor: the window and the parent view.
      if (host.window) [host.window setContentSize:NSMakeSize(index, value)];
      if (host.parent) [host.parent setFrameSize:NSMakeSize(index, value)];
      host.sizeRequests++;
      return 1;
    case audioMasterProcessEvents: {
      const VstEvents* events = (const VstEvents*)ptr;
      for (VstInt32 i = 0; events && i < events->numEvents; i++) {
        const VstMidiEvent* e = (const VstMidiEvent*)events->events[i];
        if (!e || e->type != kVstMidiType || host.midiOutCount >= HostMaxMidi) continue;
        for (int b = 0; b < 3; b++) host.midiOut[host.midiOutCount][b] = (unsigned char)e->midiData[b];
        host.midiOutCount++;
      }
      return 1;
    }
    default:
      return 0;
  }
}

int HostCountCalls(VstInt32 opcode, int from) {
  int n = 0;
  for (int i = from; i < host.callCount; i++) n += host.calls[i].opcode == opcode;
  return n;
}

// ---------------------------------------------------------------- frames

// The editor view flushes OpenGL once per rendered frame: the host's own
// glFlush, found before libGL's, counts the deliverable's frames.
HostFrames frames;

void glFlush(void) {
  static void (*real)(void);
  if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "glFlush");
  frames.count++;
  if (real) real();
}

void HostFramesReset(void) { frames.count = 0; }

// ---------------------------------------------------------------- checks

int failures;

void Check(int ok, const char* what) {
  if (ok) {
    printf("  ok   %s\n", what);
  } else {
    printf("  FAIL %s\n", what);
    failures++;
  }
  fflush(stdout);
}

// ---------------------------------------------------------------- the plug-in

typedef AEffect* (*PluginMain)(audioMasterCallback);
static PluginMain pluginMain;

int HostLoad(const char* path) {
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    printf("cannot load %s: %s\n", path, dlerror());
    return 0;
  }
  pluginMain = (PluginMain)dlsym(module, "VSTPluginMain");
  return pluginMain != NULL;
}

AEffect* HostNewEffect(void) {
  host.callCount = 0;
  host.midiOutCount = 0;
  AEffect* effect = pluginMain(HostCallback);
  host.effect = effect;
  return effect;
}

VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return host.effect->dispatcher(host.effect, opcode, index, value, ptr, opt);
}

void HostSendMidi(unsigned char status, unsigned char data1, unsigned char data2) {
  VstMidiEvent event;
  memset(&event, 0, sizeof event);
  event.type = kVstMidiType;
  event.byteSize = sizeof event;
  event.midiData[0] = (char)status;
  event.midiData[1] = (char)data1;
  event.midiData[2] = (char)data2;
  VstEvents events;
  memset(&events, 0, sizeof events);
  events.numEvents = 1;
  events.events[0] = (VstEvent*)&event;
  Dispatch(effProcessEvents, 0, 0, &events, 0);
}

// ---------------------------------------------------------------- windows and the event pump

NSWindow* HostNewWindow(int width, int height) {
  NSWindow* window = [[NSWindow alloc] initWithContentRect:NSMakeRect(100, 200, width, height)
                                                 styleMask:NSTitledWindowMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setReleasedWhenClosed:NO];
  [window makeKeyAndOrderFront:nil];
  return window;
}

// The host's view that receives the editor: the size of the window's content.
NSView* HostNewParent(NSWindow* window) {
  NSView* parent = [[NSView alloc] initWithFrame:[[window contentView] bounds]];
  [[window contentView] addSubview:parent];
  [parent release];
  return parent;
}

// What NSApp's run loop does: take each event, send it, and let timers fire;
// the host also runs the plug-in's processing call as an audio thread would.
void Pump(double seconds) {
  NSDate* until = [NSDate dateWithTimeIntervalSinceNow:seconds];
  for (;;) {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSDate* next = [NSDate dateWithTimeIntervalSinceNow:0.005];
    if ([next compare:until] == NSOrderedDescending) next = until;
    NSEvent* event = [NSApp nextEventMatchingMask:NSAnyEventMask untilDate:next inMode:NSDefaultRunLoopMode dequeue:YES];
    if (event) [NSApp sendEvent:event];
    if (host.effect && host.noteFlood) {
      static int on;
      on = !on;
      HostSendMidi(on ? 0x90 : 0x80, 60, on ? 100 : 0);
    }
    if (host.effect && host.processing) host.effect->processReplacing(host.effect, NULL, NULL, 64);
    int done = [until timeIntervalSinceNow] <= 0;
    [pool release];
    if (done) break;
  }
}

// ---------------------------------------------------------------- X: input and pixels

static Display* display;

// The editor view's area in X root coordinates.
NSRect HostViewOnScreen(NSView* view) {
  NSRect inWindow = [view convertRect:[view bounds] toView:nil];
  NSRect window = [[view window] frame];
  NSRect screen = [[NSScreen mainScreen] frame];
  NSRect r = inWindow;
  r.origin.x += window.origin.x;
  r.origin.y = screen.size.height - (window.origin.y + inWindow.origin.y + inWindow.size.height);
  return r;
}

// Runs xdotool with the arguments while the events keep flowing; a command
// that fails is a failed check (input that never came would pass unseen).
int Xdo(const char* command) {
  size_t size = strlen(command) + 16;
  char* line = (char*)malloc(size);
  snprintf(line, size, "xdotool %s", command);
  int ok = RunWhilePumping(line, Pump, 20.0);
  free(line);
  if (!ok) {
    printf("  FAIL xdotool %.80s\n", command);
    failures++;
  }
  Pump(0.05);
  return ok;
}

// Moves the pointer to a point of the editor, in pixels from its top left.
int XdoMoveTo(NSView* view, int x, int y) {
  NSRect r = HostViewOnScreen(view);
  char args[128];
  snprintf(args, sizeof args, "mousemove --sync %d %d", (int)r.origin.x + x, (int)r.origin.y + y);
  return Xdo(args);
}

int XdoClickAt(NSView* view, int x, int y) {
  if (!XdoMoveTo(view, x, y)) return 0;
  Pump(0.1);
  // A user's click holds the button for a moment. (A press and release sent
  // at once reach GNUstep together, and it delivers the release only with
  // the next X event.)
  return Xdo("mousedown 1 sleep 0.08 mouseup 1");
}

Shot HostShoot(NSView* view) {
  Shot shot = {0, 0, NULL};
  if (!display) display = XOpenDisplay(NULL);
  if (!display) return shot;
  NSRect r = HostViewOnScreen(view);
  XSync(display, False);
  XImage* image = XGetImage(display, DefaultRootWindow(display), (int)r.origin.x, (int)r.origin.y,
                            (unsigned)r.size.width, (unsigned)r.size.height, AllPlanes, ZPixmap);
  if (!image) return shot;
  shot.width = image->width;
  shot.height = image->height;
  shot.rgb = malloc((size_t)shot.width * shot.height * 3);
  for (int y = 0; y < shot.height; y++) {
    for (int x = 0; x < shot.width; x++) {
      unsigned long p = XGetPixel(image, x, y);
      unsigned char* out = shot.rgb + ((size_t)y * shot.width + x) * 3;
      out[0] = (unsigned char)((p >> 16) & 255);
      out[1] = (unsigned char)((p >> 8) & 255);
      out[2] = (unsigned char)(p & 255);
    }
  }
  XDestroyImage(image);
  return shot;
}

void ShotFree(Shot* shot) {
  free(shot->rgb);
  shot->rgb = NULL;
}

// Pixels that differ between two shots inside a rectangle (editor pixels).
int ShotDifference(const Shot* a, const Shot* b, int x0, int y0, int w, int h) {
  if (!a->rgb || !b->rgb || a->width != b->width || a->height != b->height) return -1;
  int n = 0;
  for (int y = y0; y < y0 + h && y < a->height; y++) {
    for (int x = x0; x < x0 + w && x < a->width; x++) {
      size_t i = ((size_t)y * a->width + x) * 3;
      n += memcmp(a->rgb + i, b->rgb + i, 3) != 0;
    }
  }
  return n;
}

int ShotSave(const Shot* shot, const char* path) {
  if (!shot->rgb) return 0;
  FILE* file = fopen(path, "wb");
  if (!file) return 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return 0;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, (png_uint_32)shot->width, (png_uint_32)shot->height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < shot->height; y++) png_write_row(png, shot->rgb + (size_t)y * shot->width * 3);
  png_write_end(png, NULL);
  png_destroy_write_struct(&png, &info);
  fclose(file);
  return 1;
}

// The one editor view inside the parent, retained for the caller, or nil.
// Each look at the subviews drains its own pool: the arrays it makes hold
// the views, and the lifetime checks count who else holds one.
NSView* HostRetainEditorView(NSView* parent) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSArray* views = [parent subviews];
  NSView* view = [views count] == 1 ? [[views objectAtIndex:0] retain] : nil;
  [pool release];
  return view;
}

int HostSubviewCount(NSView* parent) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  int n = (int)[[parent subviews] count];
  [pool release];
  return n;
}

// ---------------------------------------------------------------- the application

@interface HostDelegate : NSObject {
 @public
  int argc;
  char** argv;
}
@end

@implementation HostDelegate
// GNUstep takes command-line arguments for documents to open; they are ours.
- (BOOL)application:(NSApplication*)app openFile:(NSString*)file {
  return YES;
}
- (void)applicationDidFinishLaunching:(NSNotification*)note {
  int status = 2;
  @try {
    status = HostRunScenario(argc, argv);
  } @catch (NSException* e) {
    printf("FAIL exception %s: %s\n", [[e name] UTF8String], [[e reason] UTF8String]);
    status = 1;
  }
  fflush(stdout);
  exit(status);
}
@end

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s PLUGIN.so lifetime|pacing|drive|shot [FILE.png]\n", argv[0]);
    return 2;
  }
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  if (!HostLoad(argv[1])) return 2;
  [NSApplication sharedApplication];
  HostDelegate* delegate = [[HostDelegate alloc] init];
  delegate->argc = argc;
  delegate->argv = argv;
  [NSApp setDelegate:delegate];
  [NSApp run];
  [pool release];
  return 0;
}
