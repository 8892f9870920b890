// The editor's Win32 child window inside the host's window: its class, its
// window procedure (input into the Platform record), the frame timer that
// draws a frame when one is due, and the message hook that takes keys from
// the host's message loop while a text field of the editor has the focus.
#include "platform/win/win_os_layer.h"

#include <string.h>

namespace {

constexpr LONG_PTR WinWindowMarker = 0x4272736B;  // marks the plug-in's own windows
constexpr UINT_PTR WinFrameTimerId = 2;
constexpr int WinWindowExtraBytes = 32;
constexpr int WinPlatformSlot = 8;  // extra-bytes offset of the Platform record
constexpr int WinWheelNotch = 120;

const wchar_t* WinClassName(Platform* platform) {
  return platform->os && platform->os->className ? platform->os->className : WinEditorClassName;
}

// The Platform record of one of the editor's windows; null for messages
// before WM_CREATE, after the teardown, and for any other window.
Platform* WinPlatformOf(HWND window) {
  if (!window || GetWindowLongPtrW(window, GWLP_USERDATA) != WinWindowMarker) return nullptr;
  Platform* platform = (Platform*)GetWindowLongPtrW(window, WinPlatformSlot);
  return platform && platform->os ? platform : nullptr;
}

void WinRedraw(Platform* platform) { platform->redrawRequested = 1; }

// Modifier levels from the keyboard state of the message being handled, so
// that a release the window never saw (Ctrl let go while Alt is held comes
// as a system key) cannot leave one set.
void WinRefreshModifiers(Platform* platform) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  platform->keyShift = GetKeyState(VK_SHIFT) < 0;
  // Ctrl and Alt together are AltGr on many keyboards: its characters
  // (@, the euro sign, brackets) are text, not Command shortcuts.
  platform->keyCommand = control && !alt;
  platform->keyAlt = alt;
}

// Nothing stays held after the window lost the keyboard or the mouse: a held
// on-screen key would keep sounding, a held Ctrl would make every click a reset.
void WinReleaseButtons(Platform* platform) { ButtonQueueReleaseAll(&platform->os->buttons, platform); }

bool WinAnyButtonHeld(Platform* platform) { return ButtonQueueAnyHeld(&platform->os->buttons, platform); }

// Every press takes the mouse, so that its release outside the window still
// comes here (a held button would keep a note sounding or a right-click menu
// following the pointer); the last release gives it back.
void WinPress(HWND window, Platform* platform, int button, bool doubleClick) {
  WinRefreshModifiers(platform);
  ButtonQueueChange(&platform->os->buttons, platform, button, true, doubleClick);
  SetCapture(window);
}
void WinRelease(Platform* platform, int button) {
  WinRefreshModifiers(platform);
  ButtonQueueChange(&platform->os->buttons, platform, button, false, false);
  if (!WinAnyButtonHeld(platform)) ReleaseCapture();
}

void WinReleaseKeysAndButtons(Platform* platform) {
  for (i32& k : platform->keysDown) k = 0;
  memset(platform->os->keysTaken, 0, sizeof platform->os->keysTaken);
  platform->keyCommand = platform->keyShift = platform->keyAlt = 0;
  WinReleaseButtons(platform);
}

i64 WinCounterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return (i64)now.QuadPart;
}

void WinCreate(HWND window, Platform* platform) {
  OSLayer* os = platform->os;
  SetWindowLongPtrW(window, 0, 0);
  SetWindowLongPtrW(window, WinPlatformSlot, (LONG_PTR)platform);
  SetWindowLongPtrW(window, GWLP_USERDATA, WinWindowMarker);
  globalWindowCount++;
  os->window = window;
  os->deviceContext = GetDC(window);
  os->ready = os->deviceContext ? 1 : 0;
  os->wheelRemainder = 0;
  os->mouseTracking = 0;
  if (!os->deviceContext) PlatformMsg("ERROR: Failed getting the device context\n");
  const i32 rate = platform->frameRate > 0 ? platform->frameRate : 45;
  SetTimer(window, WinFrameTimerId, (UINT)(1000 / rate), nullptr);
  SetFocus(window);
}

// Everything that belongs to one window goes once, whoever destroys it: the
// host may destroy its own window (and ours with it) before it asks the
// editor to close.
void WinTearDown(HWND window) {
  Platform* platform = WinPlatformOf(window);
  if (!platform) return;
  OSLayer* os = platform->os;
  SetWindowLongPtrW(window, WinPlatformSlot, 0);
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  KillTimer(window, WinFrameTimerId);
  if (platform->windowOpen && PlatformCallback_MessageProc(platform, PlatformMessage_WindowClosing)) {
    platform->windowOpen = 0;
  }
  if (os->deviceContext) ReleaseDC(window, os->deviceContext);
  os->deviceContext = nullptr;
  os->ready = 0;
  os->mouseTracking = 0;
  if (os->window == window) os->window = nullptr;
  WinReleaseKeysAndButtons(platform);
  if (--globalWindowCount <= 0) {
    globalWindowCount = 0;
    if (globalKeyboardHook) UnhookWindowsHookEx(globalKeyboardHook);
    globalKeyboardHook = nullptr;
  }
}

