// A VST2 host under wine that opens the plug-in's editor in a real top-level
// window with a message loop, drives it with real X input (xdotool, started
// from here) and checks what a user would see happen: the host hearing of a
// clicked parameter, typing reaching a text field and not the host, the
// chord the on-screen keyboard plays and a chord picker row, a preset saved
// through the save dialog, the pixels of the editor (from a test build
// of the DLL that saves its back buffer). Then the editor's lifetime:
// repeated opening, two editors, a host that destroys its window first, a
// host that closes the editor and the plug-in while the save dialog is up,
// and unloading the DLL with messages still pumped.
//
//   editor_host_test CAPTURE_DLL BMP_PATH [CASE]   (CASE: run only that case)
// Prints "N passed, N failed" and exits non-zero on a failure.
#include "stand-ins/vst2/vst2_interface.h"

#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/case_checks.h"

namespace {

typedef AEffect*(VSTCALLBACK* PluginEntryProc)(audioMasterCallback host);

const char* gDllPath;
const char* gBmpPath;  // Windows path of the capture file
HMODULE gModule;
PluginEntryProc gEntry;

// ---------------------------------------------------------------------------
// What the host heard.

struct HostCall {
  AEffect* effect;
  VstInt32 opcode, index;
  VstIntPtr value;
  float opt;
};
bool hostResizesItsWindow;  // answers "sizeWindow" and resizes its window itself
std::vector<HostCall> calls;
std::vector<unsigned char> midiOut;  // status bytes of every MIDI event sent out
int hostKeyMessages;                 // key messages the host's loop dispatched

HWND HostWindowOf(AEffect* effect);

VstIntPtr VSTCALLBACK HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
  calls.push_back({effect, opcode, index, value, opt});
  switch (opcode) {
    case audioMasterCanDo:
      return hostResizesItsWindow && ptr && strcmp((const char*)ptr, "sizeWindow") == 0 ? 1 : 0;
    case audioMasterSizeWindow: {
      HWND host = HostWindowOf(effect);
      if (!hostResizesItsWindow || !host) return 0;
      SetWindowPos(host, nullptr, 0, 0, index, (int)value, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 1;
    }
    case audioMasterVersion:
      return 2400;
    case audioMasterProcessEvents: {
      const VstEvents* events = (const VstEvents*)ptr;
      for (VstInt32 i = 0; events && i < events->numEvents; i++) {
        const VstEvent* e = events->events[i];
        if (e && e->type == kVstMidiType) midiOut.push_back((unsigned char)((const VstMidiEvent*)e)->midiData[0]);
      }
      return 1;
    }
    default:
      return 0;
  }
}

int CountCalls(AEffect* effect, VstInt32 opcode, VstInt32 index) {
  int n = 0;
  for (const HostCall& c : calls) n += c.effect == effect && c.opcode == opcode && c.index == index;
  return n;
}
const HostCall* LastCall(AEffect* effect, VstInt32 opcode, VstInt32 index) {
  for (size_t i = calls.size(); i-- > 0;)
    if (calls[i].effect == effect && calls[i].opcode == opcode && calls[i].index == index) return &calls[i];
  return nullptr;
}

// ---------------------------------------------------------------------------
// The host's window and loop.

std::vector<std::pair<AEffect*, HWND>> hostWindows;  // the window each effect's editor lives in
HWND HostWindowOf(AEffect* effect) {
  for (auto& w : hostWindows)
    if (w.first == effect) return w.second;
  return nullptr;
}

// A timer of the host's own that runs from whatever loop dispatches its
// messages, a plug-in's modal dialog included.
void (*hostTimerAction)(HWND window);
const UINT_PTR kHostTimer = 41;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_TIMER && w == kHostTimer) {
    if (hostTimerAction) hostTimerAction(window);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

void Pump(DWORD milliseconds, AEffect* process = nullptr) {
  DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_CHAR) hostKeyMessages++;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // The host's audio side: one processing block now and then, which
    // delivers the plug-in's MIDI output.
    if (process) process->processReplacing(process, nullptr, nullptr, 64);
    Sleep(5);
  } while (GetTickCount() - start < milliseconds);
}

