// Cost per MIDI event of a built chord plug-in, measured as a host sees it:
// one event per 256-frame block at 48 kHz, note-on and note-off alternating
// over the white keys 48..84. Drives Corvane through its VST2 entry and, when
// built with lilv, an LV2 chord plug-in for comparison.
//
//   corvane_event_cost run vst2 PLUGIN.so CASE BLOCKS   one run, for callgrind:
//   corvane_event_cost run lv2 URI CASE BLOCKS           only RunBlocks is measured
//   corvane_event_cost bench vst2:NAME=PLUGIN.so... lv2:NAME=URI... [benchmark flags]
//
// Cases: triad (the default chord), all49 (every interval, constrained),
// empty (a block without an event), worst (every interval unconstrained,
// the same note struck again and again: 49 note-offs and 49 note-ons each).
// For the LV2 plug-in: triad, its 12 notes, empty, and its 12 notes struck
// again and again.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "stand-ins/vst2/vst2_interface.h"

#ifdef CORVANE_BENCH_LV2
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>
#endif

// The macOS layer runs on GNUstep here, whose runtime keeps its class tables
// until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libobjc.so\nleak:libgnustep-base.so\nleak:libgnustep-gui.so\n";
}

namespace {

constexpr int BlockFrames = 256;
constexpr float SampleRate = 48000.0f;

enum class Case { Triad, All49, Empty, Worst };

bool ParseCase(const char* name, Case* out) {
  struct { const char* name; Case value; } names[] = {
      {"triad", Case::Triad}, {"all49", Case::All49}, {"empty", Case::Empty}, {"worst", Case::Worst}};
  for (auto& n : names)
    if (strcmp(name, n.name) == 0) return (*out = n.value), true;
  return false;
}

struct Event {
  unsigned char status, data1, data2;
};

// The event of block i (none for the empty case).
bool EventOf(Case c, long i, Event* e) {
  static const unsigned char whiteKeys[] = {48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67,
                                            69, 71, 72, 74, 76, 77, 79, 81, 83, 84};
  if (c == Case::Empty) return false;
  if (c == Case::Worst) return (*e = {0x90, 60, 100}), true;
  unsigned char key = whiteKeys[(i / 2) % sizeof whiteKeys];
  *e = (i % 2 == 0) ? Event{0x90, key, 100} : Event{0x80, key, 0};
  return true;
}

// One plug-in behind the two calls a host makes per block.
struct Driver {
  virtual ~Driver() {}
  virtual bool Configure(Case c) = 0;
  virtual void Block(const Event* e) = 0;  // e null: a block without an event
  long messagesOut = 0;                    // what the plug-in sent back
};

// --- VST2 ---------------------------------------------------------------------

long* vst2Messages = nullptr;

VstIntPtr VSTCALLBACK Vst2Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  if (opcode == audioMasterVersion) return 2400;
  if (opcode == audioMasterProcessEvents && ptr) {
    if (vst2Messages) *vst2Messages += ((VstEvents*)ptr)->numEvents;
    return 1;
  }
  return 0;
}

struct Vst2Driver : Driver {
  void* module = nullptr;
  AEffect* effect = nullptr;
  VstMidiEvent event{};
  VstEvents events{};

  bool Load(const char* path) {
    module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) return fprintf(stderr, "%s\n", dlerror()), false;
    typedef AEffect*(VSTCALLBACK * Entry)(audioMasterCallback);
    Entry entry = (Entry)dlsym(module, "VSTPluginMain");
    if (!entry) return fprintf(stderr, "no VSTPluginMain in %s\n", path), false;
    vst2Messages = &messagesOut;
    effect = entry(Vst2Host);
    if (!effect) return false;
    Dispatch(effOpen, 0, 0, nullptr, 0);
    Dispatch(effSetSampleRate, 0, 0, nullptr, SampleRate);
    Dispatch(effSetBlockSize, 0, BlockFrames, nullptr, 0);
    Dispatch(effMainsChanged, 0, 1, nullptr, 0);
    event.type = kVstMidiType;
    event.byteSize = sizeof event;
    events.numEvents = 1;
    events.events[0] = (VstEvent*)&event;
    return true;
  }
  ~Vst2Driver() override {
    if (effect) {
      Dispatch(effMainsChanged, 0, 0, nullptr, 0);
      Dispatch(effClose, 0, 0, nullptr, 0);
    }
    // The module stays loaded: its runtime does not expect to be unloaded.
  }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }

  // Every interval of channel 0 set, through the plug-in's own state chunk.
  bool SetAllIntervals() {
    void* data = nullptr;
    VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data, 0);
    if (size < 16 || !data) return false;
    std::vector<unsigned char> blob((unsigned char*)data, (unsigned char*)data + size);
    auto u32At = [&](size_t at) {
      unsigned v = 0;
      memcpy(&v, &blob[at], 4);
      return v;
    };
    bool found = false;
    size_t at = 16;
    for (unsigned i = 0, n = u32At(12); i < n && at + 20 <= blob.size(); i++) {
      unsigned type = u32At(at), dataSize = u32At(at + 16);
      if (type == 3 && dataSize >= 49) {
        memset(&blob[at + 20], 1, 49);
        found = true;
      }
      at += 20 + dataSize;
    }
    if (!found) return false;
    Dispatch(effSetChunk, 0, (VstIntPtr)blob.size(), blob.data(), 0);
    return true;
  }

  bool Configure(Case c) override {
    if (c == Case::All49 || c == Case::Worst) {
      if (!SetAllIntervals()) return false;
    }
    if (c == Case::Worst) effect->setParameter(effect, 7, 0.0f);  // channel 0's constrain off
    return true;
  }

  void Block(const Event* e) override {
    if (e) {
      event.midiData[0] = (char)e->status;
      event.midiData[1] = (char)e->data1;
      event.midiData[2] = (char)e->data2;
      Dispatch(effProcessEvents, 0, 0, &events, 0);
    }
    effect->processReplacing(effect, nullptr, nullptr, BlockFrames);
  }
};

