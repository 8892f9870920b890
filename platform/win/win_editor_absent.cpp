// This build of the Windows layer makes no editor window yet: the host's
// edit-open request is refused (the adapter answers 0) and closing is a no-op.
#include "platform/win/win_os_layer.h"

extern "C" void* PlatformOpenWindow(Platform*, i32, void*, void*) { return nullptr; }
extern "C" i32 PlatformCloseWindow(Platform*) { return 1; }
extern "C" void* PlatformGetWindow(Platform* platform) { return platform && platform->os ? platform->os->window : nullptr; }
