// The DLL's entry points: DllMain keeps the module handle, MAIN is the old
// VST2 entry name (exported as ordinal 1, VSTPluginMain as ordinal 2).
#include "platform/win/win_os_layer.h"

#include "formats/vst2/vst2_layer.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)reason;
  (void)reserved;
  globalHInstance = module;
  return TRUE;
}

extern "C" AEffect* VSTCALLBACK MAIN(audioMasterCallback host) { return VSTPluginMain(host); }
