// A small VST2 host of the project's own. It loads a plug-in through its
// exported entry (dlopen natively, LoadLibrary on Windows), drives it as a
// host does, and checks what comes back. One source for both builds.
//
//   vst2_test_host PLUGIN            run every case, print "N passed, N failed"
//   vst2_test_host PLUGIN --play     play one note and print the chord that comes back
#include "stand-ins/vst2/vst2_interface.h"

#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#ifndef _WIN32
// The macOS layer runs on GNUstep here, whose Objective-C runtime keeps its
// class tables until the process ends; LeakSanitizer would report them.
extern "C" const char* __lsan_default_suppressions() {
  // Each line holds one pattern. LeakSanitizer drops a leak when a frame of its allocation stack
  // matches, so a leak whose stack stays outside these three libraries is still reported.
  return "leak:libobjc.so\nleak:libgnustep-base.so\nleak:libgnustep-gui.so\n";
}
#endif

// The entry takes the host's callback and returns the effect record. It may return null, which
// several cases test for before they use the record.
typedef AEffect*(VSTCALLBACK* PluginEntryProc)(audioMasterCallback host);

// ---------------------------------------------------------------------------
// Loading

struct LoadedPlugin {
  // Holds an HMODULE on Windows and a dlopen handle elsewhere. UnloadPlugin casts it back for the
  // matching call.
  void* module = nullptr;
  PluginEntryProc vstPluginMain = nullptr;
  PluginEntryProc main = nullptr;  // Windows' old entry name
};

// Opens the library and looks up its entries. Only a missing VSTPluginMain counts as a failure:
// MAIN is optional, and in the native build main stays null, which makes EntryFillsTheEffectRecord
// skip its second instance.
static bool LoadPlugin(const char* path, LoadedPlugin* out, std::string* error) {
#ifdef _WIN32
  HMODULE module = LoadLibraryA(path);
  if (!module) {
    *error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return false;
  }
  out->module = module;
  out->vstPluginMain = (PluginEntryProc)(void*)GetProcAddress(module, "VSTPluginMain");
  out->main = (PluginEntryProc)(void*)GetProcAddress(module, "MAIN");
#else
  // RTLD_NOW resolves the symbols at once, so an unresolved function fails here with a message and
  // not in the middle of a case. RTLD_LOCAL keeps the plug-in's symbols from serving libraries
  // loaded later.
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    *error = dlerror();
    return false;
  }
  out->module = module;
  out->vstPluginMain = (PluginEntryProc)dlsym(module, "VSTPluginMain");
#endif
  if (!out->vstPluginMain) {
    *error = "no VSTPluginMain export";
    return false;
  }
  return true;
}

// No Instance may be alive here, because the function pointers in its effect record lead into the
// library. The record is reset afterwards so that no entry pointer into unloaded code remains.
static void UnloadPlugin(LoadedPlugin* plugin) {
#ifdef _WIN32
  FreeLibrary((HMODULE)plugin->module);
#else
  dlclose(plugin->module);
#endif
  *plugin = LoadedPlugin();
}

// ---------------------------------------------------------------------------
// The host side: one recorder of everything the plug-in tells the host.

struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  // For audioMasterAutomate this is the normalised parameter value, and index is the parameter's
  // number.
  float opt;
};

// HostCallback fills this and the cases read it. It has no lock, so the case with an audio thread
// joins that thread before it looks at midiOut.
struct HostRecorder {
  std::vector<HostCall> calls;
  std::vector<VstMidiEvent> midiOut;  // every MIDI event received, in order
  int processEventsCalls = 0;
  bool badEventsBlock = false;        // a block whose layout a host could not trust
  // What HostCallback returns for a well-formed events block. Setting it to 0 plays a host that
  // refuses events, though they are still copied to midiOut.
  VstIntPtr processEventsAnswer = 1;

  // main calls this before each case, and cases call it again to forget what creating an instance
  // caused. It also puts the answer back to 1, so a case that wants a refusal must set it after
  // clearing.
  void Clear() {
    calls.clear();
    midiOut.clear();
    processEventsCalls = 0;
    badEventsBlock = false;
    processEventsAnswer = 1;
  }
  int Count(VstInt32 opcode) const {
    int n = 0;
    for (const HostCall& c : calls) n += c.opcode == opcode;
    return n;
  }
};

// One recorder serves all instances, since HostCallback does not look at which effect is calling.
// A case with two live instances has to clear it at the right moment to tell their calls apart.
static HostRecorder gHost;

static const char kHostVendor[] = "Corvane Test Rig";
static const char kHostProduct[] = "vst2_test_host";