bool WinRegisterClass(Platform* platform, HINSTANCE module) {
  if (globalClassModule) return true;
  WNDCLASSEXW c;
  memset(&c, 0, sizeof c);
  c.cbSize = sizeof c;
  c.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = PlatformWindowProc;
  c.cbWndExtra = WinWindowExtraBytes;
  c.hInstance = module;
  c.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
  c.lpszClassName = WinClassName(platform);
  if (!RegisterClassExW(&c)) {
    PlatformMsg("ERROR: Register class failed\n");
    return false;
  }
  globalClassModule = module;
  return true;
}

// The wheel in whole notches; what is short of a notch waits for the next
// turn, so smooth wheels and touchpads scroll too.
void WinWheel(Platform* platform, short delta) {
  OSLayer* os = platform->os;
  os->wheelRemainder += delta;
  const i32 notches = os->wheelRemainder / WinWheelNotch;
  os->wheelRemainder -= notches * WinWheelNotch;
  platform->mouseWheel += (f32)notches;
  WinRedraw(platform);
}

// Translates a key the hook takes from the host's loop (which would have
// translated it) into its character: 0 when it makes none or several.
unsigned WinKeyCharacter(HWND window, UINT virtualKey) {
  MSG waiting;
  if (PeekMessageW(&waiting, window, WM_CHAR, WM_DEADCHAR, PM_NOREMOVE)) return 0;
  BYTE state[256];
  if (!GetKeyboardState(state)) return 0;
  const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  wchar_t units[8];
  return ToUnicode(virtualKey, scanCode, state, units, 8, 0) == 1 ? (unsigned)units[0] : 0;
}

}  // namespace

extern "C" bool PlatformAddInputCharacter(Platform* platform, unsigned character) {
  if (character == 0 || character > 0xFFFF) return false;
  WinRedraw(platform);
  for (i32 i = 0; i < PlatformTypedCharCount - 1; i++) {
    if (platform->typedChars[i] == 0) {
      platform->typedChars[i] = (i32)character;
      platform->typedChars[i + 1] = 0;
      return true;
    }
  }
  return true;  // 15 characters are waiting: this one is dropped
}

extern "C" bool PlatformSetKeyState(Platform* platform, unsigned virtualKey, u8 down) {
  if (virtualKey >= 256) return false;
  platform->keysDown[virtualKey] = down ? 1 : 0;
  // A release does not undo the press: a key tapped between two frames is
  // still a key pressed in the next one.
  if (down) platform->keysPressed[virtualKey] = 1;
  if (virtualKey == VK_SHIFT) platform->keyShift = down ? 1 : 0;
  if (virtualKey == VK_CONTROL) platform->keyCommand = down ? 1 : 0;
  if (virtualKey == VK_MENU) platform->keyAlt = down ? 1 : 0;
  WinRedraw(platform);
  return true;
}

extern "C" void* PlatformOpenWindow(Platform* platform, i32 child, void* parent, void* module) {
  if (!platform || !platform->os) return nullptr;
  OSLayer* os = platform->os;
  if (os->window) {
    // A second open would orphan the first window: it closes first.
    PlatformMsg("window already exsists\n");
    PlatformCloseWindow(platform);
  }
  os->module = (HINSTANCE)module;
  if (globalWindowCount == 0) WinUnregisterClassIfUnused();  // a class left by a host-destroyed window
  WinRegisterClass(platform, os->module);

  const DWORD style = child ? WS_CHILD | WS_VISIBLE : WS_VISIBLE | WS_OVERLAPPEDWINDOW;
  HWND window = CreateWindowExW(0, WinClassName(platform), L"Brasswick", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                platform->width, platform->height, (HWND)parent, nullptr, os->module, platform);
  if (!window) {
    PlatformMsg("ERROR: Create window failed\n");
    os->window = nullptr;
    WinUnregisterClassIfUnused();
    return nullptr;
  }
  os->window = window;
  os->parentWindow = (HWND)parent;
  if (!globalKeyboardHook) {
    globalKeyboardHook = SetWindowsHookExW(WH_GETMESSAGE, PlatformKeyboardHookProc, os->module, GetCurrentThreadId());
  }
  // A window that cannot draw, or an editor that refuses to open, is no
  // editor: the host hears of the failure.
  if (!os->deviceContext || !PlatformCallback_MessageProc(platform, PlatformMessage_WindowOpened)) {
    DestroyWindow(window);
    os->window = nullptr;
    WinUnregisterClassIfUnused();
    return nullptr;
  }
  platform->windowOpen = 1;
  return window;
}

