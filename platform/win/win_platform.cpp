// Set-up and teardown of the Windows layer and its process-wide state.
#include "platform/win/win_os_layer.h"

#include "base/ut_memory.h"

HINSTANCE globalHInstance;
i32 globalWindowCount;
HHOOK globalKeyboardHook;
HINSTANCE globalClassModule;

void WinUnregisterClassIfUnused() {
  if (globalWindowCount > 0 || !globalClassModule) return;
  if (UnregisterClassW(WinEditorClassName, globalClassModule)) globalClassModule = nullptr;
}

// Win32 virtual-key codes in the GUI's key-slot order; PageUp and PageDown stay 0.
static const i32 winKeyMap[PlatformKeyMapSize] = {
    VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 0, 0, VK_HOME, VK_END, VK_DELETE,
    VK_BACK, VK_RETURN, VK_ESCAPE, 'A', 'C', 'V', 'X', 'Y', 'Z', VK_F1};

extern "C" void PlatformInit(Platform* platform) {
  for (i32 i = 0; i < PlatformKeyMapSize; i++) platform->keyMap[i] = winKeyMap[i];
  OSLayer* os = (OSLayer*)utCalloc(1, sizeof(OSLayer));
  if (os) os->className = WinEditorClassName;
  platform->os = os;
  platform->startTimeMs = PlatformWallClockMs();
}

// Cancels this instance's pending single-fire timers; the others keep their order.
// A window class that a host-destroyed editor window left registered goes too.
// The OS record itself is freed by the adapter.
extern "C" void PlatformShutdown(Platform* platform) {
  WinUnregisterClassIfUnused();
  i32 kept = 0;
  for (i32 i = 0; i < globalSingleFireTimers.size; i++) {
    PlatformSingleFireTimerEntry entry = globalSingleFireTimers[i];
    if (entry.platform == platform) {
      KillTimer(nullptr, entry.timerId);
      continue;
    }
    globalSingleFireTimers[kept++] = entry;
  }
  globalSingleFireTimers.size = kept;
}
