// A VST2 DLL that loads Corvane32.dll and passes every call through, writing
// what a real host asked and what the plug-in answered to a log: the only way
// to see, from outside, what a closed host does with the plug-in (which
// queries it makes, which values it reads, what MIDI goes in and comes out).
// The AEffect stays the plug-in's own; only its entry pointers are swapped.
//   CORVANE_CALL_LOG     log file (a Windows path)
//   CORVANE_CALL_TARGET  the DLL to load (default: Corvane32.dll beside this one)
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "stand-ins/vst2/vst2_interface.h"

namespace {

// Null while no log is open. Log then returns at once and the calls still pass through.
FILE* logFile;
CRITICAL_SECTION logLock;
audioMasterCallback hostCallback;
// The plug-in's own entry points, saved before the effect is patched; the wrappers below forward
// to them.
AEffectDispatcherProc realDispatcher;
AEffectSetParameterProc realSetParameter;
AEffectGetParameterProc realGetParameter;
AEffectProcessProc realProcessReplacing;
LONG processCalls;

// Writes one line. The lock keeps the text and its line end together when the host calls from
// several threads. The null check comes before it because the lock is set up before logFile is
// opened.
void Log(const char* format, ...) {
  if (!logFile) return;
  EnterCriticalSection(&logLock);
  va_list args;
  va_start(args, format);
  vfprintf(logFile, format, args);
  va_end(args);
  fputc('\n', logFile);
  // Flushed per line so that the log is complete up to the last call if the host crashes.
  fflush(logFile);
  LeaveCriticalSection(&logLock);
}

// Writes the status byte in hex and the two data bytes in decimal, so a note-on for note 60 at
// velocity 100 reads "in 90/60/100". Events of other types are skipped.
void LogMidi(const char* direction, const VstEvents* events) {
  if (!events) return;
  for (VstInt32 i = 0; i < events->numEvents; ++i) {
    const VstEvent* e = events->events[i];
    if (!e || e->type != kVstMidiType) continue;
    const VstMidiEvent* m = (const VstMidiEvent*)e;
    // Without the casts a status such as 0x90 could be a negative char and print as ffffff90.
    Log("%s %02x/%d/%d", direction, (unsigned char)m->midiData[0], (unsigned char)m->midiData[1],
        (unsigned char)m->midiData[2]);
  }
}

BOOL CALLBACK LogChild(HWND child, LPARAM parent) {
  // Direct children only: the editor's own window, not what it holds.
  if (GetParent(child) != (HWND)parent) return TRUE;
  RECT r;
  GetClientRect(child, &r);
  char name[64] = "";
  GetClassNameA(child, name, sizeof name);
  Log("editor window %s %ldx%ld visible=%d", name, r.right - r.left, r.bottom - r.top, IsWindowVisible(child) ? 1 : 0);
  return TRUE;
}

void LogEditorWindows(HWND parent) {
  if (parent && IsWindow(parent)) EnumChildWindows(parent, LogChild, (LPARAM)parent);
}

bool IsTextQuery(VstInt32 opcode) {
  return opcode == effGetParamName || opcode == effGetParamLabel || opcode == effGetParamDisplay ||
         opcode == effGetEffectName || opcode == effGetVendorString || opcode == effGetProductString ||
         opcode == effGetProgramName || opcode == effGetProgramNameIndexed;
}

// Given to the plug-in in place of the host's callback. Outgoing MIDI is logged before it is
// forwarded; the other lines are written afterwards, because they include the host's answer.
VstIntPtr VSTCALLBACK LoggedHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
  if (opcode == audioMasterProcessEvents) LogMidi("out", (const VstEvents*)ptr);
  VstIntPtr result = hostCallback ? hostCallback(effect, opcode, index, value, ptr, opt) : 0;
  switch (opcode) {
    case audioMasterAutomate: Log("automate %d %g", index, opt); break;
    case audioMasterBeginEdit: Log("begin edit %d", index); break;
    case audioMasterEndEdit: Log("end edit %d", index); break;
    case audioMasterSizeWindow: Log("size window %dx%d -> %d", index, (int)value, (int)result); break;
    case audioMasterCanDo: Log("host can do %s -> %d", ptr ? (const char*)ptr : "", (int)result); break;
    // Asked every block or every frame: logging them would bury the rest.
    case audioMasterGetTime:
    case audioMasterIdle:
    case audioMasterProcessEvents:
    case audioMasterGetCurrentProcessLevel: break;
    default: Log("host %d index=%d value=%d -> %d", opcode, index, (int)value, (int)result); break;
  }
  return result;
}

