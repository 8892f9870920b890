// Cost of one note through the engine: a note-on and its note-off, each
// followed by the block that hands the output to the host, for the default
// triad and for a channel with all 49 intervals constrained to a scale.
#include <benchmark/benchmark.h>

#include "core/corvane.h"
#include "tests/engine/quiet_host.h"

extern "C" {
// A host that takes the output and does nothing else, so that only the
// engine is measured.
bool Plugin_SendMidiMessages(Plugin*, const MidiMessage* messages, i32 count) {
  benchmark::DoNotOptimize(messages);
  benchmark::DoNotOptimize(count);
  return true;
}
}

namespace {

struct BenchInstance {
  Plugin* plugin;
  BenchInstance() {
    plugin = PluginCallback_Create();
    PluginCallback_MessageProc(plugin, PluginMessage_CreateInstance);
  }
  ~BenchInstance() {
    PluginCallback_MessageProc(plugin, PluginMessage_DestroyInstance);
    PluginCallback_Destroy(plugin);
  }
};

void NotePair(benchmark::State& state, Plugin* plugin) {
  MidiMessage on{0, 0x90, 60, 100}, off{0, 0x80, 60, 0};
  for (auto _ : state) {
    PluginCallback_ProcessMidi(plugin, &on);
    PluginCallback_ProcessBlock(plugin);
    PluginCallback_ProcessMidi(plugin, &off);
    PluginCallback_ProcessBlock(plugin);
  }
  // Two input events per iteration: the report's items are events.
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["ns_per_event"] =
      benchmark::Counter((double)state.iterations() * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DefaultTriad(benchmark::State& state) {
  BenchInstance instance;
  NotePair(state, instance.plugin);
}
BENCHMARK(BM_DefaultTriad);

void BM_All49IntervalsConstrained(benchmark::State& state) {
  BenchInstance instance;
  Corvane* cv = instance.plugin->instance;
  for (bool& flag : cv->channels[0].intervals) flag = true;  // channel 0 constrains to C minor
  NotePair(state, instance.plugin);
}
BENCHMARK(BM_All49IntervalsConstrained);

}  // namespace

BENCHMARK_MAIN();
