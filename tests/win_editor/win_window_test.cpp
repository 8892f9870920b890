// The editor window of the Windows layer under wine, with a recording
// stand-in for the editor's side (the PlatformCallback_* functions): class,
// hook and window book-keeping over opens, closes and host-destroyed
// windows; input from real messages and from injected input into the
// Platform record; the frame timer; the keyboard hook against a host loop.
// Prints "N passed, N failed" and exits non-zero on a failure.
#include "platform/win/win_os_layer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/case_checks.h"

// This program has no VST2 adapter: Plugin_SizeWindow is not under test here.
bool VSTHostSizeWindow(Plugin*, i32, i32) { return false; }

// ---------------------------------------------------------------------------
// The editor's side, recording.

struct FrameSeen {
  Platform* platform;
  i32 ready;  // the OS record's ready word during the frame
  std::wstring typed;
  std::vector<int> pressed;  // virtual keys that went down in the frame
  i32 command, shift, alt;
  i32 buttons[3];
  i32 doubleClick;
  f32 wheel;
  i32 mouseX, mouseY;
};

struct EditorLog {
  std::vector<std::pair<Platform*, i32>> messages;
  std::vector<FrameSeen> frames;
  int resized = 0;
  i32 openAnswer = 1;
  bool textFieldFocused = false;  // hands GUI-wants-keyboard back after each frame
  Platform* redrawForever = nullptr;
  int Count(Platform* p, i32 message) const {
    int n = 0;
    for (auto& m : messages) n += m.first == p && m.second == message;
    return n;
  }
};
static EditorLog editor;

extern "C" void PlatformCallback_RenderFrame(Platform* platform) {
  FrameSeen f;
  f.platform = platform;
  f.ready = platform->os->ready;
  for (int i = 0; i < PlatformTypedCharCount && platform->typedChars[i]; i++) f.typed += (wchar_t)platform->typedChars[i];
  for (int k = 0; k < 256; k++)
    if (platform->keysPressed[k]) f.pressed.push_back(k);
  f.command = platform->keyCommand;
  f.shift = platform->keyShift;
  f.alt = platform->keyAlt;
  memcpy(f.buttons, platform->mouseButtons, sizeof f.buttons);
  f.doubleClick = platform->doubleClick;
  f.wheel = platform->mouseWheel;
  f.mouseX = platform->mouseX;
  f.mouseY = platform->mouseY;
  editor.frames.push_back(f);
  if (editor.textFieldFocused) platform->guiWantsKeyboard = 1;
  if (editor.redrawForever == platform) platform->redrawRequested = 1;
  platform->redrawAtMs = 0;  // the editor hands back its redraw times after every frame
  platform->redrawAtSecs = 0;
}
extern "C" void PlatformCallback_WindowResized(Platform*) { editor.resized++; }
extern "C" i32 PlatformCallback_MessageProc(Platform* platform, i32 message) {
  editor.messages.push_back({platform, message});
  return message == PlatformMessage_WindowOpened ? editor.openAnswer : 1;
}

// ---------------------------------------------------------------------------
// The host: one top-level window, its message loop, and what it saw.

struct HostLog {
  int keysSeen = 0;  // key messages the host's loop dispatched
} host;

static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcW(window, message, w, l);
}

static void Pump(DWORD milliseconds = 0) {
  DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_CHAR) host.keysSeen++;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (milliseconds) Sleep(5);
  } while (GetTickCount() - start < milliseconds);
}