HWND MakeHostWindow(int x, int y, int width, int height) {
  HWND window = CreateWindowExW(0, L"CorvaneEditorHost", L"Corvane host", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(window);
  Pump(100);
  return window;
}

// Runs xdotool with the arguments and waits (pumping the loop, so the input
// arrives) until it has finished.
void XDo(const std::string& args, AEffect* process = nullptr) {
  static int serial;
  char done[128];
  snprintf(done, sizeof done, "/tmp/corvane-xdo-%lu-%d", GetCurrentProcessId(), ++serial);
  // The shell writes xdotool's exit status to the file, whole, once it ends.
  std::string command = "/bin/sh -c \"xdotool " + args + "; echo $? > " + done + ".part; mv " + done + ".part " +
                        done + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process_info = {};
  std::vector<char> line(command.begin(), command.end());
  line.push_back(0);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_info)) {
    printf("  (xdotool could not be started: %lu)\n", GetLastError());
    return;
  }
  std::string windowsPath = std::string("Z:") + done;
  for (char& c : windowsPath)
    if (c == '/') c = '\\';
  DWORD start = GetTickCount();
  while (GetFileAttributesA(windowsPath.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < 10000)
    Pump(20, process);
  // Input that never came would pass unseen: a failed or unfinished xdotool is a failed check.
  char status[8] = {};
  if (FILE* file = fopen(windowsPath.c_str(), "rb")) {
    fread(status, 1, sizeof status - 1, file);
    fclose(file);
  }
  if (status[0] != '0' || (status[1] != '\n' && status[1] != 0)) printf("  (xdotool %.60s: status \"%s\")\n", args.c_str(), status);
  CHECK(status[0] == '0' && (status[1] == '\n' || status[1] == 0));
  DeleteFileA(windowsPath.c_str());
  Pump(150, process);  // the events reach the window, a frame or two is drawn
}

// Pumps the loop until the condition holds; the bound only ends a broken run.
template <typename Condition>
void PumpUntil(AEffect* effect, Condition done) {
  DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < 30000) Pump(20, effect);
}

std::string ScreenPoint(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Until the editor has seen the input already queued: it draws a frame for
// each press and release, and the pointer moving by a pixel on the spot asks
// for one more each time, until n frames have been drawn since (the capture
// build writes each one). The bound only ends a broken run.
void SeeQueuedInput(AEffect* effect, HWND editor, int x, int y, int n) {
  for (int i = 0; i < n; i++) {
    DeleteFileA(gBmpPath);
    XDo("mousemove " + ScreenPoint(editor, x + (i + 1) % 2, y), effect);
    DWORD start = GetTickCount();
    while (GetFileAttributesA(gBmpPath) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < 30000) Pump(20, effect);
  }
}

// ---------------------------------------------------------------------------
// The editor's pixels, as the capture build saved them.

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned int> pixels;  // 0xXXRRGGBB
  bool Load() {
    FILE* file = fopen(gBmpPath, "rb");
    if (!file) return false;
    BITMAPFILEHEADER head;
    BITMAPINFOHEADER info;
    bool ok = fread(&head, sizeof head, 1, file) == 1 && fread(&info, sizeof info, 1, file) == 1 &&
              info.biBitCount == 32 && info.biHeight < 0;
    if (ok) {
      width = info.biWidth;
      height = -info.biHeight;
      pixels.resize((size_t)width * height);
      ok = fread(pixels.data(), 4, pixels.size(), file) == pixels.size();
    }
    fclose(file);
    return ok;
  }
  unsigned int At(int x, int y) const { return pixels[(size_t)y * width + x] & 0xFFFFFF; }
  // Pixels that differ between two pictures inside a box.
  int Differences(const Picture& other, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) n += At(x, y) != other.At(x, y);
    return n;
  }
  int Colours(int x0, int y0, int x1, int y1) const {
    std::vector<unsigned int> seen;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) {
        unsigned int c = At(x, y);
        bool known = false;
        for (unsigned int s : seen) known |= s == c;
        if (!known) seen.push_back(c);
      }
    return (int)seen.size();
  }
};

