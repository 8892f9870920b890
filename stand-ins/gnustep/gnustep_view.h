#pragma once
// What GNUstep's AppKit lacks, or does differently, for the editor view.
// Each shim gives Cocoa's behaviour where GNUstep can, and nothing where it
// cannot. GNUstep raises on methods it does not have, and its run loop
// swallows the exception, so the rest of the caller would silently not run.
#import <Cocoa/Cocoa.h>

#include "stand-ins/gnustep/gnustep_keycodes.h"

// Cocoa's methods that GNUstep does not declare, for the guarded calls below.
@protocol GSShimCocoaOnly
- (void)setWantsBestResolutionOpenGLSurface:(BOOL)flag;
- (CGFloat)scrollingDeltaY;
@end

// No tracking areas: mouse-moved events come from the window accepting them.
inline void GSShimAddTrackingArea(NSView* view, NSTrackingArea* area) {
  if ([view respondsToSelector:@selector(addTrackingArea:)]) [view performSelector:@selector(addTrackingArea:) withObject:area];
}
inline void GSShimRemoveTrackingArea(NSView* view, NSTrackingArea* area) {
  if ([view respondsToSelector:@selector(removeTrackingArea:)])
    [view performSelector:@selector(removeTrackingArea:) withObject:area];
}

// No best-resolution surfaces: the backing scale stays 1.
inline void GSShimWantBestResolution(NSView* view) {
  if ([view respondsToSelector:@selector(setWantsBestResolutionOpenGLSurface:)])
    [(id<GSShimCocoaOnly>)view setWantsBestResolutionOpenGLSurface:YES];
}

// No scrollingDeltaY: deltaY carries the same lines.
inline CGFloat GSShimScrollingDeltaY(NSEvent* event) {
  if ([event respondsToSelector:@selector(scrollingDeltaY)]) return [(id<GSShimCocoaOnly>)event scrollingDeltaY];
  return [event deltaY];
}

// GNUstep raises when a context is made current while its view is in no
// window (Cocoa makes it current without a drawable). Then no context is left
// current, so the caller's GL calls reach no other view's context.
inline void GSShimMakeContextCurrent(NSOpenGLView* view) {
  if ([view window])
    [[view openGLContext] makeCurrentContext];
  else
    [NSOpenGLContext clearCurrentContext];
}

// The default pixel format is double-buffered: glFlush alone shows nothing
// until the buffers are swapped.
inline void GSShimShowFrame(NSOpenGLView* view) { [[view openGLContext] flushBuffer]; }

// The drawing surface does not follow the view when the view's place in its
// window changes (Cocoa's view updates its context on every global frame
// change; GNUstep's only when the view's own frame changes, not when its
// window or a parent is resized). The surface is placed from the window's top
// edge: when the view's rect in the window or the window's height changed
// since the last fit, the context is updated and YES returned.
inline BOOL GSShimFitSurface(NSOpenGLView* view, NSRect* fitted) {
  NSWindow* window = [view window];
  if (!window) return NO;
  NSRect inWindow = [view convertRect:[view bounds] toView:nil];
  NSRect place = NSMakeRect(inWindow.origin.x, [window frame].size.height - NSMaxY(inWindow), inWindow.size.width,
                            inWindow.size.height);
  if (NSEqualRects(place, *fitted)) return NO;
  *fitted = place;
  [[view openGLContext] update];
  return YES;
}
