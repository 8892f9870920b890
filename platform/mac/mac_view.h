#pragma once
// The macOS editor view: an OpenGL view that runs the editor's frames from
// its own frame timer and turns mouse, wheel and key events into the Platform
// record's input. Objective-C++ only.
#import <Cocoa/Cocoa.h>

#include "platform/button_queue.h"
#include "platform/mac/mac_os_layer.h"

@interface MyView : NSOpenGLView {
 @public
  Platform* platform;  // null once the editor closed: nothing reaches the record after that
  NSTimer* timer;      // the repeating frame timer while the view is in a window
  i32 cursorX, cursorY;
  NSTrackingArea* trackingArea;
  BOOL glPrepared;
  id mouseEventMonitor;
  ButtonQueue buttons;  // what the frames have been shown of the mouse buttons
#ifdef GNUSTEP
  NSRect surfacePlace;  // the view's place its drawing surface was last fitted to
#endif
}
- (id)initWithPlatform:(Platform*)platform;
- (void)onTimer:(NSTimer*)timer;
@end

// Makes the editor view for the Platform record and opens the editor in it:
// an editor view still open for the record is closed first; with a parent
// the view is added to it and the parent retained. Sets guiNeedsInit and the
// window-open flag when the instance exists. Returns the view retained once
// for the caller (the VST2 build keeps it in the OS record, the Audio Unit
// build hands it to the host), or nil.
MyView* MacOpenEditorView(Platform* platform, NSView* parent);

// The view is about to leave its window while the editor is open: the Audio
// Unit build closes the editor then (here, with its PlatformOpenWindow); a
// VST2 host closes it through effEditClose alone (formats/vst2/).
void MacEditorViewLeavingWindow(Platform* platform);