static HWND MakeHost() {
  HWND window = CreateWindowExW(0, L"CorvaneTestHost", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(window);
  Pump(50);
  return window;
}

struct Editor {
  Platform platform;
  Editor() {
    memset(&platform, 0, sizeof platform);
    platform.frameRate = 45;
    platform.width = 800;
    platform.height = 515;
    PlatformInit(&platform);
  }
  ~Editor() {
    PlatformCloseWindow(&platform);
    PlatformShutdown(&platform);
    free(platform.os);
  }
  HWND Open(HWND parent) {
    return (HWND)PlatformOpenWindow(&platform, 1, parent, GetModuleHandleW(nullptr));
  }
  HWND window() { return platform.os->window; }
  size_t Mark() const { return editor.frames.size(); }
  // Everything this editor's frames saw since the mark, after running the
  // host's loop until one more frame came: events of all of them, levels of
  // the last. Null when no frame came; the bound only ends a broken run, far
  // above what a frame takes on a loaded machine.
  const FrameSeen* Since(size_t mark) {
    static FrameSeen seen;
    DWORD start = GetTickCount();
    bool any = false;
    while (!any && GetTickCount() - start < 30000) {
      Pump(10);
      for (size_t i = mark; i < editor.frames.size(); i++) any |= editor.frames[i].platform == &platform;
    }
    if (!any) return nullptr;
    seen = FrameSeen();
    for (size_t i = mark; i < editor.frames.size(); i++) {
      const FrameSeen& f = editor.frames[i];
      if (f.platform != &platform) continue;
      std::wstring typed = seen.typed + f.typed;
      std::vector<int> pressed = seen.pressed;
      pressed.insert(pressed.end(), f.pressed.begin(), f.pressed.end());
      i32 doubleClick = seen.doubleClick | f.doubleClick;
      f32 wheel = seen.wheel + f.wheel;
      seen = f;
      seen.typed = typed;
      seen.pressed = pressed;
      seen.doubleClick = doubleClick;
      seen.wheel = wheel;
    }
    return &seen;
  }
  const FrameSeen* NextFrame() { return Since(Mark()); }
  // Puts the real pointer where synthetic mouse messages say it is.
  void PointerAt(int x, int y) {
    POINT p = {x, y};
    ClientToScreen(window(), &p);
    SetCursorPos(p.x, p.y);
    Pump(30);
  }
};

static bool ClassRegistered() {
  WNDCLASSEXW info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  return GetClassInfoExW(GetModuleHandleW(nullptr), L"BrasswickWindowClass", &info) != 0;
}

// Injected input: it takes the route real keys take (queue, key state,
// the hook, TranslateMessage in the host's loop).
static void Key(WORD vk, bool down) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = (WORD)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
  Pump(30);
}

// ---------------------------------------------------------------------------
// Cases

static void TwoEditorsShareTheClassAndTheHook() {
  HWND hostWindow = MakeHost();
  Editor a, b;
  editor = EditorLog();
  HWND wa = a.Open(hostWindow);
  HWND wb = b.Open(hostWindow);
  CHECK(wa && wb && wa != wb);
  CHECK_EQ(globalWindowCount, 2);
  CHECK(globalKeyboardHook != nullptr);
  CHECK(ClassRegistered());
  CHECK_EQ(editor.Count(&a.platform, 0), 1);
  CHECK(a.platform.windowOpen && b.platform.windowOpen);
  CHECK_EQ(GetWindowLongPtrW(wa, 8), (LONG_PTR)&a.platform);
  CHECK_EQ(GetWindowLongPtrW(wa, 0), 0);

  PlatformCloseWindow(&a.platform);
  CHECK(!IsWindow(wa));
  CHECK_EQ(editor.Count(&a.platform, 1), 1);
  CHECK(!a.platform.windowOpen);
  CHECK_EQ(globalWindowCount, 1);
  CHECK(globalKeyboardHook != nullptr);
  // The other editor still takes keys.
  SetFocus(wb);
  size_t mark = b.Mark();
  Key('K', true);
  Key('K', false);
  const FrameSeen* f = b.Since(mark);
  CHECK(f && f->pressed == std::vector<int>{'K'});
  PlatformCloseWindow(&a.platform);  // a second close changes nothing
  CHECK_EQ(editor.Count(&a.platform, 1), 1);
  CHECK_EQ(globalWindowCount, 1);

  PlatformCloseWindow(&b.platform);
  CHECK_EQ(globalWindowCount, 0);
  CHECK(globalKeyboardHook == nullptr);
  CHECK(!ClassRegistered());
  DestroyWindow(hostWindow);
}