// Stands in for the plug-in's dispatcher and returns its result unchanged. Most lines follow the
// real call, since results, texts and the editor's window exist only then.
VstIntPtr VSTCALLBACK LoggedDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                       float opt) {
  if (opcode == effProcessEvents) LogMidi("in", (const VstEvents*)ptr);
  // Logged ahead of the call, so the size is on record even if the plug-in never returns from it.
  if (opcode == effSetChunk) Log("set chunk %d bytes", (int)value);
  VstIntPtr result = realDispatcher(effect, opcode, index, value, ptr, opt);
  switch (opcode) {
    // Asked every block or every frame.
    case effProcessEvents:
    case effEditIdle:
    case effIdle:
    case effGetProgram: break;
    case effEditGetRect: {
      // ptr is the address of a rectangle pointer that the plug-in fills in, so it can be followed
      // only after the call.
      const ERect* r = ptr ? *(ERect**)ptr : nullptr;
      if (result && r) Log("edit get rect %dx%d", r->right - r->left, r->bottom - r->top);
      else Log("edit get rect -> %d", (int)result);
      break;
    }
    case effEditOpen:
      Log("edit open -> %d", (int)result);
      // ptr is the parent window the host supplied; the plug-in's window is looked for beneath it
      // once the open has returned.
      LogEditorWindows((HWND)ptr);
      break;
    case effGetChunk: Log("get chunk %d -> %d bytes", index, (int)result); break;
    case effSetChunk: Log("set chunk -> %d", (int)result); break;
    case effSetSampleRate: Log("sample rate %g -> %d", opt, (int)result); break;
    case effCanDo: Log("can do %s -> %d", ptr ? (const char*)ptr : "", (int)result); break;
    default:
      // For these opcodes ptr is a buffer the plug-in has just written its text to. For others it
      // may be anything, so only numbers are logged.
      if (IsTextQuery(opcode) && ptr) Log("dispatch %d index=%d -> %d \"%s\"", opcode, index, (int)result, (char*)ptr);
      else Log("dispatch %d index=%d value=%d -> %d", opcode, index, (int)value, (int)result);
      break;
  }
  return result;
}

void VSTCALLBACK LoggedSetParameter(AEffect* effect, VstInt32 index, float value) {
  // Written first, so that any automation the plug-in reports in response appears below its cause.
  Log("set parameter %d %g", index, value);
  realSetParameter(effect, index, value);
}

float VSTCALLBACK LoggedGetParameter(AEffect* effect, VstInt32 index) {
  float value = realGetParameter(effect, index);
  Log("get parameter %d -> %g", index, value);
  return value;
}

void VSTCALLBACK LoggedProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
  // The first block shows that audio has started and how long a block is; a line for each one
  // would flood the log. The increment is atomic, so two threads cannot both see 1.
  if (InterlockedIncrement(&processCalls) == 1) Log("process replacing %d frames", frames);
  realProcessReplacing(effect, inputs, outputs, frames);
}

HMODULE LoadTarget() {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("CORVANE_CALL_TARGET", path, sizeof path);
  // The call returns 0 when the variable is unset and the needed size when the buffer is too
  // small, so only a length inside the buffer means a usable path.
  if (n > 0 && n < sizeof path) return LoadLibraryA(path);
  HMODULE self = nullptr;
  // The address of this function identifies this DLL; a null module would give the host's program
  // instead. The reference count is left alone, so there is nothing to release.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     (LPCSTR)&LoadTarget, &self);
  n = GetModuleFileNameA(self, path, sizeof path);
  // A length equal to the buffer size means the path was cut off.
  if (n == 0 || n >= sizeof path) return nullptr;
  char* slash = strrchr(path, '\\');
  if (!slash) slash = strrchr(path, '/');
  const char name[] = "Corvane32.dll";
  size_t at = slash ? (size_t)(slash + 1 - path) : 0;
  // sizeof name counts the terminator, 14 bytes in all. For C:\vst\log.dll the name starts at 7,
  // so 21 bytes are needed and the result is C:\vst\Corvane32.dll.
  if (at + sizeof name > sizeof path) return nullptr;
  memcpy(path + at, name, sizeof name);
  return LoadLibraryA(path);
}

}  // namespace

extern "C" __declspec(dllexport) AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host) {
  if (!logFile) {
    InitializeCriticalSection(&logLock);
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("CORVANE_CALL_LOG", path, sizeof path);
    if (n > 0 && n < sizeof path) logFile = fopen(path, "ab");  // binary: lines end in \n alone
  }
  // Set before the plug-in's entry runs, because a plug-in may call its host from there and
  // LoggedHost forwards through this pointer.
  hostCallback = host;
  HMODULE target = LoadTarget();
  typedef AEffect*(VSTCALLBACK * Entry)(audioMasterCallback);
  Entry entry = target ? (Entry)(void*)GetProcAddress(target, "VSTPluginMain") : nullptr;
  AEffect* effect = entry ? entry(LoggedHost) : nullptr;
  Log("entry -> %s", effect ? "effect" : "none");
  if (!effect) return nullptr;
  Log("unique id %08x, %d parameters, %d programs, %d inputs, %d outputs, flags %x", (unsigned)effect->uniqueID,
      effect->numParams, effect->numPrograms, effect->numInputs, effect->numOutputs, effect->flags);
  // Saved before the swap below; in the other order the wrappers would call themselves.
  realDispatcher = effect->dispatcher;
  realSetParameter = effect->setParameter;
  realGetParameter = effect->getParameter;
  realProcessReplacing = effect->processReplacing;
  effect->dispatcher = LoggedDispatcher;
  effect->setParameter = LoggedSetParameter;
  effect->getParameter = LoggedGetParameter;
  // A missing entry stays null, so the host sees the same abilities as without the log.
  if (realProcessReplacing) effect->processReplacing = LoggedProcessReplacing;
  return effect;
}
