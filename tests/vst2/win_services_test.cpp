// The Windows layer's services without an editor, run under wine: set-up,
// preferences folder, clocks and single-fire timers on the thread's message loop.
// Prints "N passed, N failed" and exits non-zero on a failure.
#include "platform/win/win_os_layer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tests/support/case_checks.h"

static bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static std::string Prefs(const char* subPath) {
  char* path = PlatformGetPrefsFilePath(subPath);
  std::string text = path ? path : "<null>";
  free(path);
  return text;
}

// Turns the thread's message loop for a while, so that window-less timers fire.
static void PumpMessages(DWORD milliseconds) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(5);
  }
}

static void InitFillsTheKeyMapAndTheRecord() {
  Platform platform;
  memset(&platform, 0, sizeof platform);
  PlatformInit(&platform);
  CHECK(platform.os != nullptr);
  const i32 expected[PlatformKeyMapSize] = {9, 37, 39, 38, 40, 0, 0, 36, 35, 46, 8, 13, 27, 65, 67, 86, 88, 89, 90, 112};
  for (int i = 0; i < PlatformKeyMapSize; i++) CHECK(platform.keyMap[i] == expected[i]);
  CHECK(platform.startTimeMs > 1600000000000ll);
  CHECK(wcscmp(platform.os->className, L"BrasswickWindowClass") == 0);
  PlatformShutdown(&platform);
  free(platform.os);
}

static void PrefsFolderLevels() {
  std::string base = Prefs(nullptr);
  CHECK(base.size() > 1 && base.back() == '/');
  CHECK(base.find('\\') == std::string::npos);
  struct { const char* subPath; const char* tail; } cases[] = {
      {"CorvaneTest/Corvane", "CorvaneTest/Corvane/"},
      {"CorvaneTest//Deep/", "CorvaneTest/Deep/"},
      {"/CorvaneTest", "CorvaneTest/"},
  };
  for (auto& c : cases) {
    std::string path = Prefs(c.subPath);
    CHECK(path == base + c.tail);
    CHECK(IsFolder(path));
  }
  // A sub-path longer than 127 characters is cut, never written past the block.
  std::string longPath = "CorvaneTest/" + std::string(300, 'q');
  std::string path = Prefs(longPath.c_str());
  CHECK(path == base + "CorvaneTest/" + std::string(127 - 12, 'q') + "/");
  RemoveDirectoryA((base + "CorvaneTest/" + std::string(127 - 12, 'q')).c_str());
  RemoveDirectoryA((base + "CorvaneTest/Corvane").c_str());
  RemoveDirectoryA((base + "CorvaneTest/Deep").c_str());
  RemoveDirectoryA((base + "CorvaneTest").c_str());
}

static void Clocks() {
  for (int i = 0; i < 1000; i++) {
    i64 d = PlatformPrecisionTimeDifference(PlatformPrecisionTimeCounter());
    if (d < 0 || d > 10000) { CHECK(d >= 0 && d <= 10000); break; }
  }
  u64 start = PlatformPrecisionTimeCounter();
  i64 wallStart = PlatformWallClockMs();
  Sleep(50);
  i64 elapsed = PlatformPrecisionTimeDifference(start);
  CHECK(elapsed >= 40000 && elapsed < 2000000);
  i64 wallElapsed = PlatformWallClockMs() - wallStart;
  CHECK(wallElapsed >= 40 && wallElapsed < 2000);
  // A counter from the future reads as no time at all.
  CHECK(PlatformPrecisionTimeDifference(PlatformPrecisionTimeCounter() + 1000000000ull) == 0);
  // Long spans convert without overflow (a 10 MHz counter after a year up).
  struct { u64 ticks, frequency, micros; } spans[] = {
      {0, 10000000, 0},
      {9999999, 10000000, 999999},
      {10000000ull * 86400 * 365 + 5, 10000000, 1000000ull * 86400 * 365},
      {3579545ull * 3600 * 24 * 40 + 3579544, 3579545, 1000000ull * 3600 * 24 * 40 + 999999},
      {~0ull, 1000000000, ~0ull / 1000000000 * 1000000 + ~0ull % 1000000000 / 1000},
      {123, 0, 0},
  };
  for (auto& s : spans) CHECK(WinTicksToMicroseconds(s.ticks, s.frequency) == s.micros);
}

// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the text: a vectored
// handler sees it before the debugger machinery does.
static std::string debugText;
static LONG CALLBACK CatchDebugString(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2)
    debugText += (const char*)record->ExceptionInformation[1];
  return EXCEPTION_CONTINUE_SEARCH;
}

static void DebugMessagesAreCutAt511Characters() {
  void* handler = AddVectoredExceptionHandler(1, CatchDebugString);
  CHECK(handler != nullptr);
  debugText.clear();
  std::string longText(600, 'w');
  PlatformMsg("%s|", longText.c_str());
  PlatformMsg("%d-%s\n", 7, "ok");
  RemoveVectoredExceptionHandler(handler);
  CHECK(debugText == std::string(511, 'w') + "7-ok\n");
  if (debugText.size() != 516) printf("  (caught %d characters)\n", (int)debugText.size());
}

struct TimerLog {
  Platform* platform;
  int fired;
  DWORD firedAt;
  int chained;
};

static void CountFire(void* data) {
  TimerLog* log = (TimerLog*)data;
  log->fired++;
  log->firedAt = GetTickCount();
}
static void ChainFire(void* data) {
  TimerLog* log = (TimerLog*)data;
  log->chained++;
  PlatformSetSingleFireTimer(log->platform, 0.05f, log, CountFire);
}

static void SingleFireTimers() {
  Platform a, b;
  memset(&a, 0, sizeof a);
  memset(&b, 0, sizeof b);
  PlatformInit(&a);
  PlatformInit(&b);
  TimerLog onceLog = {&a, 0, 0, 0}, chainLog = {&a, 0, 0, 0}, cancelled = {&a, 0, 0, 0}, shutLog = {&b, 0, 0, 0};
  TimerLog twice = {&a, 0, 0, 0};
  DWORD start = GetTickCount();
  PlatformSetSingleFireTimer(&a, 0.5f, &onceLog, CountFire);
  // Two timers with the same user data are two timers.
  PlatformTimerHandle first = PlatformSetSingleFireTimer(&a, 0.1f, &twice, CountFire);
  PlatformTimerHandle second = PlatformSetSingleFireTimer(&a, 0.2f, &twice, CountFire);
  CHECK(first != nullptr && second != nullptr && first != second);
  PlatformSetSingleFireTimer(&a, 0.05f, &chainLog, ChainFire);
  PlatformTimerHandle stopped = PlatformSetSingleFireTimer(&a, 0.05f, &cancelled, CountFire);
  PlatformSetSingleFireTimer(&b, 0.05f, &shutLog, CountFire);
  PlatformInvalidateTimer(&a, stopped);
  PlatformShutdown(&b);  // b's timer never fires
  PumpMessages(900);
  CHECK(onceLog.fired == 1);
  CHECK(twice.fired == 2);
  DWORD delay = onceLog.firedAt - start;
  CHECK(delay >= 450 && delay < 850);
  CHECK(chainLog.chained == 1);
  CHECK(chainLog.fired == 1);
  CHECK(cancelled.fired == 0);
  CHECK(shutLog.fired == 0);
  CHECK(globalSingleFireTimers.size == 0);
  PlatformShutdown(&a);
  free(a.os);
  free(b.os);
}

// This program has no VST2 adapter: the host never resizes here, so
// Plugin_SizeWindow would always walk. The walk is tested on its own below;
// the whole request runs in the editor host test.
bool VSTHostSizeWindow(Plugin*, i32, i32) { return false; }

// The host-window walk on real windows: a top-level host window at the
// desktop, and child windows between it and the editor.
static HWND MakeWindow(const wchar_t* className, HWND parent, int width, int height, void* param = nullptr) {
  DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
  return CreateWindowExW(0, className, L"", style, 0, 0, width, height, parent, nullptr, GetModuleHandleW(nullptr),
                         param);
}