extern "C" i32 PlatformCloseWindow(Platform* platform) {
  if (!platform || !platform->os || !platform->os->window) return 1;
  // WM_DESTROY sends the closing message and releases what the window held.
  DestroyWindow(platform->os->window);
  platform->os->window = nullptr;
  WinUnregisterClassIfUnused();
  return 1;
}

extern "C" void* PlatformGetWindow(Platform* platform) {
  return platform && platform->os ? platform->os->window : nullptr;
}

// The host's windows grow or shrink with the editor, as Plugin_SizeWindow does
// when the host cannot resize them.
extern "C" void PlatformResizePluginHostWindow(Platform* platform, i32 width, i32 height) {
  HWND window = (HWND)PlatformGetWindow(platform);
  if (window) WinSizeHostWindows(window, width, height);
}

// The window's size arrives with WM_SIZE; the next frame draws at it.
extern "C" void PlatformNotifyOfReshape(Platform* platform) {
  if (platform) WinRedraw(platform);
}

extern "C" void PlatformFrameTick(Platform* platform, HWND window) {
  OSLayer* os = platform->os;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const i64 now = WinCounterNow();
  f32 dt = 0;
  if (os->previousTick != 0 && now > os->previousTick) {
    dt = (f32)WinTicksToMicroseconds((u64)(now - os->previousTick), (u64)frequency.QuadPart) * 1e-6f;
  }
  os->accumulatedSeconds += dt;
  if ((platform->redrawAtSecs != 0 && platform->redrawAtSecs <= os->accumulatedSeconds) ||
      (platform->redrawAtMs != 0 && platform->redrawAtMs < PlatformWallClockMs())) {
    platform->redrawRequested = 1;
    platform->redrawAtSecs = 0;
  }
  if (platform->redrawRequested && os->ready == 1) {
    platform->frameDelta = dt;
    platform->deltaTime = os->previousRenderEnd != 0 ? (f32)PlatformPrecisionTimeDifference((u64)os->previousRenderEnd) * 1e-6f : 0;
    platform->accumulatedTime += platform->deltaTime;
    platform->windowActive = 1;
    platform->frameTimeMs = PlatformWallClockMs();
    LASTINPUTINFO input = {sizeof(LASTINPUTINFO), 0};
    platform->idleSecs = GetLastInputInfo(&input) ? (f32)(DWORD)(GetTickCount() - input.dwTime) / 1000.0f : 0;
    platform->displayScale = 1.0f;
    platform->guiWantsKeyboard = 0;
    os->ready = 0;
    platform->redrawRequested = 0;
    PlatformCallback_RenderFrame(platform);
    // The frame may have run a modal dialog in whose loop the host closed the
    // editor, or the plug-in, freeing this record: the tick goes on only
    // while its window still exists and still holds this record.
    if (!IsWindow(window) || WinPlatformOf(window) != platform) return;
    if (os->deviceContext) os->ready = 1;
    os->previousRenderEnd = WinCounterNow();
    for (i32& c : platform->typedChars) c = 0;
    for (i32& k : platform->keysPressed) k = 0;
    platform->mouseWheel = 0;
    platform->doubleClick = 0;
    ButtonQueueAfterFrame(&os->buttons, platform);
  }
  os->previousTick = WinCounterNow();
}

