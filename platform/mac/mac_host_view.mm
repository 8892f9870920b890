// The host's parent view of the editor: resized by the change in editor size.
#include "platform/mac/mac_os_layer.h"

extern "C" void PlatformResizePluginHostWindow(Platform* platform, i32 width, i32 height) {
  NSView* parent = platform && platform->os ? platform->os->parentView : nil;
  if (!parent) return;
  NSRect frame = [parent frame];
  CGFloat dw = (CGFloat)(width - platform->width);
  CGFloat dh = (CGFloat)(height - platform->height);
  frame.size.width += dw;
  frame.size.height += dh;
  // Cocoa counts y upwards: moving the origin down by the growth keeps the top
  // edge. In a container that counts downwards the origin is the top edge.
  if (![[parent superview] isFlipped]) frame.origin.y -= dh;
  [parent setFrame:frame];
}