// --- LV2 ----------------------------------------------------------------------

#ifdef CORVANE_BENCH_LV2
struct UridMap {
  std::vector<std::string> uris;
  static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
    UridMap* self = (UridMap*)handle;
    for (size_t i = 0; i < self->uris.size(); i++)
      if (self->uris[i] == uri) return (LV2_URID)(i + 1);
    self->uris.push_back(uri);
    return (LV2_URID)self->uris.size();
  }
};

struct Lv2Driver : Driver {
  LilvWorld* world = nullptr;
  LilvInstance* instance = nullptr;
  UridMap urids;
  LV2_URID_Map map{&urids, UridMap::Map};
  LV2_Feature mapFeature{LV2_URID__map, &map};
  const LV2_Feature* features[2] = {&mapFeature, nullptr};
  std::vector<float> controls;
  alignas(8) unsigned char in[4096];
  alignas(8) unsigned char out[65536];
  LV2_URID sequenceType = 0, midiType = 0, chunkType = 0;
  const LilvPlugin* plugin = nullptr;

  bool Load(const char* uri) {
    world = lilv_world_new();
    lilv_world_load_all(world);
    LilvNode* name = lilv_new_uri(world, uri);
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), name);
    lilv_node_free(name);
    if (!plugin) return fprintf(stderr, "no LV2 plug-in %s\n", uri), false;
    instance = lilv_plugin_instantiate(plugin, SampleRate, features);
    if (!instance) return false;
    sequenceType = UridMap::Map(&urids, LV2_ATOM__Sequence);
    midiType = UridMap::Map(&urids, LV2_MIDI__MidiEvent);
    chunkType = UridMap::Map(&urids, LV2_ATOM__Chunk);
    uint32_t ports = lilv_plugin_get_num_ports(plugin);
    controls.assign(ports, 0.0f);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    LilvNode* atomPort = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* inputPort = lilv_new_uri(world, LV2_CORE__InputPort);
    for (uint32_t p = 0; p < ports; p++) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
      if (lilv_port_is_a(plugin, port, atomPort))
        lilv_instance_connect_port(instance, p, lilv_port_is_a(plugin, port, inputPort) ? (void*)in : (void*)out);
      else {
        controls[p] = defaults[p] == defaults[p] ? defaults[p] : 0.0f;
        lilv_instance_connect_port(instance, p, &controls[p]);
      }
    }
    lilv_node_free(atomPort);
    lilv_node_free(inputPort);
    lilv_instance_activate(instance);
    return true;
  }
  ~Lv2Driver() override {
    if (instance) {
      lilv_instance_deactivate(instance);
      lilv_instance_free(instance);
    }
    if (world) lilv_world_free(world);
  }
  void SetControl(const char* symbol, float value) {
    LilvNode* s = lilv_new_string(world, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, s);
    lilv_node_free(s);
    if (port) controls[lilv_port_get_index(plugin, port)] = value;
  }
  bool Configure(Case c) override {
    // The chord's twelve possible notes: the triad, or all of them.
    static const char* notes[] = {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c11", "c13", "_8"};
    for (const char* n : notes) SetControl(n, (c == Case::All49 || c == Case::Worst) ? 1.0f : 0.0f);
    if (c == Case::Triad || c == Case::Empty)
      for (const char* n : {"c1", "c3", "c5"}) SetControl(n, 1.0f);
    return true;
  }
  void Block(const Event* e) override {
    LV2_Atom_Sequence* seq = (LV2_Atom_Sequence*)in;
    seq->atom.type = sequenceType;
    seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
    seq->body.unit = 0;
    seq->body.pad = 0;
    if (e) {
      LV2_Atom_Event* ev = (LV2_Atom_Event*)(seq + 1);
      ev->time.frames = 0;
      ev->body.type = midiType;
      ev->body.size = 3;
      unsigned char* bytes = (unsigned char*)(ev + 1);
      bytes[0] = e->status;
      bytes[1] = e->data1;
      bytes[2] = e->data2;
      seq->atom.size += lv2_atom_pad_size(sizeof(LV2_Atom_Event) + 3);
    }
    LV2_Atom_Sequence* o = (LV2_Atom_Sequence*)out;
    o->atom.type = chunkType;
    o->atom.size = sizeof out - sizeof(LV2_Atom);
    lilv_instance_run(instance, BlockFrames);
    LV2_ATOM_SEQUENCE_FOREACH(o, ev) messagesOut++;
  }
};
#endif

