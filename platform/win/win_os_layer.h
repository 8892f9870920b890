#pragma once
// The Windows layer's own per-instance record behind Platform::os, and the
// layer's process-wide state (one DLL serves every instance in the host).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "base/ut_array.h"
#include "base/ut_types.h"
#include "platform/button_queue.h"
#include "platform/platform.h"

// The editor window's class, registered once per DLL and shared by its editors.
constexpr const wchar_t* WinEditorClassName = L"BrasswickWindowClass";

struct OSLayer {
  HWND window;             // the editor window; null while no editor is open
  HWND parentWindow;       // the host's window given to PlatformOpenWindow
  HINSTANCE module;        // the DLL's module handle given to PlatformOpenWindow
  HDC deviceContext;       // from WM_CREATE; null when there is none
  const wchar_t* className;
  i32 ready;               // 1 with a device context and no frame rendering
  i64 previousTick;        // performance counter at the end of the previous tick
  i64 previousRenderEnd;   // performance counter right after the previous frame
  f32 accumulatedSeconds;  // clock of the seconds redraw deadline
  i32 mouseTracking;       // 1 while a mouse-leave notification is requested
  i32 wheelRemainder;      // wheel delta short of a whole notch, kept for the next turn
  ButtonQueue buttons;     // what the frames have been shown of the mouse buttons
  u8 keysTaken[256];       // keys whose press the hook took from the host's loop
};

// One pending single-fire timer.
struct PlatformSingleFireTimerEntry {
  void* userData;
  PlatformTimerCallback callback;
  UINT_PTR timerId;
  Platform* platform;
};

extern HINSTANCE globalHInstance;
extern i32 globalWindowCount;
extern HHOOK globalKeyboardHook;
extern HINSTANCE globalClassModule;  // the editor window class's module; null while unregistered
extern Array<PlatformSingleFireTimerEntry> globalSingleFireTimers;

extern "C" void CALLBACK PlatformSingleFireTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);

// The editor window (win_window.cpp).
extern "C" LRESULT CALLBACK PlatformWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" LRESULT CALLBACK PlatformKeyboardHookProc(int code, WPARAM removeFlag, LPARAM message);
// One frame tick of the editor window that got the frame timer.
extern "C" void PlatformFrameTick(Platform* platform, HWND window);
extern "C" bool PlatformAddInputCharacter(Platform* platform, unsigned character);
extern "C" bool PlatformSetKeyState(Platform* platform, unsigned virtualKey, u8 down);
// Unregisters the editor window class once no editor window is left; a class
// left behind would outlive the DLL.
void WinUnregisterClassIfUnused();

// Resizes the editor window and the host windows that frame it (the
// Plugin_SizeWindow walk when the host does not resize its window itself).
void WinSizeHostWindows(HWND editor, i32 width, i32 height);

// Performance-counter ticks as microseconds, exact for any tick count.
u64 WinTicksToMicroseconds(u64 ticks, u64 frequency);