static void ASecondOpenClosesTheFirst() {
  HWND hostWindow = MakeHost();
  Editor a;
  editor = EditorLog();
  HWND first = a.Open(hostWindow);
  HWND second = a.Open(hostWindow);
  CHECK(first && second && first != second);
  CHECK(!IsWindow(first));
  CHECK_EQ(editor.Count(&a.platform, 1), 1);
  CHECK_EQ(globalWindowCount, 1);
  CHECK(a.window() == second);
  PlatformCloseWindow(&a.platform);
  CHECK_EQ(globalWindowCount, 0);
  CHECK(globalKeyboardHook == nullptr);
  DestroyWindow(hostWindow);
}

static void TheHostDestroysItsWindowBeforeTheClose() {
  HWND hostWindow = MakeHost();
  Editor a;
  editor = EditorLog();
  HWND window = a.Open(hostWindow);
  CHECK(window != nullptr);
  DestroyWindow(hostWindow);  // takes the editor window with it
  Pump(50);
  CHECK(!IsWindow(window));
  CHECK(a.window() == nullptr);
  CHECK_EQ(editor.Count(&a.platform, 1), 1);
  CHECK(!a.platform.windowOpen);
  CHECK_EQ(globalWindowCount, 0);
  CHECK(globalKeyboardHook == nullptr);
  CHECK_EQ(PlatformCloseWindow(&a.platform), 1);  // the host's close afterwards
  CHECK_EQ(editor.Count(&a.platform, 1), 1);
  PlatformShutdown(&a.platform);
  CHECK(!ClassRegistered());
  // The editor opens again in a new host window.
  HWND again = MakeHost();
  CHECK(a.Open(again) != nullptr);
  CHECK(a.NextFrame() != nullptr);
  PlatformCloseWindow(&a.platform);
  DestroyWindow(again);
}

static void ARefusedOpenLeavesNothing() {
  HWND hostWindow = MakeHost();
  Editor a;
  editor = EditorLog();
  editor.openAnswer = 0;
  CHECK(a.Open(hostWindow) == nullptr);
  CHECK(a.window() == nullptr);
  CHECK(!a.platform.windowOpen);
  CHECK_EQ(globalWindowCount, 0);
  CHECK(globalKeyboardHook == nullptr);
  CHECK(!ClassRegistered());
  editor.openAnswer = 1;
  // Without a parent no child window can be made.
  CHECK(a.Open((HWND)nullptr) == nullptr);
  CHECK_EQ(globalWindowCount, 0);
  DestroyWindow(hostWindow);
}