// The editor's picture after a frame that some pointer movement over an
// empty part of the editor asked for.
Picture Snapshot(AEffect* effect, HWND editor) {
  static int wiggle;
  Picture p;
  DeleteFileA(gBmpPath);
  RECT client = {};
  GetClientRect(editor, &client);
  XDo("mousemove " + ScreenPoint(editor, client.right / 2 + (++wiggle % 2), client.bottom - 20), effect);
  for (int tries = 0; tries < 20 && !p.Load(); tries++) Pump(50, effect);
  return p;
}

// ---------------------------------------------------------------------------
// One plug-in instance with its editor.

struct Instance {
  AEffect* effect = nullptr;
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  Instance() {
    effect = gEntry(HostCallback);
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000);
    Dispatch(effSetBlockSize, 0, 64);
    Dispatch(effMainsChanged, 0, 1);
  }
  ~Instance() { Close(); }
  void Close() {
    if (effect) Dispatch(effClose);
    effect = nullptr;
  }
  ERect Rect() {
    ERect* rect = nullptr;
    Dispatch(effEditGetRect, 0, 0, &rect);
    return rect ? *rect : ERect{0, 0, 0, 0};
  }
  HWND EditorWindow(HWND host) { return FindWindowExW(host, nullptr, L"BrasswickWindowClass", nullptr); }
};

bool ClassRegistered(HMODULE module) {
  WNDCLASSEXW info;
  memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  return GetClassInfoExW(module, L"BrasswickWindowClass", &info) != 0;
}

// ---------------------------------------------------------------------------
// Cases

// The top bar in fractions of the editor's width and height (it scales with
// the GUI size): the bypass switch and the MIDI channel field.
const float kBypassX = 0.954f, kBypassY = 0.052f;
const float kChannelX = 0.935f, kChannelY = 0.113f;

void TheEditorOpensAndDraws() {
  Instance in;
  ERect r = in.Rect();
  const int width = r.right - r.left, height = r.bottom - r.top;
  CHECK(width > 0 && height > 0);
  HWND host = MakeHostWindow(60, 40, width, height);
  CHECK(in.Dispatch(effEditOpen, 0, 0, host) == 1);
  HWND editor = in.EditorWindow(host);
  CHECK(editor != nullptr);
  RECT client = {};
  GetClientRect(editor, &client);
  CHECK(client.right == width && client.bottom == height);
  Picture p = Snapshot(in.effect, editor);
  CHECK(p.width == width && p.height == height);
  // An editor, not an empty window: many colours (text, controls) in the top bar.
  CHECK(p.width > 0 && p.Colours(0, 0, p.width, p.height / 6) > 8);
  if (getenv("CORVANE_KEEP_BMP")) return;  // leaves the editor open and its picture
  in.Dispatch(effEditClose);
  CHECK(in.EditorWindow(host) == nullptr);
  DestroyWindow(host);
}

void AClickIsAnEditTheHostHears() {
  Instance in;
  ERect r = in.Rect();
  const int width = r.right, height = r.bottom;
  HWND host = MakeHostWindow(60, 40, width, height);
  in.Dispatch(effEditOpen, 0, 0, host);
  HWND editor = in.EditorWindow(host);
  Pump(300);
  Picture before = Snapshot(in.effect, editor);
  calls.clear();
  const int x = (int)(kBypassX * width), y = (int)(kBypassY * height);
  XDo("mousemove " + ScreenPoint(editor, x, y) + " sleep 0.15 click 1", in.effect);
  CHECK(CountCalls(in.effect, audioMasterBeginEdit, 0) == 1);
  CHECK(CountCalls(in.effect, audioMasterEndEdit, 0) == 1);
  const HostCall* change = LastCall(in.effect, audioMasterAutomate, 0);
  CHECK(change && change->opt == 1.0f);
  CHECK(in.effect->getParameter(in.effect, 0) == 1.0f);
  Picture after = Snapshot(in.effect, editor);
  // The switch shows its new state.
  CHECK(after.width > 0 && after.width == before.width && after.height == before.height &&
        after.Differences(before, x - 20, y - 12, x + 20, y + 12) > 20);
  in.Dispatch(effEditClose);
  DestroyWindow(host);
}

