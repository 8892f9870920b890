#pragma once
// The platform layer's per-instance record and the interface between the
// shared code and a platform layer. Platform* functions are implemented once
// per operating system (platform/mac/, platform/win/); PlatformCallback_*
// functions are the editor's side, called by a platform layer.
#include "base/ut_types.h"

struct Plugin;
struct OSLayer;  // each platform layer defines its own

// Slots of the key map, in the order of the GUI's key enumeration.
constexpr i32 PlatformKeyMapSize = 20;
constexpr i32 PlatformKeyCount = 512;
constexpr i32 PlatformTypedCharCount = 16;

struct Platform {
  i32 frameRate;            // editor frames per second
  i32 width;                // editor window size in pixels
  i32 height;
  Plugin* owner;            // the Plugin record that embeds this one
  i32 loopRunning;          // Windows: cleared when the editor window goes away
  i32 quitOnClose;          // Windows: post a quit message on close (never set)
  i32 redrawRequested;      // non-zero: draw the next frame
  f32 redrawAtSecs;         // redraw time on the frame clock, 0 none
  i64 redrawAtMs;           // redraw time on the wall clock, 0 none
  i32 guiWantsKeyboard;     // a text input had the focus in the last frame
  i32 windowActive;
  i32 mouseX;               // pixels from the editor's left edge, -1 outside
  i32 mouseY;               // pixels from the editor's top edge, -1 outside
  f32 displayScale;         // backing scale factor (1 on Windows)
  i32 mouseButtons[3];      // left, right, middle
  i32 doubleClick;          // per frame
  f32 mouseWheel;           // per frame: last vertical wheel movement
  i32 keyCommand;           // Command on macOS, Control on Windows
  i32 keyShift;
  i32 keyAlt;               // Option on macOS
  i32 reserved;
  i32 windowOpen;           // the editor view or window exists
  i32 typedChars[PlatformTypedCharCount];  // UTF-16 code units, zero-terminated
  i32 keyMap[PlatformKeyMapSize];          // platform key code per GUI key slot
  i32 keysDown[PlatformKeyCount];          // by platform key code, 0 or 1
  i32 keysPressed[PlatformKeyCount];       // went down in this frame
  f32 deltaTime;            // seconds since the previous frame finished rendering
  f32 frameDelta;           // seconds since the previous paced frame tick
  f32 accumulatedTime;      // sum of deltaTime over all frames
  i64 startTimeMs;          // wall clock when PlatformInit ran
  i64 frameTimeMs;          // wall clock when the current frame began
  f32 idleSecs;             // seconds since the user's last input (Windows only)
  OSLayer* os;
};

// The result of mapping a file read-only.
struct PlatformMappedFile {
  u32 size;
  void* data;
};

typedef void (*PlatformTimerCallback)(void* userData);
typedef void* PlatformTimerHandle;
typedef void* PlatformMutex;

// Messages of PlatformCallback_MessageProc.
enum PlatformMessageType : i32 {
  PlatformMessage_WindowOpened = 0,
  PlatformMessage_WindowClosing = 1,
};

extern "C" {

// Implemented by each platform layer.
void PlatformInit(Platform* platform);
void PlatformShutdown(Platform* platform);
// parent: the host's view (NSView*) or window (HWND); module: the DLL's HINSTANCE on Windows.
void* PlatformOpenWindow(Platform* platform, i32 child, void* parent, void* module);
i32 PlatformCloseWindow(Platform* platform);
void* PlatformGetWindow(Platform* platform);
void PlatformResizePluginHostWindow(Platform* platform, i32 width, i32 height);
void PlatformNotifyOfReshape(Platform* platform);
PlatformTimerHandle PlatformSetSingleFireTimer(Platform* platform, f32 seconds, void* userData, PlatformTimerCallback callback);
void PlatformInvalidateTimer(Platform* platform, PlatformTimerHandle timer);
PlatformTimerHandle PlatformSetIntervalTimer(Platform* platform, f32 seconds, void* userData, PlatformTimerCallback callback);
u64 PlatformPrecisionTimeCounter(void);
// Microseconds from an earlier PlatformPrecisionTimeCounter value to now.
i64 PlatformPrecisionTimeDifference(u64 counter);
i64 PlatformWallClockMs(void);
f32 PlatformGetIdleTimeSecs(void);
PlatformMutex PlatformCreateMutex(void);
void PlatformEnterMutex(PlatformMutex mutex);
void PlatformLeaveMutex(PlatformMutex mutex);
void PlatformDestroyMutex(PlatformMutex mutex);
// Per-user preferences folder with every level of subPath created, ending in
// "/"; a heap block the caller frees with free(), or null.
char* PlatformGetPrefsFilePath(const char* subPath);
// Folder of the plug-in bundle or DLL; a heap block the caller frees.
char* PlatformGetBundleDir(void);
void PlatformOpenURL(Platform* platform, const char* url);
PlatformMappedFile PlatformOpenReadOnlyMappedFile(const char* path);
void PlatformCloseReadOnlyMappedFile(PlatformMappedFile* file);
void PlatformMsg(const char* format, ...);
void PlatformAbortMsg(const char* format, ...);
void PlatformSetCursor(Platform* platform, i32 cursor);
// Clipboard callbacks handed to the GUI context; UTF-8 text.
const char* PlatformToVexilGetClipboard(void* userData);
void PlatformToVexilSetClipboard(void* userData, const char* text);

// Implemented by the editor, called by a platform layer.
void PlatformCallback_RenderFrame(Platform* platform);
void PlatformCallback_WindowResized(Platform* platform);
i32 PlatformCallback_MessageProc(Platform* platform, i32 message);

}  // extern "C"
