// The test host's scenarios: the editor's lifetime against every way of
// opening and closing, and a screenshot of the open editor.
#include <objc/runtime.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tests/mac_view/host/mac_editor_host.h"

// Writes the plug-in's configuration file into the preferences folder the
// tests use (CORVANE_APPSUPPORT_DIR), before the instance reads it.
int HostWriteConfig(const char* text) {
  const char* root = getenv("CORVANE_APPSUPPORT_DIR");
  if (!root) return 0;
  char path[1024];
  snprintf(path, sizeof path, "mkdir -p '%s/Tallowbrook/Corvane'", root);
  if (system(path) != 0) return 0;
  snprintf(path, sizeof path, "%s/Tallowbrook/Corvane/CorvaneConfig.ini", root);
  FILE* file = fopen(path, "w");
  if (!file) return 0;
  fputs(text, file);
  return fclose(file) == 0;
}

int HostRunScenario(int argc, char** argv) {
  const char* scenario = argv[2];
  if (strcmp(scenario, "lifetime") == 0) return RunLifetime();
  if (strcmp(scenario, "shot") == 0 && argc > 3) return RunShot(argv[3]);
  if (strcmp(scenario, "pacing") == 0) return RunPacing();
  if (strcmp(scenario, "drive") == 0) return RunDrive();
  printf("unknown scenario %s\n", scenario);
  return 2;
}

// Share of the view's pixels that differ from a shot of the empty parent.
static double DrawnShare(const Shot* blank, NSView* view) {
  Shot now = HostShoot(view);
  int n = ShotDifference(blank, &now, 0, 0, now.width, now.height);
  double share = n < 0 ? 0 : (double)n / ((double)now.width * now.height);
  ShotFree(&now);
  return share;
}

// Sends what a user or the system could still send to a view after its editor
// closed; a view that kept its record would read freed memory here.
static void PokeClosedView(NSView* view) {
  NSEvent* click = [NSEvent mouseEventWithType:NSLeftMouseDown
                                      location:NSMakePoint(10, 10)
                                 modifierFlags:0
                                     timestamp:0
                                  windowNumber:0
                                       context:nil
                                   eventNumber:0
                                    clickCount:1
                                      pressure:1];
  NSEvent* key = [NSEvent keyEventWithType:NSKeyDown
                                  location:NSZeroPoint
                             modifierFlags:0
                                 timestamp:0
                              windowNumber:0
                                   context:nil
                                characters:@"a"
               charactersIgnoringModifiers:@"a"
                                 isARepeat:NO
                                   keyCode:38];
  [view mouseDown:click];
  [view mouseDragged:click];
  [view keyDown:key];
  [view keyUp:key];
  [view drawRect:[view bounds]];
  if ([view respondsToSelector:@selector(reshape)]) [view performSelector:@selector(reshape)];
  Pump(0.1);
}

// The share drawn by the editor view now in the parent.
static double EditorDrawnShare(const Shot* blank, NSView* parent) {
  NSView* view = HostRetainEditorView(parent);
  double share = view ? DrawnShare(blank, view) : 0;
  [view release];
  return share;
}

// Lets the editor draw (a busy machine may take a while), at most 6 s.
static int DrawsWithin(const Shot* blank, NSView* parent) {
  for (int i = 0; i < 30; i++) {
    Pump(0.2);
    if (EditorDrawnShare(blank, parent) > 0.5) return 1;
  }
  return 0;
}

