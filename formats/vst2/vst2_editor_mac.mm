// The macOS VST2 build's editor support: the editor view in the host's view,
// the editor-size request, and the view's reaction to leaving its window.
#include "core/corvane.h"
#include "formats/vst2/vst2_layer.h"
#include "platform/mac/mac_view.h"

// The host's parent view receives the editor view; the OS record owns the
// view until PlatformCloseWindow. Without an instance, or without a parent
// to show it in, no view is made and effEditOpen answers 0.
extern "C" void* PlatformOpenWindow(Platform* platform, i32, void* parent, void*) {
  if (!platform || !parent || !platform->owner || !platform->owner->instance) return nullptr;
  MyView* view = MacOpenEditorView(platform, (NSView*)parent);
  if (view) platform->os->viewOwned = 1;
  return view;
}

// A VST2 host closes the editor with effEditClose; a view that leaves its
// window only stops its frames (the view does that itself) until it is back.
void MacEditorViewLeavingWindow(Platform*) {}

extern "C" i32 Plugin_SizeWindow(Plugin* plugin, i32 width, i32 height) {
  if (!plugin) return 1;
  Platform* platform = &plugin->platform;
  // A host that cannot or will not resize its window leaves it to us: the
  // parent view grows by the change and keeps its top edge.
  if (!VSTHostSizeWindow(plugin, width, height)) PlatformResizePluginHostWindow(platform, width, height);
  platform->width = width;
  platform->height = height;
  if (VSTLayer* layer = VSTLayerOf(plugin)) VSTSetEditorRect(layer, width, height);
  PlatformNotifyOfReshape(platform);
  return 1;
}