// The on-screen keyboard and the chord picker, in the same fractions: the
// white key C3 below the black keys, and the picker's row two below the
// unison (offset -2) as the list first shows it.
const float kKeyC3X = 0.31f, kKeyY = 0.95f;
const float kPickerRowX = 0.86f, kRowMinus2Y = 0.6f;

int CountMidi(unsigned char status) {
  int n = 0;
  for (unsigned char s : midiOut) n += s == status;
  return n;
}

void TheKeyboardPlaysTheChordThroughTheHost() {
  Instance in;
  ERect r = in.Rect();
  const int width = r.right, height = r.bottom;
  HWND host = MakeHostWindow(60, 40, width, height);
  in.Dispatch(effEditOpen, 0, 0, host);
  HWND editor = in.EditorWindow(host);
  Pump(300, in.effect);
  midiOut.clear();
  const std::string key = ScreenPoint(editor, (int)(kKeyC3X * width), (int)(kKeyY * height));
  XDo("mousemove " + key + " sleep 0.15 mousedown 1", in.effect);
  PumpUntil(in.effect, [] { return CountMidi(0x90) >= 3; });
  Pump(100, in.effect);  // and no more than the triad
  // The first channel's minor triad on channel 1, held while the button is.
  CHECK(CountMidi(0x90) == 3);
  CHECK(CountMidi(0x80) == 0);
  XDo("mouseup 1", in.effect);
  PumpUntil(in.effect, [] { return CountMidi(0x80) >= 3; });
  CHECK(CountMidi(0x80) == 3);
  // A row of the picker adds its interval to the chord; the host is told nothing.
  calls.clear();
  XDo("mousemove " + ScreenPoint(editor, (int)(kPickerRowX * width), (int)(kRowMinus2Y * height)) +
          " sleep 0.15 click 1",
      in.effect);
  CHECK(CountCalls(in.effect, audioMasterAutomate, 1) == 0);
  midiOut.clear();
  XDo("mousemove " + key + " sleep 0.15 click 1", in.effect);
  PumpUntil(in.effect, [] { return CountMidi(0x80) >= 4; });
  if (CountMidi(0x90) != 4) printf("  (%d note-ons)\n", CountMidi(0x90));
  CHECK(CountMidi(0x90) == 4);
  CHECK(CountMidi(0x80) == 4);
  in.Dispatch(effEditClose);
  DestroyWindow(host);
}

void TypingGoesToTheTextFieldNotToTheHost() {
  Instance in;
  ERect r = in.Rect();
  const int width = r.right, height = r.bottom;
  HWND host = MakeHostWindow(60, 40, width, height);
  in.Dispatch(effEditOpen, 0, 0, host);
  HWND editor = in.EditorWindow(host);
  Pump(300);
  calls.clear();
  const std::string field = ScreenPoint(editor, (int)(kChannelX * width), (int)(kChannelY * height));
  XDo("mousemove " + field + " sleep 0.15 mousedown 1 sleep 0.05 mouseup 1 sleep 0.1 mousedown 1 sleep 0.05 mouseup 1", in.effect);
  // The field has taken the keyboard before the first key comes, however
  // slowly the frames come.
  SeeQueuedInput(in.effect, editor, (int)(kChannelX * width), (int)(kChannelY * height), 4);
  hostKeyMessages = 0;
  XDo("type --delay 60 7", in.effect);
  XDo("key Return", in.effect);
  PumpUntil(in.effect, [&] { return LastCall(in.effect, audioMasterAutomate, 2) != nullptr; });
  CHECK(hostKeyMessages == 0);
  if (hostKeyMessages) printf("  (the host saw %d key messages)\n", hostKeyMessages);
  const HostCall* change = LastCall(in.effect, audioMasterAutomate, 2);
  if (change && !(change->opt > 0.39f && change->opt < 0.41f)) printf("  (channel %g)\n", change->opt * 15 + 1);
  CHECK(change != nullptr);
  // Channel 7 of 1 to 16.
  CHECK(change && change->opt > 0.39f && change->opt < 0.41f);
  // Without a focused field, keys pass through the host's loop.
  XDo("mousemove " + ScreenPoint(editor, width / 2, height / 2) + " sleep 0.15 click 1", in.effect);
  SeeQueuedInput(in.effect, editor, width / 2, height / 2, 2);
  hostKeyMessages = 0;
  XDo("key q", in.effect);
  PumpUntil(in.effect, [] { return hostKeyMessages > 0; });
  CHECK(hostKeyMessages > 0);
  in.Dispatch(effEditClose);
  DestroyWindow(host);
}