static void OtherWindowsMessagesAreLeftAlone() {
  // The window procedure on a window that is not an editor window (as for
  // messages before WM_CREATE and after the teardown): the default, nothing read.
  HWND plain = CreateWindowExW(0, L"CorvaneTestHost", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  editor = EditorLog();
  const UINT messages[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR, WM_TIMER, WM_SIZE, WM_MOUSEWHEEL,
                           WM_DESTROY, WM_NCDESTROY, WM_CAPTURECHANGED, WM_KILLFOCUS};
  for (UINT m : messages) PlatformWindowProc(plain, m, 2, 0x00100010);
  CHECK(editor.messages.empty() && editor.frames.empty() && editor.resized == 0);
  CHECK_EQ(globalWindowCount, 0);
  DestroyWindow(plain);
}

static void MouseMessagesReachTheRecord() {
  HWND hostWindow = MakeHost();
  Editor a;
  editor = EditorLog();
  HWND w = a.Open(hostWindow);
  a.NextFrame();
  a.PointerAt(120, 45);
  SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(120, 45));
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 45));
  const FrameSeen* f = a.NextFrame();
  CHECK(f && f->mouseX == 120 && f->mouseY == 45 && f->buttons[0] == 1);
  CHECK(f && f->ready == 0);
  CHECK(GetCapture() == w);
  SendMessageW(w, WM_MOUSELEAVE, 0, 0);  // dragging out keeps the position
  a.platform.redrawRequested = 1;
  f = a.NextFrame();
  CHECK(f && f->mouseX == 120 && f->buttons[0] == 1);
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(120, 45));
  SendMessageW(w, WM_MOUSELEAVE, 0, 0);
  a.platform.redrawRequested = 1;
  f = a.NextFrame();
  CHECK(f && f->mouseX == -1 && f->mouseY == -1 && f->buttons[0] == 0);
  CHECK(GetCapture() != w);
  SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(w, WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(10, 10));  // not a press
  f = a.NextFrame();
  CHECK(f && f->doubleClick == 1 && f->buttons[0] == 1 && f->buttons[1] == 0);
  SendMessageW(w, WM_LBUTTONUP, 0, 0);
  SendMessageW(w, WM_MBUTTONDOWN, MK_MBUTTON, 0);
  f = a.NextFrame();
  CHECK(f && f->doubleClick == 0 && f->buttons[2] == 1);  // double-click lasts one frame
  SendMessageW(w, WM_MBUTTONUP, 0, 0);

  // A click or a key tapped between two frames is seen by the next frame;
  // the click's release by the one after.
  a.NextFrame();
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 45));
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(120, 45));
  SendMessageW(w, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageW(w, WM_KEYUP, VK_RETURN, 0);
  f = a.NextFrame();
  CHECK(f && f->buttons[0] == 1 && f->pressed == std::vector<int>{VK_RETURN});
  f = a.NextFrame();
  CHECK(f && f->buttons[0] == 0 && f->pressed.empty());
  CHECK(GetCapture() != w);
  // A double click whose first release and second press (and release) fall
  // between two frames, as on a busy host: a frame sees the button up, the
  // next the press with its double click, the one after the release.
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 45));
  f = a.NextFrame();
  CHECK(f && f->buttons[0] == 1 && f->doubleClick == 0);
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(120, 45));
  SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(120, 45));
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(120, 45));
  f = a.NextFrame();
  CHECK(f && f->buttons[0] == 0 && f->doubleClick == 0);
  f = a.NextFrame();
  CHECK(f && f->buttons[0] == 1 && f->doubleClick == 1);
  f = a.NextFrame();
  CHECK(f && f->buttons[0] == 0 && f->doubleClick == 0);
  CHECK(GetCapture() != w);
  // The whole double click between two frames: four frames, one per change.
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 45));
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(120, 45));
  SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(120, 45));
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(120, 45));
  const int expected[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 0}};  // button, double click
  for (const auto& e : expected) {
    f = a.NextFrame();
    CHECK(f && f->buttons[0] == e[0] && f->doubleClick == e[1]);
  }

  // Wheel: whole notches, the rest kept for the next turn.
  const struct {
    short delta;
    f32 wheel;
  } turns[] = {{60, 0}, {60, 1}, {-240, -2}, {-30, 0}, {-30, 0}, {-60, -1}, {250, 2}, {-10, 0}};
  for (auto& t : turns) {
    SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)t.delta), 0);
    f = a.NextFrame();
    CHECK(f && f->wheel == t.wheel);
    if (f && f->wheel != t.wheel) printf("  (delta %d gave %g)\n", t.delta, f->wheel);
  }

  // Size: the record follows, a minimised window keeps its size.
  const int resized = editor.resized;
  SendMessageW(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 659));
  CHECK(a.platform.width == 1024 && a.platform.height == 659 && editor.resized == resized + 1);
  SendMessageW(w, WM_SIZE, SIZE_MINIMIZED, 0);
  CHECK(a.platform.width == 1024 && editor.resized == resized + 1);
  DestroyWindow(hostWindow);
}

static void Button(DWORD flags) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
  Pump(20);
}