static SIZE WindowSize(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

#define CHECK_SIZE(window, w, h)                                            \
  do {                                                                      \
    SIZE s_ = WindowSize(window);                                           \
    CHECK(s_.cx == (w) && s_.cy == (h));                                    \
    if (s_.cx != (w) || s_.cy != (h)) printf("  (%s is %ldx%ld)\n", #window, s_.cx, s_.cy); \
  } while (0)

static void HostWindowWalk() {
  WNDCLASSW plain = {};
  plain.lpfnWndProc = DefWindowProcW;
  plain.hInstance = GetModuleHandleW(nullptr);
  plain.lpszClassName = L"CorvaneWalkTest";
  CHECK(RegisterClassW(&plain) != 0);
  const int border = 2 * GetSystemMetrics(SM_CYDLGFRAME);
  const int margin = border + 5;  // an inner frame that is not a dialog border

  {  // A dialog-frame border: the editor, the window between and the frame grow; the host above stays.
    HWND top = MakeWindow(L"CorvaneWalkTest", nullptr, 1200, 1000);
    HWND frame = MakeWindow(L"CorvaneWalkTest", top, 800 + margin + border, 515 + margin + border);
    HWND inner = MakeWindow(L"CorvaneWalkTest", frame, 800 + margin, 515 + margin);
    HWND editor = MakeWindow(L"CorvaneWalkTest", inner, 800, 515);
    WinSizeHostWindows(editor, 640, 412);
    CHECK_SIZE(editor, 640, 412);
    CHECK_SIZE(inner, 640 + margin, 412 + margin);
    CHECK_SIZE(frame, 640 + margin + border, 412 + margin + border);
    CHECK_SIZE(top, 1200, 1000);
    DestroyWindow(top);
  }
  {  // A first ancestor 300 pixels wider than the editor: only the editor.
    HWND top = MakeWindow(L"CorvaneWalkTest", nullptr, 1200, 1000);
    HWND host = MakeWindow(L"CorvaneWalkTest", top, 1100, 515);
    HWND editor = MakeWindow(L"CorvaneWalkTest", host, 800, 515);
    WinSizeHostWindows(editor, 1024, 659);
    CHECK_SIZE(editor, 1024, 659);
    CHECK_SIZE(host, 1100, 515);
    DestroyWindow(top);
  }
  {  // The editor in an MDI client area: only the editor.
    HWND top = MakeWindow(L"CorvaneWalkTest", nullptr, 1200, 1000);
    CLIENTCREATESTRUCT client = {nullptr, 1};
    HWND mdi = MakeWindow(L"MDIClient", top, 805, 520, &client);
    CHECK(mdi != nullptr);
    HWND editor = MakeWindow(L"CorvaneWalkTest", mdi, 800, 515);
    WinSizeHostWindows(editor, 640, 412);
    CHECK_SIZE(editor, 640, 412);
    CHECK_SIZE(mdi, 805, 520);
    DestroyWindow(top);
  }
  {  // A host window that fills the screen: it grows with the editor, and the
     // walk stops there instead of resizing the desktop.
    HWND desktop = GetDesktopWindow();
    SIZE screen = WindowSize(desktop);
    HWND top = MakeWindow(L"CorvaneWalkTest", nullptr, screen.cx - 10, screen.cy - 10);
    HWND editor = MakeWindow(L"CorvaneWalkTest", top, screen.cx - 20, screen.cy - 20);
    WinSizeHostWindows(editor, 640, 412);
    CHECK_SIZE(editor, 640, 412);
    CHECK_SIZE(top, 650, 422);
    CHECK_SIZE(desktop, screen.cx, screen.cy);
    DestroyWindow(top);
  }
  UnregisterClassW(L"CorvaneWalkTest", GetModuleHandleW(nullptr));
}

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  const CheckedCase cases[] = {
      {"InitFillsTheKeyMapAndTheRecord", InitFillsTheKeyMapAndTheRecord},
      {"PrefsFolderLevels", PrefsFolderLevels},
      {"Clocks", Clocks},
      {"DebugMessagesAreCutAt511Characters", DebugMessagesAreCutAt511Characters},
      {"SingleFireTimers", SingleFireTimers},
      {"HostWindowWalk", HostWindowWalk},
  };
  return RunCheckedCases(cases);
}
