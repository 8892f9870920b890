// This build of the macOS layer makes no editor view yet: the host's
// edit-open request is refused (the adapter answers 0) and closing is a no-op.
#include "platform/mac/mac_os_layer.h"

extern "C" void* PlatformOpenWindow(Platform*, i32, void*, void*) { return nullptr; }
extern "C" i32 PlatformCloseWindow(Platform*) { return 1; }
extern "C" void* PlatformGetWindow(Platform*) { return nullptr; }
extern "C" void PlatformNotifyOfReshape(Platform*) {}