void TheWheelScrollsTheChordPicker() {
  Instance in;
  ERect r = in.Rect();
  const int width = r.right, height = r.bottom;
  HWND host = MakeHostWindow(60, 40, width, height);
  in.Dispatch(effEditOpen, 0, 0, host);
  HWND editor = in.EditorWindow(host);
  Pump(300, in.effect);
  const int x = (int)(0.85f * width), y = (int)(0.5f * height);
  XDo("mousemove " + ScreenPoint(editor, x, y) + " sleep 0.15", in.effect);
  Picture before = Snapshot(in.effect, editor);
  XDo("mousemove " + ScreenPoint(editor, x, y) + " sleep 0.1 click 5 sleep 0.1 click 5", in.effect);
  Picture after = Snapshot(in.effect, editor);
  // The list's rows moved; the keyboard below it did not.
  const int listLeft = (int)(0.72f * width), listTop = (int)(0.22f * height), listBottom = (int)(0.8f * height);
  CHECK(after.width == before.width && after.width > 0 &&
        after.Differences(before, listLeft, listTop, width - 20, listBottom) > 500);
  CHECK(after.width == before.width && after.width > 0 &&
        after.Differences(before, 0, (int)(0.87f * height), width, height) == 0);
  in.Dispatch(effEditClose);
  DestroyWindow(host);
}