int RunLifetime(void) {
  AEffect* effect = HostNewEffect();
  Check(effect != NULL, "VSTPluginMain gives an effect");
  if (!effect) return 1;
  host.window = HostNewWindow(800, 515);
  host.parent = HostNewParent(host.window);
  NSView* parent = host.parent;
  Pump(0.3);
  Shot blank = HostShoot(parent);

  // The classes carry the deliverable's name and version.
  VstIntPtr version = Dispatch(effGetVendorVersion, 0, 0, NULL, 0);
  int major = (int)(version / 1000), minor = (int)(version / 100 % 10), patch = (int)(version / 10 % 10);
  char name[64];
  snprintf(name, sizeof name, "CorvaneVST_%d_%d_%d_MyView", major, minor, patch);
  Check(objc_getClass(name) != Nil, "the view's class is named after the deliverable and its version");
  snprintf(name, sizeof name, "CorvaneVST_%d_%d_%d_TimerController", major, minor, patch);
  Check(objc_getClass(name) != Nil, "so is the timer owner's class");
  Check(objc_getClass("MyView") == Nil && objc_getClass("TimerController") == Nil, "no class has a generic name");

  Check(Dispatch(effEditOpen, 0, 0, parent, 0) == 0, "effEditOpen before effOpen answers 0");
  Check(HostSubviewCount(parent) == 0, "... and puts no view in the parent");
  Dispatch(effOpen, 0, 0, NULL, 0);
  Check(Dispatch(effEditOpen, 0, 0, NULL, 0) == 0, "effEditOpen with a null parent answers 0");

  ERect* rect = NULL;
  Dispatch(effEditGetRect, 0, 0, &rect, 0);
  Check(rect && rect->right == 800 && rect->bottom == 515, "effEditGetRect: 800 x 515");
  Check(Dispatch(effEditOpen, 0, 0, parent, 0) == 1, "effEditOpen answers 1");
  NSView* view = HostRetainEditorView(parent);
  Check(view != nil, "the editor view is in the host's view");
  Check(DrawsWithin(&blank, parent), "the editor draws into the host's window");

  Check(Dispatch(effEditOpen, 0, 0, parent, 0) == 1, "a second effEditOpen answers 1");
  NSView* second = HostRetainEditorView(parent);
  Check(second != nil && second != view, "... with one new view in the parent");
  [second release];
  Check([view retainCount] == 1, "... and the first view freed (only the test's reference holds it)");
  PokeClosedView(view);
  [view release];
  Check(DrawsWithin(&blank, parent), "the new view draws");
  Check(Dispatch(effEditClose, 0, 0, NULL, 0) == 1, "effEditClose answers 1");
  Check(HostSubviewCount(parent) == 0, "... and takes the view out of the parent");
  Check(Dispatch(effEditClose, 0, 0, NULL, 0) == 1, "a second effEditClose is harmless");

  int held = 0, left = 0;
  for (int i = 0; i < 100; i++) {
    if (Dispatch(effEditOpen, 0, 0, parent, 0) != 1) break;
    NSView* cycled = HostRetainEditorView(parent);
    if (i % 10 == 0) Pump(0.05);
    Dispatch(effEditClose, 0, 0, NULL, 0);
    held += [cycled retainCount] != 1;
    left += HostSubviewCount(parent) != 0;
    [cycled release];
  }
  Check(held == 0 && left == 0, "100 open/close cycles: every view freed, no timer or parent holding it");

  // The host takes the view out of its window and puts it back.
  Dispatch(effEditOpen, 0, 0, parent, 0);
  view = HostRetainEditorView(parent);
  Pump(0.3);
  [view removeFromSuperview];
  Pump(0.3);
  [parent addSubview:view];
  [view release];
  Check(DrawsWithin(&blank, parent), "a view put back into its window draws again");
  Dispatch(effEditClose, 0, 0, NULL, 0);
  Check(HostSubviewCount(parent) == 0, "... and closes");

  // The host releases its window before closing the editor.
  NSWindow* other = HostNewWindow(640, 412);
  NSView* otherParent = HostNewParent(other);
  Check(Dispatch(effEditOpen, 0, 0, otherParent, 0) == 1, "effEditOpen in a second window");
  view = HostRetainEditorView(otherParent);
  Pump(0.3);
  [other close];
  [other release];
  Pump(0.3);
  Check(Dispatch(effEditClose, 0, 0, NULL, 0) == 1, "effEditClose after the host released its window");
  Check([view retainCount] == 1, "... frees the view");
  [view release];

  // effClose with the editor open: the view must forget the freed records.
  Dispatch(effEditOpen, 0, 0, parent, 0);
  view = HostRetainEditorView(parent);
  Pump(0.3);
  Dispatch(effClose, 0, 0, NULL, 0);
  host.effect = NULL;
  Check(HostSubviewCount(parent) == 0, "effClose with the editor open takes the view out");
  Check([view retainCount] == 1, "... and frees it");
  PokeClosedView(view);
  [view release];

  // The module still serves a new instance.
  HostNewEffect();
  Dispatch(effOpen, 0, 0, NULL, 0);
  Check(Dispatch(effEditOpen, 0, 0, parent, 0) == 1, "a new instance opens its editor");
  Check(DrawsWithin(&blank, parent), "... and draws");
  Dispatch(effClose, 0, 0, NULL, 0);
  host.effect = NULL;
  Pump(0.1);
  ShotFree(&blank);
  printf("%s\n", failures ? "lifetime: FAILED" : "lifetime: passed");
  return failures ? 1 : 0;
}

