// Creates a plug-in and its instance through the PluginCallback_* functions,
// as an adapter does, and prints the parameter table a host would see.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/corvane.h"
#include "core/parameters.h"
#include "core/plugin.h"

namespace {

// A command-line program has no host: these answer as a silent one.
const char* ToolPrefsRoot() {
  const char* root = getenv("CORVANE_PREFS_DIR");
  return root && *root ? root : nullptr;
}

}  // namespace

extern "C" {
bool Plugin_SendMidiMessages(Plugin*, const MidiMessage*, i32) { return true; }
i32 Plugin_SizeWindow(Plugin*, i32, i32) { return 0; }
void Plugin_BeginParameterEdit(Plugin*, i32) {}
void Plugin_ParameterChanged(Plugin*, i32, f32) {}
void Plugin_EndParameterEdit(Plugin*, i32) {}
const char* Plugin_GetHostVendorName(Plugin*) { return ""; }
const char* Plugin_GetHostProductName(Plugin*) { return ""; }
i32 Plugin_GetHostVersion(Plugin*) { return 0; }

// Without CORVANE_PREFS_DIR no preferences folder exists, so no configuration
// file is read and the defaults show.
char* PlatformGetPrefsFilePath(const char*) {
  const char* root = ToolPrefsRoot();
  if (!root) return nullptr;
  size_t n = strlen(root);
  char* path = (char*)malloc(n + 2);
  if (!path) return nullptr;
  memcpy(path, root, n);
  path[n] = 0;
  if (n == 0 || root[n - 1] != '/') strcat(path, "/");
  return path;
}
}

int main() {
  Plugin* plugin = PluginCallback_Create();
  if (!plugin) {
    fprintf(stderr, "corvane_params: out of memory\n");
    return 1;
  }
  PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  if (!plugin->instance) {
    fprintf(stderr, "corvane_params: the instance could not be created\n");
    PluginCallback_Destroy(plugin);
    return 1;
  }

  printf("%s %s by %s, version %u.%u.%u, id 0x%08X, %d parameters\n\n", plugin->productName, plugin->effectName,
         plugin->vendorName, plugin->version >> 16, (plugin->version >> 8) & 0xFF, plugin->version & 0xFF,
         plugin->uniqueId, plugin->numParameters);
  printf("%-5s %-9s %-24s %-11s %-8s %-10s %s\n", "index", "short", "long name", "range", "default", "normalised",
         "text");
  for (i32 i = 0; i < plugin->numParameters; ++i) {
    char longName[33], text[64], range[40];
    PluginCallback_GetParameterName(plugin, i, longName, 32);
    PluginCallback_GetParameterDisplayText(plugin, i, text, (i32)sizeof(text));
    const Parameter& p = plugin->instance->params[i];
    snprintf(range, sizeof(range), "%g..%g", p.min, p.max);
    // Right after creation the current value is the default.
    printf("%-5d %-9s %-24s %-11s %-8g %-10.4f %s\n", i, p.shortName, longName, range, p.value,
           PluginCallback_GetParameterValue(plugin, i), text);
  }

  PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
  PluginCallback_Destroy(plugin);
  return 0;
}