SIZE WindowSize(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Menu > GUI Size > the entry of size (1 to 9), as a user picks it.
void PickGuiSize(AEffect* effect, HWND editor, int size) {
  RECT client = {};
  GetClientRect(editor, &client);
  auto at = [&](float x, float y) { return ScreenPoint(editor, (int)(x * client.right), (int)(y * client.bottom)); };
  XDo("mousemove " + at(0.2125f, 0.052f) + " sleep 0.15 click 1 sleep 0.3", effect);
  XDo("mousemove " + at(0.25f, 0.111f) + " sleep 0.1 mousemove " + at(0.252f, 0.111f) + " sleep 0.8", effect);
  XDo("mousemove " + at(0.59f, 0.111f) + " sleep 0.2", effect);
  const float row = (64.0f + (size - 1) * 19.25f) / 515.0f;
  XDo("mousemove " + at(0.65f, row) + " sleep 0.3 click 1 sleep 0.2", effect);
  Pump(300, effect);
}

void TheGuiSizeMenuResizesTheWindows() {
  for (bool hostResizes : {false, true}) {
    hostResizesItsWindow = hostResizes;
    Instance in;
    ERect r = in.Rect();
    HWND host = MakeHostWindow(20, 20, r.right, r.bottom);
    hostWindows.push_back({in.effect, host});
    in.Dispatch(effEditOpen, 0, 0, host);
    HWND editor = in.EditorWindow(host);
    Pump(300, in.effect);
    calls.clear();
    PickGuiSize(in.effect, editor, 5);  // 960 x 618
    RECT client = {};
    GetClientRect(editor, &client);
    CHECK(client.right == 960 && client.bottom == 618);
    SIZE hostSize = WindowSize(host);
    CHECK(hostSize.cx == 960 && hostSize.cy == 618);  // the host's window grew with it
    CHECK(CountCalls(in.effect, audioMasterSizeWindow, 960) == (hostResizes ? 1 : 0));
    const HostCall* asked = LastCall(in.effect, audioMasterSizeWindow, 960);
    CHECK(!hostResizes || (asked && asked->value == 618));
    ERect now = in.Rect();
    CHECK(now.right == 960 && now.bottom == 618);
    // The next frame is drawn at the new size, fonts and all.
    Picture p = Snapshot(in.effect, editor);
    CHECK(p.width == 960 && p.height == 618);
    CHECK(p.width == 960 && p.Colours(0, 0, p.width, p.height / 6) > 8);
    PickGuiSize(in.effect, editor, 3);  // back to 800 x 515 for the cases after this one
    GetClientRect(editor, &client);
    CHECK(client.right == 800 && client.bottom == 515);
    in.Dispatch(effEditClose);
    DestroyWindow(host);
    hostWindows.clear();
  }
  hostResizesItsWindow = false;
}

void RepeatedOpeningsLeaveNothingBehind() {
  Instance in;
  ERect r = in.Rect();
  HWND host = MakeHostWindow(60, 40, r.right, r.bottom);
  for (int i = 0; i < 100; i++) {
    if (in.Dispatch(effEditOpen, 0, 0, host) != 1) {
      CHECK(!"effEditOpen failed");
      break;
    }
    Pump(i % 10 == 0 ? 60 : 10);  // now and then long enough for frames
    in.Dispatch(effEditClose);
  }
  CHECK(in.EditorWindow(host) == nullptr);
  CHECK(!ClassRegistered(gModule));
  CHECK(in.Dispatch(effEditOpen, 0, 0, host) == 1);
  Picture p = Snapshot(in.effect, in.EditorWindow(host));
  CHECK(p.width == r.right && p.Colours(0, 0, p.width, p.height / 6) > 8);
  in.Dispatch(effEditClose);
  DestroyWindow(host);
}

void TwoEditorsAtOnce() {
  Instance a, b;
  ERect r = a.Rect();
  HWND hostA = MakeHostWindow(0, 0, r.right, r.bottom);
  HWND hostB = MakeHostWindow(300, 400, r.right, r.bottom);
  CHECK(a.Dispatch(effEditOpen, 0, 0, hostA) == 1);
  CHECK(b.Dispatch(effEditOpen, 0, 0, hostB) == 1);
  Pump(300);
  calls.clear();
  HWND editorB = b.EditorWindow(hostB);
  XDo("mousemove " + ScreenPoint(editorB, (int)(kBypassX * r.right), (int)(kBypassY * r.bottom)) + " sleep 0.15 click 1");
  CHECK(CountCalls(b.effect, audioMasterAutomate, 0) == 1);
  CHECK(CountCalls(a.effect, audioMasterAutomate, 0) == 0);
  b.Dispatch(effEditClose);
  // The first keeps working after the second closed.
  calls.clear();
  HWND editorA = a.EditorWindow(hostA);
  XDo("mousemove " + ScreenPoint(editorA, (int)(kBypassX * r.right), (int)(kBypassY * r.bottom)) + " sleep 0.15 click 1");
  CHECK(CountCalls(a.effect, audioMasterAutomate, 0) == 1);
  a.Dispatch(effEditClose);
  CHECK(!ClassRegistered(gModule));
  DestroyWindow(hostA);
  DestroyWindow(hostB);
}

void TheHostDestroysItsWindowFirst() {
  {
    Instance in;
    ERect r = in.Rect();
    HWND host = MakeHostWindow(60, 40, r.right, r.bottom);
    CHECK(in.Dispatch(effEditOpen, 0, 0, host) == 1);
    Pump(200);
    DestroyWindow(host);
    Pump(100);
    CHECK(in.Dispatch(effEditClose) == 1);
    // It opens again in a new window.
    HWND again = MakeHostWindow(60, 40, r.right, r.bottom);
    CHECK(in.Dispatch(effEditOpen, 0, 0, again) == 1);
    Pump(200);
    DestroyWindow(again);
    Pump(100);
  }  // effClose without effEditClose
  CHECK(!ClassRegistered(gModule));
}

}  // namespace

// Runs last: the DLL is unloaded while the host's loop goes on, with keys and
// clicks arriving; a hook or class left behind would crash here.
static void UnloadWhileMessagesGoOn() {
  {
    Instance in;
    ERect r = in.Rect();
    HWND host = MakeHostWindow(60, 40, r.right, r.bottom);
    in.Dispatch(effEditOpen, 0, 0, host);
    Pump(200);
    in.Dispatch(effEditClose);
    DestroyWindow(host);
  }
  HWND host = MakeHostWindow(60, 40, 400, 300);
  CHECK(FreeLibrary(gModule));
  gModule = nullptr;
  XDo("mousemove 100 100 click 1 key a key b");
  Pump(1000);
  CHECK(IsWindow(host));
  DestroyWindow(host);
}

