// The macOS VST2 build's editor support: the editor-size request.
#include "formats/vst2/vst2_layer.h"
#include "platform/platform.h"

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