// Records the call first and answers second, so opcodes that fall through to the default answer of
// 0 can be counted as well. It can run before the plug-in's entry has returned, so it must not
// rely on the effect pointer.
static VstIntPtr VSTCALLBACK HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt) {
  gHost.calls.push_back({opcode, index, value, opt});
  switch (opcode) {
    case audioMasterVersion:
      // VST writes its interface version 2.4 as 2400.
      return 2400;
    case audioMasterProcessEvents: {
      gHost.processEventsCalls++;
      const VstEvents* events = (const VstEvents*)ptr;
      if (!events || events->numEvents < 0) {
        gHost.badEventsBlock = true;
        return 0;
      }
      for (VstInt32 i = 0; i < events->numEvents; i++) {
        const VstEvent* e = events->events[i];
        // The type and size are checked before the cast because the copy below reads a whole
        // VstMidiEvent. A bad entry marks the block and is skipped, and the entries after it are
        // still collected.
        if (!e || e->type != kVstMidiType || e->byteSize != (VstInt32)sizeof(VstMidiEvent)) {
          gHost.badEventsBlock = true;
          continue;
        }
        // Stored by value: the plug-in's event memory need not outlive this call.
        gHost.midiOut.push_back(*(const VstMidiEvent*)e);
      }
      return gHost.processEventsAnswer;
    }
    case audioMasterGetVendorString:
      // The size of the array includes its terminating zero, so the plug-in receives a complete
      // string.
      if (ptr) memcpy(ptr, kHostVendor, sizeof kHostVendor);
      return 1;
    case audioMasterGetProductString:
      if (ptr) memcpy(ptr, kHostProduct, sizeof kHostProduct);
      return 1;
    case audioMasterGetVendorVersion:
      return 1234;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Checks

static int gChecksFailed;
// Set by main before it runs a case, because Fail prints it.
static const char* gCaseName;

// Counts and prints a failure but does not end the case. Code after a failed check still runs, so
// cases need their own test before they use a pointer that may be null. Messages longer than 511
// characters are cut.
static void Fail(const char* file, int line, const char* fmt, ...) {
  gChecksFailed++;
  char text[512];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  printf("  FAIL %s (%s:%d): %s\n", gCaseName, file, line, text);
}

// The do/while makes the macro a single statement that fits an unbraced if or for. The condition's
// text goes through "%s", so a percent sign in it is not taken for a format.
#define CHECK(cond) \
  do { if (!(cond)) Fail(__FILE__, __LINE__, "%s", #cond); } while (0)
// Each argument is evaluated once, so a Dispatch call inside it runs a single time. Widening both
// sides to long long lets a size_t be compared with an int without sign trouble.
#define CHECK_EQ(a, b)                                                                           \
  do {                                                                                           \
    long long va_ = (long long)(a), vb_ = (long long)(b);                                        \
    if (va_ != vb_) Fail(__FILE__, __LINE__, "%s == %s (%lld vs %lld)", #a, #b, va_, vb_);       \
  } while (0)
// Both sides become std::string, so neither may be a null pointer, and a char buffer must hold a
// zero byte, where the comparison stops.
#define CHECK_STR(a, b)                                                                          \
  do {                                                                                           \
    std::string sa_(a), sb_(b);                                                                  \
    if (sa_ != sb_) Fail(__FILE__, __LINE__, "%s == \"%s\" (got \"%s\")", #a, sb_.c_str(), sa_.c_str()); \
  } while (0)

// ---------------------------------------------------------------------------
// Driving one plug-in instance

static LoadedPlugin gPlugin;

// Owns one effect from the entry call to effClose. The effect is gone after effClose, so copying
// is forbidden: two owners would close it twice. An Instance must be destroyed before the library
// is unloaded.
struct Instance {
  AEffect* effect = nullptr;

  // With open false the instance stays as the entry returned it, for cases that test the state
  // before effOpen. The destructor sends effClose in both situations.
  explicit Instance(bool open = true) {
    effect = gPlugin.vstPluginMain(HostCallback);
    if (effect && open) Dispatch(effOpen);
  }
  ~Instance() {
    if (effect) Dispatch(effClose);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  float Get(VstInt32 index) { return effect->getParameter(effect, index); }
  void Set(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
  // The audio buffers are null because the plug-in declares no inputs and no outputs. The call
  // serves to make it hand over its pending MIDI.
  void Process(VstInt32 frames = 64) { effect->processReplacing(effect, nullptr, nullptr, frames); }

  std::vector<float> AllParameters() {
    std::vector<float> values;
    for (int i = 0; i < effect->numParams; i++) values.push_back(Get(i));
    return values;
  }
  // The plug-in lends a pointer to its own memory, so the bytes are copied and stay usable after
  // later calls. A size of zero or less, or a null pointer, gives an empty vector.
  std::vector<unsigned char> Chunk(VstInt32 index = 0) {
    void* data = nullptr;
    VstIntPtr size = Dispatch(effGetChunk, index, 0, &data);
    if (size <= 0 || !data) return {};
    return std::vector<unsigned char>((unsigned char*)data, (unsigned char*)data + size);
  }
  VstIntPtr SetChunk(const void* data, VstIntPtr size, VstInt32 index = 0) {
    return Dispatch(effSetChunk, index, size, (void*)data);
  }
  std::string ParamName(VstInt32 index) {
    // Zeroed first, so a refused call yields an empty string and not leftover stack bytes.
    char text[64] = {};
    Dispatch(effGetParamName, index, 0, text);
    return text;
  }
};

// Sends a block of MIDI events to the plug-in and runs one processing call;
// returns the MIDI the plug-in sent back during it.
struct MidiIn {
  // Unsigned, so that status bytes such as 0x90 and illegal data bytes above 127 can be written as
  // they are.
  unsigned char status, data1, data2;
  VstInt32 deltaFrames;
};

// Entries in extra go into the block ahead of the messages. The reply arrives through HostCallback
// while the two calls at the end run, and is returned as a copy. Only midiOut and the events-call
// counter are reset, so the call list and badEventsBlock go on accumulating over several Play
// calls.
static std::vector<VstMidiEvent> Play(Instance& in, const std::vector<MidiIn>& messages,
                                      std::vector<VstEvent*>* extra = nullptr) {
  // Sized in full before any address is taken. Growing the vector inside the loop could move the
  // events and leave the pointers collected so far dangling.
  std::vector<VstMidiEvent> events(messages.size());
  std::vector<VstEvent*> pointers;
  if (extra) pointers = *extra;
  for (size_t i = 0; i < messages.size(); i++) {
    VstMidiEvent& e = events[i];
    memset(&e, 0, sizeof e);
    e.type = kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = messages[i].deltaFrames;
    e.midiData[0] = (char)messages[i].status;
    e.midiData[1] = (char)messages[i].data1;
    e.midiData[2] = (char)messages[i].data2;
    pointers.push_back((VstEvent*)&e);
  }
  // A host allocates the block with room for all its pointers.
  std::vector<unsigned char> block(sizeof(VstEvents) + sizeof(VstEvent*) * (pointers.size() + 2));
  VstEvents* ev = (VstEvents*)block.data();
  ev->numEvents = (VstInt32)pointers.size();
  ev->reserved = 0;
  for (size_t i = 0; i < pointers.size(); i++) ev->events[i] = pointers[i];
  // Cleared before the events go in, not just before processing, so that anything sent back during
  // either call is part of the result.
  gHost.midiOut.clear();
  gHost.processEventsCalls = 0;
  in.Dispatch(effProcessEvents, 0, 0, ev);
  in.Process();
  return gHost.midiOut;
}

// Values that went through a real value and back may differ in the last bit.
static bool Near(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  // The test is written as not-less-or-equal so that a NaN on either side counts as a difference;
  // a plain greater-than would let it through.
  for (size_t i = 0; i < a.size(); i++)
    if (!(fabsf(a[i] - b[i]) <= 1e-6f)) return false;
  return true;
}

// midiData holds plain char, which may be signed. Without the cast, 0x90 would read as -112 and
// match no status constant.
static int Status(const VstMidiEvent& e) { return (unsigned char)e.midiData[0]; }
static int Data1(const VstMidiEvent& e) { return (unsigned char)e.midiData[1]; }
static int Data2(const VstMidiEvent& e) { return (unsigned char)e.midiData[2]; }

// Names octaves so that note 60 is C3: 60 % 12 is 0, giving C, and 60 / 12 - 2 is 3. Note 0
// becomes C-2. The note must not be negative, or it would index before the table.
static std::string NoteName(int note) {
  static const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return std::string(names[note % 12]) + std::to_string(note / 12 - 2);
}

// ---------------------------------------------------------------------------
// Cases

static void EntryFillsTheEffectRecord() {
  // Not opened on purpose: the record has to be complete as soon as the entry returns, since a
  // host may read it before sending effOpen.
  Instance in(false);
  AEffect* e = in.effect;
  CHECK(e != nullptr);
  if (!e) return;
  CHECK_EQ(e->magic, kEffectMagic);
  CHECK_EQ(e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
  // The same flags as a number: 0x1 + 0x10 + 0x20 + 0x100. The line above would still pass if a
  // constant in the shared header changed; this one would not.
  CHECK_EQ(e->flags, 0x131);
  CHECK_EQ(e->numParams, 23);
  CHECK_EQ(e->numPrograms, 1);
  CHECK_EQ(e->numInputs, 0);
  CHECK_EQ(e->numOutputs, 0);
  CHECK_EQ(e->uniqueID, 0x4372766E);
  CHECK_EQ(e->version, 1000);
  CHECK(e->object != nullptr);
  CHECK(e->dispatcher && e->setParameter && e->getParameter && e->processReplacing && e->process &&
        e->processDoubleReplacing);
  if (gPlugin.main) {
    // MAIN is the same entry under its old name: a second, independent instance.
    AEffect* other = gPlugin.main(HostCallback);
    CHECK(other != nullptr && other != e);
    if (other) {
      CHECK_EQ(other->uniqueID, 0x4372766E);
      // This effect has no Instance around it, so it must be closed by hand.
      other->dispatcher(other, effClose, 0, 0, nullptr, 0);
    }
  }
}

static void BeforeOpenNothingNeedsTheInstance() {
  Instance in(false);
  // Drops the calls made while the instance was created, so the check on events calls below starts
  // from nothing.
  gHost.Clear();
  char text[64] = "unchanged";
  CHECK_EQ(in.Dispatch(effGetParamDisplay, 0, 0, text), 0);
  CHECK_EQ(in.Dispatch(effGetParamName, 0, 0, text), 0);
  // One check covers both refused calls above: neither may have touched the buffer.
  CHECK_STR(text, "unchanged");
  void* data = nullptr;
  CHECK_EQ(in.Dispatch(effGetChunk, 0, 0, &data), 0);
  unsigned char blob[16] = {};
  CHECK_EQ(in.SetChunk(blob, sizeof blob), 0);
  CHECK(in.Get(0) == 0.0f);
  in.Set(0, 1.0f);
  // The value set before effOpen is not kept, and a read still gives 0.
  CHECK(in.Get(0) == 0.0f);
  std::vector<VstMidiEvent> out = Play(in, {{0x90, 60, 100, 0}});
  CHECK(out.empty());
  CHECK_EQ(gHost.processEventsCalls, 0);
  // The two older processing entries must also bear being called with null buffers before effOpen.
  in.effect->process(in.effect, nullptr, nullptr, 16);
  in.effect->processDoubleReplacing(in.effect, nullptr, nullptr, 16);
}

static void NamesAndNumbers() {
  Instance in;
  struct { VstInt32 opcode; const char* text; } strings[] = {
      {effGetEffectName, "Corvane"}, {effGetVendorString, "Tallowbrook"}, {effGetProductString, "Corvane"}};
  for (auto& s : strings) {
    char text[80];
    // The filler leaves no zero byte in the buffer, so the comparison succeeds only if the plug-in
    // writes its own terminator.
    memset(text, 0x55, sizeof text);
    CHECK_EQ(in.Dispatch(s.opcode, 0, 0, text), 1);
    CHECK_STR(text, s.text);
  }
  struct { VstInt32 opcode; VstIntPtr answer; } numbers[] = {
      {effGetVendorVersion, 1140}, {effGetVstVersion, 2400}, {effGetPlugCategory, kPlugCategSynth},
      {effGetTailSize, 1}, {effGetNumMidiInputChannels, 1}, {effGetNumMidiOutputChannels, 1},
      {effSetSampleRate, 1}, {effSetBlockSize, 1}, {effMainsChanged, 1}, {effSetBypass, 1},
      {effSetProcessPrecision, 1}};
  // All rows are sent with the same arguments. The 48000 means something only to effSetSampleRate,
  // and the value 0 makes effMainsChanged a switch-off.
  for (auto& n : numbers) CHECK_EQ(in.Dispatch(n.opcode, 0, 0, nullptr, 48000.0f), n.answer);
  // Opcodes this plug-in does not handle, out of range or negative.
  VstInt32 unknown[] = {80, 100, -1, INT32_MIN, effSetProgram, effGetProgram, effEditIdle, effIdle,
                        effString2Parameter, effVendorSpecific, effGetMidiKeyName, effStartProcess};
  char scratch[256] = {};
  for (VstInt32 op : unknown) CHECK_EQ(in.Dispatch(op, 0, 0, scratch), 0);
}

static void CanDoAnswers() {
  Instance in;
  // The queries must match whole and in the same case. "sendVstMidiEventX" would pass a prefix
  // comparison and "SENDVSTEVENTS" one that ignores case, so both are expected to give 0.
  struct { const char* query; VstIntPtr answer; } table[] = {
      {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"receiveVstMidiEvents", 1},
      {"sendVstEvents", 1},    {"sendVstMidiEvent", 1},    {"sendVstMidiEvents", 1},
      {"receiveVstTimeInfo", 1}, {"conformsToWindowRules", 1}, {"bypass", 1},
      {"sizeWindow", 0}, {"", 0}, {"sendVstMidiEventX", 0}, {"SENDVSTEVENTS", 0}, {"midiProgramNames", 0}};
  for (auto& row : table) {
    VstIntPtr got = in.Dispatch(effCanDo, 0, 0, (void*)row.query);
    // Calls Fail directly so that the message names the query; CHECK_EQ would print the same
    // expression for each row.
    if (got != row.answer) Fail(__FILE__, __LINE__, "canDo \"%s\" gave %ld", row.query, (long)got);
  }
  CHECK_EQ(in.Dispatch(effCanDo, 0, 0, nullptr), 0);
}

static void NullPointersAreRefused() {
  Instance in;
  VstInt32 needsPtr[] = {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                         effGetParamName, effEditGetRect, effGetChunk, effSetChunk, effProcessEvents,
                         effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties,
                         effGetEffectName, effGetVendorString, effGetProductString, effCanDo};
  for (VstInt32 op : needsPtr) {
    // The value 16 gives effSetChunk a plausible size, so the null pointer is what it has to
    // refuse, not an empty chunk.
    VstIntPtr got = in.Dispatch(op, 0, 16, nullptr);
    if (got != 0) Fail(__FILE__, __LINE__, "opcode %d with a null pointer gave %ld", op, (long)got);
  }
  // Both arrangement pointers null: nothing to write, still fine.
  CHECK_EQ(in.Dispatch(effGetSpeakerArrangement, 0, 0, nullptr), 1);
  CHECK_EQ(in.Dispatch(effSetSpeakerArrangement, 0, 0, nullptr), 1);
}

static void ParameterTexts() {
  Instance in;
  const char* expectedNames[3] = {"Bypass", "Chanl", "MidiCh"};
  for (VstInt32 i = 0; i < in.effect->numParams; i++) {
    // The host's buffer is filled with a marker: the plug-in may write a name
    // of at most 8 characters and its terminator, a display text of at most 8
    // bytes, and nothing beyond.
    unsigned char buffer[64];
    memset(buffer, 0xAB, sizeof buffer);
    CHECK_EQ(in.Dispatch(effGetParamName, i, 0, buffer), 1);
    // The bounded search stops at the buffer's end. A name without a terminator then either runs
    // to a length above 8, which fails, or shows up as a missing zero among the marker bytes.
    size_t len = strnlen((char*)buffer, sizeof buffer);
    if (len == 0 || len > 8) Fail(__FILE__, __LINE__, "parameter %d name length %d", i, (int)len);
    // Bytes 0 to 8 may hold eight characters and the terminator, so the marker must be intact from
    // byte 9. The display text below has one byte less, and its check starts at 8.
    for (size_t b = 9; b < sizeof buffer; b++)
      if (buffer[b] != 0xAB) { Fail(__FILE__, __LINE__, "parameter %d name wrote byte %d", i, (int)b); break; }
    if (i < 3) CHECK_STR((char*)buffer, expectedNames[i]);

    memset(buffer, 0xAB, sizeof buffer);
    CHECK_EQ(in.Dispatch(effGetParamDisplay, i, 0, buffer), 1);
    len = strnlen((char*)buffer, sizeof buffer);
    if (len == 0 || len > 7) Fail(__FILE__, __LINE__, "parameter %d display length %d", i, (int)len);
    for (size_t b = 8; b < sizeof buffer; b++)
      if (buffer[b] != 0xAB) { Fail(__FILE__, __LINE__, "parameter %d display wrote byte %d", i, (int)b); break; }

    memset(buffer, 0xAB, sizeof buffer);
    CHECK_EQ(in.Dispatch(effGetParamLabel, i, 0, buffer), 1);
    CHECK_EQ(buffer[0], 0);
    CHECK_EQ(in.Dispatch(effCanBeAutomated, i), 1);
  }
  CHECK_STR(in.ParamName(3), "Hm0KeyOn");
  CHECK_STR(in.ParamName(22), "Hm3CnOn");
  VstInt32 badIndices[] = {-1, 23, 1000, INT32_MIN, INT32_MAX};
  // Just below the first index, just past the last one (22), and the extremes, where index
  // arithmetic could overflow. Each refused call must leave the text alone.
  for (VstInt32 i : badIndices) {
    char text[64] = "unchanged";
    VstInt32 ops[] = {effGetParamName, effGetParamDisplay, effGetParamLabel, effCanBeAutomated};
    for (VstInt32 op : ops) {
      CHECK_EQ(in.Dispatch(op, i, 0, text), 0);
      CHECK_STR(text, "unchanged");
    }
  }
  // Display texts follow the value the host set.
  char text[64];
  in.Set(0, 1.0f);
  in.Dispatch(effGetParamDisplay, 0, 0, text);
  CHECK_STR(text, "On");
  // The normalised 1.0 stands for the top of a parameter's own range: 3 for parameter 1, and 16
  // for parameter 2 below.
  in.Set(1, 1.0f);
  in.Dispatch(effGetParamDisplay, 1, 0, text);
  CHECK_STR(text, "3");
  in.Set(2, 1.0f);
  in.Dispatch(effGetParamDisplay, 2, 0, text);
  CHECK_STR(text, "16");
}

static void ProgramNames() {
  Instance in;
  char text[64];
  memset(text, 0x55, sizeof text);
  CHECK_EQ(in.Dispatch(effGetProgramName, 0, 0, text), 1);
  CHECK_STR(text, "");
  const char* longName = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
  CHECK_EQ(in.Dispatch(effSetProgramName, 0, 0, (void*)longName), 1);
  CHECK_EQ(in.Dispatch(effGetProgramName, 0, 0, text), 1);
  // The 30 characters are cut to 23, a to w, which with the terminator fill 24 bytes.
  CHECK_STR(text, "abcdefghijklmnopqrstuvw");
  memset(text, 0x55, sizeof text);
  CHECK_EQ(in.Dispatch(effGetProgramNameIndexed, 0, 0, text), 1);
  CHECK_STR(text, "abcdefghijklmnopqrstuvw");
  // There is a single program, so index 0 is the only one with a name.
  for (VstInt32 bad : {1, -1, 2, INT32_MAX}) CHECK_EQ(in.Dispatch(effGetProgramNameIndexed, bad, 0, text), 0);
}

static void PinProperties() {
  Instance in;
  struct { VstInt32 index; VstIntPtr answer; const char* label; const char* shortLabel; VstInt32 flags; } table[] = {
      {0, 1, "Input1", "In1", kVstPinIsStereo}, {1, 1, "Input2", "In2", kVstPinIsActive},
      {2, 0, nullptr, nullptr, 0}, {-1, 0, nullptr, nullptr, 0}};
  for (VstInt32 op : {effGetInputProperties, effGetOutputProperties}) {
    for (auto& row : table) {
      VstPinProperties pin;
      memset(&pin, 0, sizeof pin);
      CHECK_EQ(in.Dispatch(op, row.index, 0, &pin), row.answer);
      // Rows without a label are the refused indices; there is no record to compare for them.
      if (!row.label) continue;
      CHECK_STR(pin.label, row.label);
      // shortLabel is a small fixed field, so the length is bounded by its size and no terminator
      // is assumed.
      CHECK_STR(std::string(pin.shortLabel, strnlen(pin.shortLabel, sizeof pin.shortLabel)), row.shortLabel);
      CHECK_EQ(pin.flags, row.flags);
      CHECK_EQ(pin.arrangementType, kSpeakerArrStereo);
    }
  }
}

static void SpeakerArrangements() {
  Instance in;
  VstSpeakerArrangement* input = nullptr;
  VstSpeakerArrangement* output = nullptr;
  // The two results travel by different routes: value carries the address of the input pointer and
  // ptr that of the output pointer. The plug-in fills both with addresses of records it owns.
  CHECK_EQ(in.Dispatch(effGetSpeakerArrangement, 0, (VstIntPtr)&input, &output), 1);
  CHECK(input && output);
  if (input && output) {
    CHECK_EQ(input->type, kSpeakerArrEmpty);
    CHECK_EQ(input->numChannels, 0);
    CHECK_EQ(output->type, kSpeakerArrEmpty);
  }
  VstSpeakerArrangement stereo, mono;
  memset(&stereo, 0, sizeof stereo);
  memset(&mono, 0, sizeof mono);
  stereo.type = kSpeakerArrStereo;
  stereo.numChannels = 2;
  mono.type = kSpeakerArrMono;
  mono.numChannels = 1;
  CHECK_EQ(in.Dispatch(effSetSpeakerArrangement, 0, (VstIntPtr)&stereo, &mono), 1);
  // Reset so that pointers left from the first query cannot satisfy the check if the second one
  // writes nothing.
  input = output = nullptr;
  in.Dispatch(effGetSpeakerArrangement, 0, (VstIntPtr)&input, &output);
  CHECK(input && output);
  if (input && output) {
    CHECK_EQ(input->type, kSpeakerArrStereo);
    CHECK_EQ(input->numChannels, 2);
    CHECK_EQ(output->type, kSpeakerArrMono);
    CHECK_EQ(output->numChannels, 1);
  }
  // Accepting a stereo and a mono arrangement must not change the declared channel counts.
  CHECK_EQ(in.effect->numInputs, 0);
  CHECK_EQ(in.effect->numOutputs, 0);
  // A host arrangement with a wild channel count must not be trusted for more than it holds.
  VstSpeakerArrangement wild;
  memset(&wild, 0, sizeof wild);
  wild.type = kSpeakerArrUserDefined;
  wild.numChannels = 1000000;
  CHECK_EQ(in.Dispatch(effSetSpeakerArrangement, 0, (VstIntPtr)&wild, nullptr), 1);
  // A negative count in the output record this time, with a null input: either side may be
  // missing.
  VstSpeakerArrangement negative = wild;
  negative.numChannels = -5;
  CHECK_EQ(in.Dispatch(effSetSpeakerArrangement, 0, 0, &negative), 1);
}

static void EditorRectangle() {
  Instance in;
  ERect* rect = nullptr;
  // The plug-in stores the address of its own rectangle in rect, so the host does not free it.
  CHECK_EQ(in.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  CHECK(rect != nullptr);
  if (rect) {
    CHECK_EQ(rect->top, 0);
    CHECK_EQ(rect->left, 0);
    CHECK_EQ(rect->bottom, 515);
    CHECK_EQ(rect->right, 800);
  }
  // Closing an editor that never opened reports success and changes nothing.
  CHECK_EQ(in.Dispatch(effEditClose), 1);
}

static void ParameterAutomation() {
  Instance in;
  // These fractions are exact in binary, so the read can be compared without a tolerance. The
  // value must come back as it was set, even from an on/off parameter: 0.5 reads 0.5 and is not
  // snapped to 0 or 1.
  const float goodValues[] = {0.0f, 1.0f, 0.5f, 0.25f};
  for (VstInt32 i = 0; i < in.effect->numParams; i++) {
    for (float v : goodValues) {
      in.Set(i, v);
      if (in.Get(i) != v) Fail(__FILE__, __LINE__, "parameter %d set %g read %g", i, v, in.Get(i));
    }
  }
  in.Set(0, 0.0f);
  // The loop above ended on 0.25, so parameter 0 is now 0 and the other 22 are 0.25. Bad values
  // have to be ignored, not clamped: clamping 1.5 would store 1.0 and show up as a difference.
  const std::vector<float> before = in.AllParameters();
  const float inf = std::numeric_limits<float>::infinity();
  const float wildValues[] = {1.5f, -0.1f, NAN, -NAN, inf, -inf, 1.0000001f, -0.0000001f,
                              std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min() * -1};
  for (VstInt32 i = 0; i < in.effect->numParams; i++)
    for (float v : wildValues) in.Set(i, v);
  // An exact comparison also catches a stored NaN, which is not equal even to itself.
  CHECK(in.AllParameters() == before);
  const VstInt32 wildIndices[] = {-1, 23, 24, 1000, INT32_MIN, INT32_MAX};
  for (VstInt32 i : wildIndices) {
    in.Set(i, 0.5f);
    CHECK(in.Get(i) == 0.0f);
  }
  CHECK(in.AllParameters() == before);
  // The host made these changes: it is not told about them.
  gHost.Clear();
  in.Set(5, 0.75f);
  CHECK_EQ(gHost.Count(audioMasterAutomate), 0);
}

static void NoteInChordOut() {
  Instance in;
  // Note-on 60 on channel 5, with a system-exclusive event and a null entry
  // in the same block: the chord comes back on output channel 1.
  char dump[4] = {(char)0xF0, 0x7E, 0x01, (char)0xF7};
  VstMidiSysexEvent sysex;
  memset(&sysex, 0, sizeof sysex);
  sysex.type = kVstSysExType;
  sysex.byteSize = sizeof sysex;
  sysex.dumpBytes = sizeof dump;
  sysex.sysexDump = dump;
  std::vector<VstEvent*> extra = {(VstEvent*)&sysex, nullptr};
  // Status 0x94 is a note-on on channel 5, since the low four bits count from 0. The answers carry
  // 0x90, channel 1, and keep the velocity 100 and the offset 17. The expected notes are the root,
  // root + 3 and root + 7.
  std::vector<VstMidiEvent> out = Play(in, {{0x94, 60, 100, 17}}, &extra);
  CHECK_EQ(out.size(), 3);
  CHECK_EQ(gHost.badEventsBlock, 0);
  const int chord[3] = {60, 63, 67};
  for (size_t i = 0; i < out.size() && i < 3; i++) {
    CHECK_EQ(out[i].type, kVstMidiType);
    CHECK_EQ(out[i].byteSize, 32);
    CHECK_EQ(out[i].deltaFrames, 17);
    CHECK_EQ(out[i].flags, 0);
    CHECK_EQ(Status(out[i]), 0x90);
    CHECK_EQ(Data1(out[i]), chord[i]);
    CHECK_EQ(Data2(out[i]), 100);
    CHECK_EQ(out[i].midiData[3], 0);
    // The bitwise or is 0 only when all four fields are 0, so one check covers them.
    CHECK_EQ(out[i].noteLength | out[i].noteOffset | out[i].detune | out[i].noteOffVelocity, 0);
  }
  // A processing call with nothing pending tells the host nothing.
  gHost.Clear();
  in.Process();
  CHECK_EQ(gHost.processEventsCalls, 0);
  // The release has its own velocity and offset, which shows that the note-offs take them from
  // this message and not from the note-on.
  out = Play(in, {{0x84, 60, 0x40, 3}});
  CHECK_EQ(out.size(), 3);
  for (size_t i = 0; i < out.size() && i < 3; i++) {
    CHECK_EQ(Status(out[i]), 0x80);
    CHECK_EQ(Data1(out[i]), chord[i]);
    CHECK_EQ(Data2(out[i]), 0x40);
    CHECK_EQ(out[i].deltaFrames, 3);
  }
}

static void KeyswitchTellsTheHost() {
  Instance in;
  gHost.Clear();
  // The keyswitch note is consumed: it changes parameter 1 and produces no sound.
  std::vector<VstMidiEvent> out = Play(in, {{0x90, 38, 100, 0}});  // channel 1's keyswitch
  CHECK(out.empty());
  CHECK_EQ(gHost.Count(audioMasterAutomate), 1);
  for (const HostCall& c : gHost.calls)
    if (c.opcode == audioMasterAutomate) {
      CHECK_EQ(c.index, 1);
      // Parameter 1 runs from 0 to 3, so channel 1 is 1/3 when normalised. The host is told this
      // value, and the read below has to agree with it.
      CHECK(fabsf(c.opt - 1.0f / 3.0f) < 1e-6f);
    }
  CHECK(fabsf(in.Get(1) - 1.0f / 3.0f) < 1e-6f);
}

static void BypassPassesEveryMessageInOneBlock() {
  // With the master bypass on, every note comes back unchanged: 128 notes and
  // 172 controller messages in one block reach the host in one call, in order.
  Instance in;
  in.Set(0, 1.0f);
  in.Set(3, 0.0f);  // keyswitches off, so that notes 36..41 sound too
  in.Set(8, 0.0f);
  in.Set(13, 0.0f);
  in.Set(18, 0.0f);
  const int controls = 172;
  // The second round repeats the same notes after their release, so a note still held from the
  // first would show.
  for (int round = 0; round < 2; round++) {
    std::vector<MidiIn> notes;
    // Each event's offset equals its place in the block, which lets the loop below check order and
    // timing with one index.
    for (int n = 0; n < 128; n++) notes.push_back({0x90, (unsigned char)n, 90, n});
    std::vector<MidiIn> block = notes;
    // The remainder keeps the data byte legal. For c = 130 it is 2 at offset 258, and the check
    // computes the same from i = 258: (258 - 128) % 128 = 2.
    for (int c = 0; c < controls; c++) block.push_back({0xB0, 1, (unsigned char)(c % 128), 128 + c});
    std::vector<VstMidiEvent> out = Play(in, block);
    CHECK_EQ(out.size(), 128 + controls);
    CHECK_EQ(gHost.processEventsCalls, 1);
    for (size_t i = 0; i < out.size(); i++) {
      bool note = i < 128;
      int status = note ? 0x90 : 0xB0, data1 = note ? (int)i : 1, data2 = note ? 90 : (int)(i - 128) % 128;
      if (Status(out[i]) != status || Data1(out[i]) != data1 || Data2(out[i]) != data2 ||
          out[i].deltaFrames != (int)i) {
        Fail(__FILE__, __LINE__, "event %d: %02x %d %d at %d", (int)i, Status(out[i]), Data1(out[i]),
             Data2(out[i]), out[i].deltaFrames);
        break;
      }
    }
    for (MidiIn& m : notes) m.status = 0x80;
    out = Play(in, notes);
    CHECK_EQ(out.size(), 128);
  }
}

static void MalformedMidiIsHarmless() {
  Instance in;
  // Stray data bytes as status, data bytes above 127, running-status leftovers,
  // system messages, note-offs for notes never played, negative offsets.
  std::vector<MidiIn> junk = {{0x00, 0, 0, 0},    {0x7F, 0xFF, 0xFF, 0}, {0x90, 0xFF, 0xFF, 0},
                              {0x80, 0xC8, 0x00, -5}, {0xF0, 0x7E, 0x00, 0}, {0xF7, 0, 0, 0},
                              {0xFF, 0xFF, 0xFF, 1 << 30}, {0x81, 61, 0, 0}, {0x90, 0x80, 0x80, 0}};
  // Only the system messages come out (data bytes kept within 0..127); no
  // malformed channel message may start a note that nothing would end.
  std::vector<VstMidiEvent> out = Play(in, junk);
  // Expected output in input order. The data bytes are masked with 0x7F, so the 0xFF pair of the
  // third system message comes back as 0x7F.
  const int passed[][3] = {{0xF0, 0x7E, 0x00}, {0xF7, 0, 0}, {0xFF, 0x7F, 0x7F}};
  CHECK_EQ(out.size(), 3);
  for (size_t i = 0; i < out.size() && i < 3; i++) {
    CHECK_EQ(Status(out[i]), passed[i][0]);
    CHECK_EQ(Data1(out[i]), passed[i][1]);
    CHECK_EQ(Data2(out[i]), passed[i][2]);
  }
  // A clean note afterwards still gives the chord (C minor on 72), and its note-off ends it.
  out = Play(in, {{0x90, 72, 100, 0}});
  int on = 0;
  // The mask drops the channel, so the count does not depend on the output channel.
  for (const VstMidiEvent& e : out) on += (Status(e) & 0xF0) == 0x90;
  CHECK_EQ(on, 3);
  out = Play(in, {{0x80, 72, 0, 0}});
  int off = 0;
  for (const VstMidiEvent& e : out) off += (Status(e) & 0xF0) == 0x80;
  CHECK_EQ(off, on);
  // A byte the message does not carry may hold anything (hosts leave garbage
  // after a program change or channel pressure): the message passes, masked;
  // a top bit in a byte it carries still drops it.
  struct {
    MidiIn in;
    int passed[3];  // status -1: dropped
  } unused[] = {
      {{0xC3, 5, 0xFF, 0}, {0xC0, 5, 0x7F}},  {{0xD7, 0x40, 0x90, 0}, {0xD0, 0x40, 0x10}},
      {{0xC0, 0x85, 0x00, 0}, {-1, 0, 0}},    {{0xD0, 0xFF, 0x00, 0}, {-1, 0, 0}},
      {{0xB0, 7, 0x80, 0}, {-1, 0, 0}},       {{0xE0, 0x80, 0x40, 0}, {-1, 0, 0}},
      {{0xB2, 7, 100, 0}, {0xB0, 7, 100}},
  };
  for (auto& c : unused) {
    // In the first row 0xC3 comes out as 0xC0, moved to output channel 1, and its unused 0xFF
    // becomes 0x7F. In the second the unused 0x90 becomes 0x10.
    out = Play(in, {c.in});
    if (c.passed[0] < 0) {
      CHECK_EQ(out.size(), 0);
      continue;
    }
    CHECK_EQ(out.size(), 1);
    if (out.size() != 1) continue;
    CHECK_EQ(Status(out[0]), c.passed[0]);
    CHECK_EQ(Data1(out[0]), c.passed[1]);
    CHECK_EQ(Data2(out[0]), c.passed[2]);
  }
  // Events blocks a careless host might send.
  VstEvents empty;
  memset(&empty, 0, sizeof empty);
  // Blocks with no events, a negative count or an unknown event type are all answered with 1: the
  // call is handled though there is nothing to take from it.
  CHECK_EQ(in.Dispatch(effProcessEvents, 0, 0, &empty), 1);
  empty.numEvents = -3;
  CHECK_EQ(in.Dispatch(effProcessEvents, 0, 0, &empty), 1);
  VstEvent odd;
  memset(&odd, 0, sizeof odd);
  odd.type = 99;
  empty.numEvents = 1;
  empty.events[0] = &odd;
  CHECK_EQ(in.Dispatch(effProcessEvents, 0, 0, &empty), 1);
}

static void ChunkRoundTrip() {
  Instance a;
  a.Set(1, 2.0f / 3.0f);
  a.Set(2, 0.4f);
  a.Set(9, 0.6f);
  char name[] = "Pads";
  a.Dispatch(effSetProgramName, 0, 0, name);
  std::vector<unsigned char> bank = a.Chunk(0);
  std::vector<unsigned char> program = a.Chunk(1);
  CHECK(bank.size() > 16);
  // Index 0 asks for the bank and index 1 for the program. With one program both must give the
  // same bytes, and other indices are refused.
  CHECK(bank == program);
  void* data = nullptr;
  CHECK_EQ(a.Dispatch(effGetChunk, 2, 0, &data), 0);
  CHECK_EQ(a.Dispatch(effGetChunk, -1, 0, &data), 0);

  Instance b;
  // Cleared after b is created, so the automation calls counted below come from its SetChunk
  // alone.
  gHost.Clear();
  CHECK_EQ(b.SetChunk(bank.data(), (VstIntPtr)bank.size()), 1);
  // Compared with a tolerance, because loading converts each value to its real range and back. The
  // chunk written again must still match byte for byte.
  CHECK(Near(b.AllParameters(), a.AllParameters()));
  CHECK(b.Chunk(0) == bank);
  // The loader tells the host of every parameter it sets: all 23, once each,
  // in table order, with the normalised value the host then reads.
  std::vector<HostCall> automated;
  for (const HostCall& c : gHost.calls)
    if (c.opcode == audioMasterAutomate) automated.push_back(c);
  CHECK_EQ(automated.size(), 23);
  for (size_t i = 0; i < automated.size() && i < 23; i++) {
    CHECK_EQ(automated[i].index, (VstInt32)i);
    CHECK(fabsf(automated[i].opt - b.Get((VstInt32)i)) <= 1e-6f);
  }
  CHECK_EQ(b.SetChunk(bank.data(), (VstIntPtr)bank.size(), 2), 0);

  // A restored instance plays the restored settings: output channel 7 now.
  std::vector<VstMidiEvent> out = Play(b, {{0x90, 60, 100, 0}});
  CHECK(!out.empty());
  // Parameter 2 was saved as 0.4, so the channel is 1 + 15 * 0.4 = 7. The status byte counts
  // channels from 0, so its low four bits are 6.
  for (const VstMidiEvent& e : out) CHECK_EQ(Status(e) & 0x0F, (int)(1 + 15 * 0.4f) - 1);
  Play(b, {{0x80, 60, 0, 0}});
}

static void HostileChunksChangeNothingOrLittle() {
  Instance good;
  good.Set(2, 0.6f);
  std::vector<unsigned char> blob = good.Chunk();
  CHECK(blob.size() > 16);
  if (blob.size() <= 16) return;

  Instance in;
  const std::vector<float> before = in.AllParameters();
  // A wrong magic number: accepted as a call, nothing applied.
  std::vector<unsigned char> wrongMagic = blob;
  // Flipping all eight bits guarantees that the first byte differs, whatever the magic is.
  wrongMagic[0] ^= 0xFF;
  CHECK_EQ(in.SetChunk(wrongMagic.data(), (VstIntPtr)wrongMagic.size()), 1);
  CHECK(in.AllParameters() == before);
  // Sizes smaller than any header, zero and negative.
  for (VstIntPtr size : {(VstIntPtr)0, (VstIntPtr)1, (VstIntPtr)3, (VstIntPtr)-1, (VstIntPtr)-100000}) {
    // The return value is not checked here, only that no parameter moved.
    in.SetChunk(blob.data(), size);
    CHECK(in.AllParameters() == before);
  }
  // Every prefix of a valid blob: read no further than given (ASan watches the copy's end).
  for (size_t cut = 0; cut < blob.size(); cut++) {
    // A separate copy of exactly cut bytes: read from the full blob, an overrun would land in
    // valid memory and go unnoticed.
    std::vector<unsigned char> prefix(blob.begin(), blob.begin() + cut);
    in.SetChunk(prefix.data(), (VstIntPtr)prefix.size());
  }
  // Header fields turned hostile one at a time: counts, element sizes, data sizes.
  const uint32_t wild[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFF0u, 1000000};
  // Starts after the four magic bytes, so the loader gets past its first check, and overwrites one
  // aligned 32-bit field at a time. The bound is 676 bytes or the end of the blob, whichever comes
  // first.
  for (size_t offset = 4; offset + 4 <= blob.size() && offset < 16 + 20 * 3 + 600; offset += 4) {
    for (uint32_t w : wild) {
      std::vector<unsigned char> bad = blob;
      memcpy(bad.data() + offset, &w, 4);
      in.SetChunk(bad.data(), (VstIntPtr)bad.size());
    }
  }
  // Random bytes after a correct magic number.
  uint32_t seed = 12345;
  // A fixed seed and wrapping unsigned arithmetic give the same noise in each run, so a failure
  // can be repeated. The top byte is used because the low bits of such a generator vary least.
  for (int round = 0; round < 200; round++) {
    std::vector<unsigned char> noise(blob.size());
    for (unsigned char& c : noise) {
      seed = seed * 1664525u + 1013904223u;
      c = (unsigned char)(seed >> 24);
    }
    memcpy(noise.data(), blob.data(), 4);
    in.SetChunk(noise.data(), (VstIntPtr)noise.size());
  }
  // Whatever was applied, each value a host reads stays normalised, and the instance still plays.
  for (float v : in.AllParameters()) CHECK(v >= 0.0f && v <= 1.0f);
  // Loads known settings again, so the note below does not depend on what the noise left behind.
  in.SetChunk(blob.data(), (VstIntPtr)blob.size());
  std::vector<VstMidiEvent> out = Play(in, {{0x90, 60, 100, 0}});
  CHECK(!out.empty());
}

static void HostQueriesAtCreation() {
  gHost.Clear();
  {
    Instance in;
    CHECK_EQ(gHost.Count(audioMasterGetVendorString), 1);
    CHECK_EQ(gHost.Count(audioMasterGetProductString), 1);
    CHECK_EQ(gHost.Count(audioMasterGetVendorVersion), 1);
    Play(in, {{0x90, 60, 100, 0}});
    Play(in, {{0x80, 60, 100, 0}});
  }
  // Play does not clear the call list, so this covers the first instance's whole life, its closing
  // included.
  CHECK_EQ(gHost.Count(audioMasterGetTime), 0);
  // A host that refuses the events still gets its calls, and the plug-in drops them.
  Instance in;
  gHost.Clear();
  // Must come after Clear, which sets the answer back to 1.
  gHost.processEventsAnswer = 0;
  std::vector<VstMidiEvent> out = Play(in, {{0x90, 60, 100, 0}});
  CHECK_EQ(out.size(), 3);
  gHost.processEventsAnswer = 1;
  out = Play(in, {{0x80, 60, 100, 0}});
  // Had the plug-in kept the three refused note-ons, they would arrive together with the three
  // note-offs and make six.
  CHECK_EQ(out.size(), 3);
}

static void OpenCloseCycles() {
  for (int i = 0; i < 100; i++) {
    AEffect* e = gPlugin.vstPluginMain(HostCallback);
    if (!e) { Fail(__FILE__, __LINE__, "cycle %d: no effect", i); return; }
    e->dispatcher(e, effOpen, 0, 0, nullptr, 0);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);
    // One cycle in ten also fetches a chunk, so closing is tried with and without chunk memory
    // lent to the host.
    if (i % 10 == 0) {
      void* data = nullptr;
      e->dispatcher(e, effGetChunk, 0, 0, &data, 0);
    }
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
  }
  // Closing without ever opening, as a scanning host may do.
  AEffect* e = gPlugin.vstPluginMain(HostCallback);
  CHECK(e != nullptr);
  if (e) {
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
  }
  // A second open on a live instance keeps that instance.
  Instance in;
  in.Set(2, 1.0f);
  in.Dispatch(effOpen);
  // A second effOpen that built a fresh instance would have lost the value set above.
  CHECK(in.Get(2) == 1.0f);
}

static void EventsAndProcessingOnTwoThreads() {
  // The host's MIDI thread delivers notes while its audio thread drains the
  // output: every note-on and every note-off must arrive exactly once.
  Instance in;
  const int pairs = 3000;
  std::atomic<bool> sending{true};
  std::vector<int> onCount(128), offCount(128);
  gHost.Clear();
  std::thread audio([&] {
    for (;;) {
      // The flag is read before processing, not after. When it reads false, one more Process still
      // follows, so events sent just before the flag changed are drained.
      bool more = sending.load();
      in.Process();
      if (!more) break;
    }
  });
  VstMidiEvent on, off;
  memset(&on, 0, sizeof on);
  on.type = kVstMidiType;
  on.byteSize = sizeof on;
  on.midiData[0] = (char)0x90;
  on.midiData[1] = 60;
  on.midiData[2] = 100;
  off = on;
  off.midiData[0] = (char)0x80;
  for (int i = 0; i < pairs; i++) {
    // The block lives for one round only, so the plug-in has to take what it needs before
    // effProcessEvents returns.
    VstEvents block;
    memset(&block, 0, sizeof block);
    block.numEvents = 1;
    block.events[0] = (VstEvent*)&on;
    in.Dispatch(effProcessEvents, 0, 0, &block);
    block.events[0] = (VstEvent*)&off;
    in.Dispatch(effProcessEvents, 0, 0, &block);
  }
  sending = false;
  // midiOut is filled from the audio thread, so it may be read only after this join.
  audio.join();
  in.Process();
  in.Process();
  for (const VstMidiEvent& e : gHost.midiOut) {
    if ((Status(e) & 0xF0) == 0x90) onCount[Data1(e)]++;
    if ((Status(e) & 0xF0) == 0x80) offCount[Data1(e)]++;
  }
  // Each of the 3000 pairs gives three note-ons and three note-offs, 18000 events in all.
  CHECK_EQ(gHost.midiOut.size(), 6 * pairs);
  for (int note : {60, 63, 67}) {
    CHECK_EQ(onCount[note], pairs);
    CHECK_EQ(offCount[note], pairs);
  }
  // In order: each note-on of the chord before its own note-off.
  int sounding[128] = {};
  bool ordered = true;
  for (const VstMidiEvent& e : gHost.midiOut) {
    int n = Data1(e);
    // The same note repeats, so its count must swing between 0 and 1. A -1 means a note-off
    // overtook its note-on, and a 2 means a second note-on came before the release.
    sounding[n] += (Status(e) & 0xF0) == 0x90 ? 1 : -1;
    if (sounding[n] < 0 || sounding[n] > 1) ordered = false;
  }
  CHECK(ordered);
}

static void EveryOpcodeWithScratchBuffers() {
  // Every opcode with odd indices, values and zeroed scratch records, as a
  // careless host may send them: nothing may crash or write past the records.
  Instance in;
  const VstInt32 indices[] = {-1, 0, 1, 2, 22, 23, 1000};
  const VstIntPtr values[] = {0, 1, 16, -1};
  for (VstInt32 opcode = -2; opcode <= 100; opcode++) {
    // Closing would end the instance in mid-loop, opening has its own case, and effEditOpen
    // expects a parent window, which a scratch buffer is not.
    if (opcode == effClose || opcode == effOpen || opcode == effEditOpen) continue;
    for (VstInt32 index : indices) {
      for (VstIntPtr value : values) {
        for (int withPtr = 0; withPtr < 2; withPtr++) {
          // Fresh for each call, so nothing written by one opcode reaches the next, and on the
          // heap, where ASan can see a write past the end.
          std::vector<unsigned char> scratch(4096, 0), valueRecord(4096, 0);
          VstIntPtr v = value;
          // Opcodes that take a record through value get one.
          if ((opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement) && value != 0)
            v = (VstIntPtr)valueRecord.data();
          // The value is the chunk's size here. Negative sizes are left to
          // HostileChunksChangeNothingOrLittle.
          if (opcode == effSetChunk && value < 0) v = 0;
          in.Dispatch(opcode, index, v, withPtr ? scratch.data() : nullptr, 0.5f);
        }
      }
    }
  }
  // Still alive and playing.
  std::vector<VstMidiEvent> out = Play(in, {{0x90, 60, 100, 0}});
  CHECK(!out.empty());
}

// Kept in a global because case functions take no arguments and UnloadAndLoadAgain needs the path.
static const char* gPluginPath;

static void UnloadAndLoadAgain() {
  // Hosts that scan in their own process unload a plug-in and load it again.
  for (int round = 0; round < 3; round++) {
    // No effect may be alive at this point. Earlier cases have closed theirs, and the Instance
    // below is destroyed at the end of each round, before the next unload.
    UnloadPlugin(&gPlugin);
    std::string error;
    if (!LoadPlugin(gPluginPath, &gPlugin, &error)) {
      Fail(__FILE__, __LINE__, "reload %d: %s", round, error.c_str());
      return;
    }
    Instance in;
    CHECK(in.effect != nullptr);
    if (!in.effect) return;
    std::vector<VstMidiEvent> out = Play(in, {{0x90, 60, 100, 0}});
    CHECK_EQ(out.size(), 3);
    out = Play(in, {{0x80, 60, 100, 0}});
    CHECK_EQ(out.size(), 3);
  }
}

struct Case {
  const char* name;
  void (*run)();
};

// Run in this order. UnloadAndLoadAgain should stay last: if a reload fails, gPlugin has no usable
// entry, and a case after it would call a null pointer.
static const Case kCases[] = {
    {"EntryFillsTheEffectRecord", EntryFillsTheEffectRecord},
    {"BeforeOpenNothingNeedsTheInstance", BeforeOpenNothingNeedsTheInstance},
    {"NamesAndNumbers", NamesAndNumbers},
    {"CanDoAnswers", CanDoAnswers},
    {"NullPointersAreRefused", NullPointersAreRefused},
    {"ParameterTexts", ParameterTexts},
    {"ProgramNames", ProgramNames},
    {"PinProperties", PinProperties},
    {"SpeakerArrangements", SpeakerArrangements},
    {"EditorRectangle", EditorRectangle},
    {"ParameterAutomation", ParameterAutomation},
    {"NoteInChordOut", NoteInChordOut},
    {"KeyswitchTellsTheHost", KeyswitchTellsTheHost},
    {"BypassPassesEveryMessageInOneBlock", BypassPassesEveryMessageInOneBlock},
    {"MalformedMidiIsHarmless", MalformedMidiIsHarmless},
    {"ChunkRoundTrip", ChunkRoundTrip},
    {"HostileChunksChangeNothingOrLittle", HostileChunksChangeNothingOrLittle},
    {"HostQueriesAtCreation", HostQueriesAtCreation},
    {"OpenCloseCycles", OpenCloseCycles},
    {"EventsAndProcessingOnTwoThreads", EventsAndProcessingOnTwoThreads},
    {"EveryOpcodeWithScratchBuffers", EveryOpcodeWithScratchBuffers},
    {"UnloadAndLoadAgain", UnloadAndLoadAgain},
};

// Plays one note through the plug-in and prints what comes back.
static int PlayOneNote(const char* path) {
  Instance in;
  // Checked before anything is sent, because Dispatch reads the effect without a test.
  if (!in.effect) { printf("no effect record\n"); return 1; }
  char vendor[80] = {}, product[80] = {};
  in.Dispatch(effGetVendorString, 0, 0, vendor);
  in.Dispatch(effGetProductString, 0, 0, product);
  printf("%s: %s %s, unique ID 0x%08X, %d parameters\n", path, vendor, product, (unsigned)in.effect->uniqueID,
         in.effect->numParams);
  std::vector<VstMidiEvent> out = Play(in, {{0x90, 60, 100, 0}});
  printf("  played C3 (note 60), the plug-in answered:");
  for (const VstMidiEvent& e : out)
    printf(" %s%s", (Status(e) & 0xF0) == 0x90 ? "" : "off:", NoteName(Data1(e)).c_str());
  printf("\n");
  out = Play(in, {{0x80, 60, 0, 0}});
  printf("  released it: %d note-offs\n", (int)out.size());
  // The exit code depends on the release: a plug-in that returns no note-offs makes the run fail.
  return out.empty() ? 1 : 0;
}

int main(int argc, char** argv) {
  // Unbuffered, so that the lines printed before a crash in the plug-in are not lost.
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 2) {
    fprintf(stderr, "usage: %s PLUGIN [--play | CASE]\n", argv[0]);
    return 2;
  }
  std::string error;
  gPluginPath = argv[1];
  // Exit code 2 means that no case ran, for a missing argument or a library that would not load.
  // Failed cases give 1.
  if (!LoadPlugin(argv[1], &gPlugin, &error)) {
    printf("cannot load %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  if (argc > 2 && strcmp(argv[2], "--play") == 0) return PlayOneNote(argv[1]);
  int passed = 0, failed = 0;
  for (const Case& c : kCases) {
    // A second argument other than --play picks one case by its exact name.
    if (argc > 2 && strcmp(argv[2], c.name) != 0) continue;
    gCaseName = c.name;
    gChecksFailed = 0;
    // Each case starts with an empty recorder and an accepting host, so what one case sets does
    // not reach the next.
    gHost.Clear();
    c.run();
    if (gChecksFailed) failed++; else passed++;
    printf("%s %s\n", gChecksFailed ? "FAILED" : "ok    ", c.name);
  }
  printf("%d passed, %d failed\n", passed, failed);
  // Passing nothing also counts as failure, so a mistyped case name, which matches no row and
  // leaves both counts at 0, does not look like success.
  return failed || passed == 0 ? 1 : 0;
}