// "Save Preset": the save dialog opens once the frame that saw the click has
// ended, a name typed into it becomes a preset file (with ".corvane" added),
// and the editor draws again afterwards.
const float kSavePresetX = 0.69f, kSavePresetY = 0.052f;

void APresetIsSavedThroughTheDialog() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "corvane-save-dialog\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string preset = folder + "chords.corvane";
  DeleteFileA(preset.c_str());
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  SetCurrentDirectoryA(folder.c_str());  // where a dialog without a starting folder begins

  Instance in;
  ERect r = in.Rect();
  const int width = r.right, height = r.bottom;
  HWND host = MakeHostWindow(60, 40, width, height);
  in.Dispatch(effEditOpen, 0, 0, host);
  HWND editor = in.EditorWindow(host);
  Pump(300, in.effect);
  // The dialog's own loop runs inside the editor's frame tick, so the whole
  // user's sequence goes to xdotool at once ("type" takes the rest of its
  // command line: the Return is a second xdotool command).
  XDo("mousemove " + ScreenPoint(editor, (int)(kSavePresetX * width), (int)(kSavePresetY * height)) +
          " sleep 0.15 click 1 sleep 1.5 type --delay 30 chords; xdotool sleep 0.3 key Return",
      in.effect);
  // The preset is written beside its name and renamed into place: once there, it is whole.
  PumpUntil(in.effect, [&] { return GetFileAttributesA(preset.c_str()) != INVALID_FILE_ATTRIBUTES; });
  FILE* file = fopen(preset.c_str(), "rb");
  unsigned char head[4] = {};
  long size = 0;
  if (file) {
    size_t got = fread(head, 1, 4, file);
    fseek(file, 0, SEEK_END);
    size = got == 4 ? ftell(file) : 0;
    fclose(file);
  }
  CHECK(file != nullptr);
  CHECK(head[0] == 0x0B && head[1] == 0xEF && head[2] == 0xFF && head[3] == 0x0D);
  CHECK(size >= 1471);
  CHECK(GetFileAttributesA((preset + ".tmp").c_str()) == INVALID_FILE_ATTRIBUTES);
  Picture after = Snapshot(in.effect, editor);
  CHECK(after.width == width && after.Colours(0, 0, after.width, after.height / 6) > 8);
  in.Dispatch(effEditClose);
  DestroyWindow(host);
  SetCurrentDirectoryA(previous);
  DeleteFileA(preset.c_str());
  RemoveDirectoryA(folder.c_str());
}

// The host closes the editor, and then the plug-in too, from a timer of its
// own while the plug-in's save dialog is up (its modal loop dispatches the
// timer); the user then cancels the dialog. The host lives on and its loop
// goes on; an editor only closed opens again and draws.
struct DialogInterruption {
  Instance* instance;
  bool closePlugin;
  HWND dialog;          // the save dialog, once the timer saw it
  DWORD seenAt;
  bool hostCalledIn;    // the editor and the plug-in were closed from the timer
  bool forcedCancel;    // the user's Escape never reached the dialog
} interruption;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (IsWindowVisible(window) && wcscmp(name, L"#32770") == 0) {
    *(HWND*)found = window;
    return FALSE;
  }
  return TRUE;
}

void InterruptTheDialog(HWND) {
  DialogInterruption& it = interruption;
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, (LPARAM)&dialog);
  if (!dialog) return;
  if (!it.dialog) {
    it.dialog = dialog;
    it.seenAt = GetTickCount();
    return;
  }
  if (!it.hostCalledIn && GetTickCount() - it.seenAt >= 300) {
    it.hostCalledIn = true;
    it.instance->Dispatch(effEditClose);
    if (it.closePlugin) it.instance->Close();
  }
  // A bound on the wait for the user's Escape, so the case cannot hang.
  if (GetTickCount() - it.seenAt >= 8000 && !it.forcedCancel) {
    it.forcedCancel = true;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }
}