int RunShot(const char* path) {
  HostNewEffect();
  Dispatch(effOpen, 0, 0, NULL, 0);
  host.window = HostNewWindow(800, 515);
  host.parent = HostNewParent(host.window);
  Check(Dispatch(effEditOpen, 0, 0, host.parent, 0) == 1, "effEditOpen answers 1");
  Pump(1.5);
  NSView* view = HostRetainEditorView(host.parent);
  Shot shot = HostShoot(view);
  [view release];
  Check(ShotSave(&shot, path), "screenshot saved");
  ShotFree(&shot);
  Dispatch(effEditClose, 0, 0, NULL, 0);
  Dispatch(effClose, 0, 0, NULL, 0);
  return failures ? 1 : 0;
}

// Frames are counted, never timed against a speed: an idle editor renders
// none, a change renders some, and constant input never gets two frames
// closer together than the frame interval (1/45 s, less the pacing's 2 ms).
int RunPacing(void) {
  const double interval = 1.0 / 45;
  // Tooltips off: a tooltip's redraw-at time is allowed to force a frame on
  // the next tick, inside the interval; input alone never is.
  Check(HostWriteConfig("[CorvaneConfig]\nTooltipsOn=0\n"), "the configuration file turns tooltips off");
  HostNewEffect();
  Dispatch(effOpen, 0, 0, NULL, 0);
  host.window = HostNewWindow(800, 515);
  host.parent = HostNewParent(host.window);
  host.processing = 1;
  Check(Dispatch(effEditOpen, 0, 0, host.parent, 0) == 1, "effEditOpen answers 1");
  NSView* view = HostRetainEditorView(host.parent);
  Xdo("mousemove --sync 1270 1010");  // away from the editor: no hover, no tooltip
  // The first frames (fonts, textures) may take a while on a busy machine:
  // idle is measured from the first half second without a frame (at most 10 s).
  for (int settle = 0; settle < 20; settle++) {
    HostFramesReset();
    Pump(0.5);
    if (frames.count == 0) break;
  }

  HostFramesReset();
  Pump(2.0);
  printf("  idle: %d frames in 2 s\n", frames.count);
  Check(frames.count == 0, "an idle editor renders no frame in 2 s");

  HostFramesReset();
  HostSendMidi(0x90, 60, 100);
  Pump(0.3);
  HostSendMidi(0x80, 60, 0);
  Pump(0.3);
  Check(frames.count >= 1, "a note played into the plug-in makes frames");

  // Constant pointer movement over the editor asks for a frame at every event.
  NSRect r = HostViewOnScreen(view);
  char moves[4096] = "";
  for (int i = 0; i < 60; i++) {
    char step[64];
    snprintf(step, sizeof step, "mousemove %d %d sleep 0.01 ", (int)r.origin.x + 300 + (i % 2) * 40,
             (int)r.origin.y + 300);
    strcat(moves, step);
  }
  HostFramesReset();
  Xdo(moves);
  printf("  moving: %d frames\n", frames.count);
  Check(frames.count >= 2, "moving the pointer over the editor makes frames");

  // Notes played into the plug-in at every turn of the event loop ask for a
  // frame far more often than the frame interval: the frames stay within it.
  HostFramesReset();
  host.noteFlood = 1;
  NSDate* start = [NSDate date];
  Pump(1.0);
  host.noteFlood = 0;
  double seconds = -[start timeIntervalSinceNow];
  int allowed = (int)(seconds / (interval - 0.002)) + 1;
  printf("  flooded: %d frames in %.2f s (at most %d)\n", frames.count, seconds, allowed);
  Check(frames.count >= 2, "notes played into the plug-in make frames");
  Check(frames.count <= allowed, "no frame comes sooner than the frame interval");
  HostSendMidi(0x80, 60, 0);
  Xdo("mousemove --sync 1270 1010");
  [view release];
  Dispatch(effEditClose, 0, 0, NULL, 0);
  Dispatch(effClose, 0, 0, NULL, 0);
  host.effect = NULL;
  printf("%s\n", failures ? "pacing: FAILED" : "pacing: passed");
  return failures ? 1 : 0;
}