static void ButtonsAndKeysAreLetGoWithFocusAndCapture() {
  HWND hostWindow = MakeHost();
  Editor a;
  editor = EditorLog();
  HWND w = a.Open(hostWindow);
  HWND other = CreateWindowExW(0, L"CorvaneTestHost", L"", WS_CHILD | WS_VISIBLE, 850, 0, 20, 20, hostWindow, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  SetFocus(w);
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SetCapture(other);  // another window takes the mouse
  const FrameSeen* f = a.NextFrame();
  CHECK(f && f->buttons[0] == 0);

  SetFocus(w);
  Key(VK_SHIFT, true);
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  f = a.NextFrame();
  CHECK(f && f->shift == 1 && f->buttons[0] == 1);
  SetFocus(other);  // focus goes elsewhere while both are held
  f = a.NextFrame();
  CHECK(f && f->shift == 0 && f->buttons[0] == 0);
  CHECK(a.platform.keysDown[VK_SHIFT] == 0);
  Key(VK_SHIFT, false);
  ReleaseCapture();

  // A press held and let go outside the host's window (a quick double tap on
  // an on-screen key, a right-click menu dragged off the editor): the release
  // still reaches the editor, so nothing stays held.
  const struct {
    const char* what;
    DWORD down, up;
    int button;
    bool twice;  // the press is a double-click's second
  } presses[] = {{"double-click", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, true},
                 {"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 1, false},
                 {"middle", MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 2, false}};
  for (const auto& p : presses) {
    const int failedBefore = checksFailed;
    SetFocus(w);
    a.PointerAt(200, 200);
    if (p.twice) {
      Button(p.down);
      Button(p.up);
    }
    size_t mark = a.Mark();
    Button(p.down);
    f = a.Since(mark);
    CHECK(f && f->buttons[p.button] == 1 && f->doubleClick == (p.twice ? 1 : 0));
    CHECK(GetCapture() == w);
    SetCursorPos(1200, 950);
    Pump(30);
    Button(p.up);
    a.platform.redrawRequested = 1;
    a.NextFrame();
    a.platform.redrawRequested = 1;
    f = a.NextFrame();
    CHECK(f && f->buttons[p.button] == 0);
    CHECK(GetCapture() != w);
    if (checksFailed != failedBefore) printf("  (%s press)\n", p.what);
  }
  DestroyWindow(hostWindow);
}

static void SystemKeysAndModifiersFollowTheKeyboard() {
  HWND hostWindow = MakeHost();
  Editor a;
  editor = EditorLog();
  HWND w = a.Open(hostWindow);
  SetFocus(w);
  a.NextFrame();
  size_t mark = a.Mark();
  Key(VK_MENU, true);  // Alt alone comes as a system key
  const FrameSeen* f = a.Since(mark);
  CHECK(f && f->alt == 1 && a.platform.keysDown[VK_MENU] == 1);
  CHECK(f && f->pressed == std::vector<int>{VK_MENU});
  Key(VK_CONTROL, true);
  Key(VK_CONTROL, false);  // released while Alt is held: a system key too
  Key(VK_MENU, false);
  mark = a.Mark();
  a.platform.redrawRequested = 1;
  f = a.Since(mark);
  CHECK(f && f->command == 0 && f->alt == 0);
  CHECK(a.platform.keysDown[VK_CONTROL] == 0 && a.platform.keysDown[VK_MENU] == 0);
  SetFocus(w);  // the menu loop the Alt key started may have moved the focus

  // Ctrl alone is Command.
  mark = a.Mark();
  Key(VK_CONTROL, true);
  f = a.Since(mark);
  CHECK(f && f->command == 1);
  mark = a.Mark();
  Key(VK_CONTROL, false);
  f = a.Since(mark);
  CHECK(f && f->command == 0);

  // Ctrl and Alt together (AltGr): the character is text, not a shortcut.
  Key(VK_CONTROL, true);
  Key(VK_MENU, true);
  mark = a.Mark();
  PostMessageW(w, WM_CHAR, L'@', 0);
  f = a.Since(mark);
  CHECK(f && f->typed == L"@" && f->command == 0);
  Key(VK_MENU, false);
  Key(VK_CONTROL, false);
  SetFocus(w);
  Pump(50);

  // Typed characters: at most 15 per frame, the 16th dropped.
  for (int i = 0; i < 16; i++) SendMessageW(w, WM_CHAR, (WPARAM)(L'a' + i), 0);
  f = a.NextFrame();
  CHECK(f && f->typed == L"abcdefghijklmno");
  a.platform.redrawRequested = 1;
  f = a.NextFrame();  // nothing left over
  CHECK(f && f->typed.empty());
  DestroyWindow(hostWindow);
}

static void TheHookTakesKeysOnlyForAFocusedTextField() {
  HWND hostWindow = MakeHost();
  Editor a;
  editor = EditorLog();
  HWND w = a.Open(hostWindow);
  SetFocus(w);
  a.NextFrame();
  // No text field: the host's loop sees the key, the editor gets it too.
  host = HostLog();
  size_t mark = a.Mark();
  Key('Q', true);
  Key('Q', false);
  const FrameSeen* f = a.Since(mark);
  CHECK(host.keysSeen >= 2);
  CHECK(f && f->pressed == std::vector<int>{'Q'} && f->typed == L"q");

  editor.textFieldFocused = true;
  a.platform.redrawRequested = 1;
  a.NextFrame();  // hands back GUI-wants-keyboard
  CHECK(a.platform.guiWantsKeyboard == 1);
  host = HostLog();
  mark = a.Mark();
  Key('Z', true);
  Key('Z', false);
  f = a.Since(mark);
  CHECK_EQ(host.keysSeen, 0);
  CHECK(f && f->typed == L"z" && f->pressed == std::vector<int>{'Z'});
  CHECK(a.platform.keysDown['Z'] == 0);
  editor.textFieldFocused = false;
  DestroyWindow(hostWindow);
}

static void FramesComeFromTheTimerOnlyWhenDue() {
  HWND hostWindow = MakeHost();
  Editor a;
  editor = EditorLog();
  a.Open(hostWindow);
  a.NextFrame();
  size_t before = editor.frames.size();
  Pump(300);  // nothing asked for a frame
  CHECK_EQ(editor.frames.size(), before);
  // A redraw-at time brings one frame, however late a loaded machine runs it.
  a.platform.redrawAtMs = PlatformWallClockMs() + 100;
  CHECK(a.NextFrame() != nullptr);
  Pump(300);
  CHECK_EQ(editor.frames.size(), before + 1);
  // An editor that asks for a frame in every frame keeps getting them.
  editor.redrawForever = &a.platform;
  a.platform.redrawRequested = 1;
  before = editor.frames.size();
  DWORD start = GetTickCount();
  while (editor.frames.size() - before < 10 && GetTickCount() - start < 30000) Pump(10);
  CHECK(editor.frames.size() - before >= 10);
  editor.redrawForever = nullptr;
  DestroyWindow(hostWindow);
}

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  WNDCLASSW plain = {};
  plain.lpfnWndProc = HostProc;
  plain.hInstance = GetModuleHandleW(nullptr);
  plain.lpszClassName = L"CorvaneTestHost";
  plain.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&plain);
  const CheckedCase cases[] = {
      {"TwoEditorsShareTheClassAndTheHook", TwoEditorsShareTheClassAndTheHook},
      {"ASecondOpenClosesTheFirst", ASecondOpenClosesTheFirst},
      {"TheHostDestroysItsWindowBeforeTheClose", TheHostDestroysItsWindowBeforeTheClose},
      {"ARefusedOpenLeavesNothing", ARefusedOpenLeavesNothing},
      {"OtherWindowsMessagesAreLeftAlone", OtherWindowsMessagesAreLeftAlone},
      {"MouseMessagesReachTheRecord", MouseMessagesReachTheRecord},
      {"ButtonsAndKeysAreLetGoWithFocusAndCapture", ButtonsAndKeysAreLetGoWithFocusAndCapture},
      {"SystemKeysAndModifiersFollowTheKeyboard", SystemKeysAndModifiersFollowTheKeyboard},
      {"TheHookTakesKeysOnlyForAFocusedTextField", TheHookTakesKeysOnlyForAFocusedTextField},
      {"FramesComeFromTheTimerOnlyWhenDue", FramesComeFromTheTimerOnlyWhenDue},
  };
  return RunCheckedCases(cases);
}