void TheHostClosesThePluginDuringTheDialog() {
  for (bool closePlugin : {false, true}) {
    Instance in;
    ERect r = in.Rect();
    const int width = r.right, height = r.bottom;
    HWND host = MakeHostWindow(60, 40, width, height);
    in.Dispatch(effEditOpen, 0, 0, host);
    HWND editor = in.EditorWindow(host);
    Pump(300, in.effect);
    interruption = {&in, closePlugin, nullptr, 0, false, false};
    hostTimerAction = InterruptTheDialog;
    SetTimer(host, kHostTimer, 50, nullptr);
    // The dialog comes up inside the editor's frame tick, the timer closes
    // the editor (and the plug-in) 0.3 s later, Escape cancels the dialog.
    XDo("mousemove " + ScreenPoint(editor, (int)(kSavePresetX * width), (int)(kSavePresetY * height)) +
        " sleep 0.15 click 1 sleep 2.5 key Escape");
    Pump(500);
    KillTimer(host, kHostTimer);
    hostTimerAction = nullptr;
    CHECK(interruption.dialog != nullptr);
    CHECK(interruption.hostCalledIn);
    CHECK(!interruption.forcedCancel);
    CHECK(!interruption.dialog || !IsWindow(interruption.dialog));
    CHECK(in.EditorWindow(host) == nullptr);
    CHECK(!ClassRegistered(gModule));
    // The host's loop goes on, with input arriving in its window.
    XDo("mousemove " + ScreenPoint(host, width / 2, height / 2) + " sleep 0.1 click 1 key a");
    Pump(300);
    CHECK(IsWindow(host));
    if (!closePlugin) {
      CHECK(in.Dispatch(effEditOpen, 0, 0, host) == 1);
      editor = in.EditorWindow(host);
      Picture p = Snapshot(in.effect, editor);
      CHECK(p.width == width && p.Colours(0, 0, p.width, p.height / 6) > 8);
      in.Dispatch(effEditClose);
    }
    DestroyWindow(host);
  }
}

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 3) {
    printf("usage: editor_host_test CAPTURE_DLL BMP_PATH\n");
    return 2;
  }
  gDllPath = argv[1];
  gBmpPath = argv[2];
  SetEnvironmentVariableA("CORVANE_CAPTURE_BMP", gBmpPath);
  _putenv_s("CORVANE_CAPTURE_BMP", gBmpPath);
  WNDCLASSW plain = {};
  plain.lpfnWndProc = HostProc;
  plain.hInstance = GetModuleHandleW(nullptr);
  plain.lpszClassName = L"CorvaneEditorHost";
  plain.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&plain);
  gModule = LoadLibraryA(gDllPath);
  gEntry = gModule ? (PluginEntryProc)(void*)GetProcAddress(gModule, "VSTPluginMain") : nullptr;
  if (!gEntry) {
    printf("cannot load %s\n", gDllPath);
    return 2;
  }
  const CheckedCase cases[] = {
      {"TheEditorOpensAndDraws", TheEditorOpensAndDraws},
      {"AClickIsAnEditTheHostHears", AClickIsAnEditTheHostHears},
      {"TypingGoesToTheTextFieldNotToTheHost", TypingGoesToTheTextFieldNotToTheHost},
      {"TheKeyboardPlaysTheChordThroughTheHost", TheKeyboardPlaysTheChordThroughTheHost},
      {"TheWheelScrollsTheChordPicker", TheWheelScrollsTheChordPicker},
      {"TheGuiSizeMenuResizesTheWindows", TheGuiSizeMenuResizesTheWindows},
      {"RepeatedOpeningsLeaveNothingBehind", RepeatedOpeningsLeaveNothingBehind},
      {"TwoEditorsAtOnce", TwoEditorsAtOnce},
      {"TheHostDestroysItsWindowFirst", TheHostDestroysItsWindowFirst},
      {"APresetIsSavedThroughTheDialog", APresetIsSavedThroughTheDialog},
      {"TheHostClosesThePluginDuringTheDialog", TheHostClosesThePluginDuringTheDialog},
      {"UnloadWhileMessagesGoOn", UnloadWhileMessagesGoOn},
  };
  return RunCheckedCases(cases, argc > 3 ? argv[3] : nullptr);
}