Driver* MakeDriver(const std::string& kind, const char* where) {
  if (kind == "vst2") {
    Vst2Driver* d = new Vst2Driver;
    if (d->Load(where)) return d;
    delete d;
    return nullptr;
  }
#ifdef CORVANE_BENCH_LV2
  if (kind == "lv2") {
    Lv2Driver* d = new Lv2Driver;
    if (d->Load(where)) return d;
    delete d;
    return nullptr;
  }
#endif
  fprintf(stderr, "plug-in kind %s not built in\n", kind.c_str());
  return nullptr;
}

// The region callgrind measures (--toggle-collect=RunBlocks*).
__attribute__((noinline)) void RunBlocks(Driver* d, Case c, long first, long count) {
  Event e;
  for (long i = first; i < first + count; i++) d->Block(EventOf(c, i, &e) ? &e : nullptr);
}

// Warms the plug-in up with one full round of the keys, so that what is
// measured is the steady state.
constexpr long WarmUpBlocks = 88;

int RunOnce(int argc, char** argv) {
  Case c;
  if (argc != 6 || !ParseCase(argv[4], &c)) {
    fprintf(stderr, "usage: %s run vst2|lv2 PLUGIN CASE BLOCKS\n", argv[0]);
    return 2;
  }
  long blocks = atol(argv[5]);
  Driver* d = MakeDriver(argv[2], argv[3]);
  if (!d || !d->Configure(c)) return fprintf(stderr, "could not set up the plug-in\n"), 1;
  Event e;
  for (long i = 0; i < WarmUpBlocks; i++) d->Block(EventOf(c, i, &e) ? &e : nullptr);
  long before = d->messagesOut;
  RunBlocks(d, c, WarmUpBlocks, blocks);
  printf("blocks %ld messages %ld\n", blocks, d->messagesOut - before);
  delete d;
  return 0;
}

void BenchCase(benchmark::State& state, std::string kind, std::string where, Case c) {
  Driver* d = MakeDriver(kind, where.c_str());
  if (!d || !d->Configure(c)) {
    state.SkipWithError("could not set up the plug-in");
    delete d;
    return;
  }
  RunBlocks(d, c, 0, WarmUpBlocks);
  long i = WarmUpBlocks, before = d->messagesOut;
  for (auto _ : state) {
    Event e;
    d->Block(EventOf(c, i, &e) ? &e : nullptr);
    i++;
  }
  // One iteration is one block with one event (the empty case: none), so the
  // time per iteration is the time per event.
  state.counters["out_per_event"] = (double)(d->messagesOut - before) / (double)(state.iterations() ? state.iterations() : 1);
  delete d;
}

int Bench(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 2; i < argc; i++) {
    std::string arg = argv[i];
    size_t colon = arg.find(':'), equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 || colon == std::string::npos || equals == std::string::npos) {
      rest.push_back(argv[i]);
      continue;
    }
    std::string kind = arg.substr(0, colon), name = arg.substr(colon + 1, equals - colon - 1),
                where = arg.substr(equals + 1);
    for (const char* caseName : {"triad", "all49", "empty", "worst"}) {
      Case c;
      ParseCase(caseName, &c);
      benchmark::RegisterBenchmark((name + "/" + caseName).c_str(), BenchCase, kind, where, c);
    }
  }
  int n = (int)rest.size();
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "run") == 0) return RunOnce(argc, argv);
  if (argc >= 2 && strcmp(argv[1], "bench") == 0) return Bench(argc, argv);
  fprintf(stderr, "usage: %s run|bench ...\n", argv[0]);
  return 2;
}