extern "C" LRESULT CALLBACK PlatformWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const CREATESTRUCTW* create = (const CREATESTRUCTW*)lParam;
    Platform* platform = create ? (Platform*)create->lpCreateParams : nullptr;
    if (platform && platform->os) WinCreate(window, platform);
    return 0;
  }
  Platform* platform = WinPlatformOf(window);
  if (!platform) return DefWindowProcW(window, message, wParam, lParam);
  OSLayer* os = platform->os;

  switch (message) {
    case WM_DESTROY: {
      const bool quit = platform->quitOnClose != 0;
      WinTearDown(window);
      if (quit) {
        platform->loopRunning = 0;
        PostQuitMessage(0);
        return 1;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      WinTearDown(window);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        WinRedraw(platform);
        platform->width = LOWORD(lParam);
        platform->height = HIWORD(lParam);
        PlatformCallback_WindowResized(platform);
      }
      return 0;
    case WM_ACTIVATE:
      platform->windowActive = LOWORD(wParam) == WA_ACTIVE ? 1 : 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT:
      WinRedraw(platform);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_CLOSE: {
      const bool quit = platform->quitOnClose != 0;
      PlatformCloseWindow(platform);
      if (quit) {
        platform->loopRunning = 0;
        PostQuitMessage(0);
      }
      return 1;
    }
    case WM_QUIT:
      platform->loopRunning = 0;
      return 1;
    case WM_SETCURSOR:
      if ((HWND)wParam == window) return DefWindowProcW(window, message, wParam, lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      const bool taken = PlatformSetKeyState(platform, (unsigned)wParam, down ? 1 : 0);
      WinRefreshModifiers(platform);
      // System keys go on to the default procedure too (Alt+F4, the menu).
      if (taken && (message == WM_KEYDOWN || message == WM_KEYUP)) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_CHAR:
      WinRefreshModifiers(platform);
      if (PlatformAddInputCharacter(platform, (unsigned)wParam)) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam != WinFrameTimerId) return 0;
      if (!os->deviceContext) {
        PlatformMsg("WARNING: Frame called but there is no device context\n");
      } else if (window == os->window) {
        PlatformFrameTick(platform, window);
      }
      return 0;
    case WM_MOUSEMOVE:
      WinRefreshModifiers(platform);
      platform->mouseX = (short)LOWORD(lParam);
      platform->mouseY = (short)HIWORD(lParam);
      WinRedraw(platform);
      if (!os->mouseTracking) {
        TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
        if (TrackMouseEvent(&track)) os->mouseTracking = 1;
      }
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      WinPress(window, platform, 0, false);
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click is a press like the first.
      WinPress(window, platform, 0, true);
      return 0;
    case WM_RBUTTONDOWN:
      WinPress(window, platform, 1, false);
      return 0;
    case WM_MBUTTONDOWN:
      WinPress(window, platform, 2, false);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      WinRelease(platform, message == WM_LBUTTONUP ? 0 : message == WM_RBUTTONUP ? 1 : 2);
      return 0;
    case WM_MOUSEWHEEL:
      WinRefreshModifiers(platform);
      WinWheel(platform, (short)HIWORD(wParam));
      return 0;
    case WM_MOUSELEAVE:
      if (!platform->mouseButtons[0]) {
        platform->mouseX = -1;
        platform->mouseY = -1;
      }
      os->mouseTracking = 0;
      return 0;
    case WM_CAPTURECHANGED:
      // A press whose capture another window took ends here; the release of
      // our own capture at the last button's release is no loss.
      if ((HWND)lParam != window && WinAnyButtonHeld(platform)) WinReleaseButtons(platform);
      return 0;
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
      WinReleaseKeysAndButtons(platform);
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

extern "C" LRESULT CALLBACK PlatformKeyboardHookProc(int code, WPARAM removeFlag, LPARAM lParam) {
  MSG* message = (MSG*)lParam;
  if (code != HC_ACTION || removeFlag != PM_REMOVE || !message) {
    return CallNextHookEx(globalKeyboardHook, code, removeFlag, lParam);
  }
  Platform* platform = WinPlatformOf(message->hwnd);
  const unsigned vk = (unsigned)message->wParam;
  // The release of a key whose press was taken is taken too, even after the
  // text field let go of the keyboard (Enter commits and ends the editing).
  const bool pressTaken = platform && message->message == WM_KEYUP && vk < 256 && platform->os->keysTaken[vk];
  if (!platform || (!platform->guiWantsKeyboard && !pressTaken)) {
    return CallNextHookEx(globalKeyboardHook, code, removeFlag, lParam);
  }

  bool consumed = false;
  if (message->message == WM_KEYDOWN) {
    WinRefreshModifiers(platform);
    const unsigned character = WinKeyCharacter(message->hwnd, (UINT)vk);
    consumed = PlatformAddInputCharacter(platform, character);
    consumed = PlatformSetKeyState(platform, vk, 1) || consumed;
    if (consumed && vk < 256) platform->os->keysTaken[vk] = 1;
  } else if (message->message == WM_KEYUP) {
    consumed = PlatformSetKeyState(platform, vk, 0);
    if (vk < 256) platform->os->keysTaken[vk] = 0;
    WinRefreshModifiers(platform);
  }
  if (!consumed) return CallNextHookEx(globalKeyboardHook, code, removeFlag, lParam);
  // The host's loop dispatches nothing, so its shortcuts never see the key.
  message->hwnd = nullptr;
  message->message = WM_USER;
  message->wParam = 0;
  message->lParam = 0;
  message->time = 0;
  message->pt.x = 0;
  message->pt.y = 0;
  return 1;
}
