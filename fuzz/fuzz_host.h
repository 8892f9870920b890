#pragma once
// Shared by the fuzz targets: a checking host and a fresh instance per input.
#include <string.h>

#include <vector>

#include "core/corvane.h"

namespace FuzzHost {

extern long messagesSent;
// Every message the host was sent, in order, until a target takes them.
extern std::vector<MidiMessage> received;

// Aborts with the text when the condition fails.
void Check(bool condition, const char* what);

// Notes sounding per output channel, as the host sees them: a note-on for a
// note already sounding there, or a note-off for one that is not, is a fault.
inline bool sounding[16][128];
inline void Track(const MidiMessage& m) {
  u8 type = m.status & 0xF0, channel = m.status & 0x0F;
  if (type == 0x90) {
    Check(!sounding[channel][m.data1], "note-on for a note already sounding on its channel");
    sounding[channel][m.data1] = true;
  } else if (type == 0x80) {
    Check(sounding[channel][m.data1], "note-off for a note not sounding on its channel");
    sounding[channel][m.data1] = false;
  }
}
inline void ResetTracking() { memset(sounding, 0, sizeof sounding); }
inline bool AnySounding() {
  for (auto& channel : sounding)
    for (bool note : channel)
      if (note) return true;
  return false;
}

// A plug-in with a live instance, created and destroyed as an adapter does.
struct Instance {
  Plugin* plugin;
  Corvane* cv;
  Instance() {
    plugin = PluginCallback_Create();
    PluginCallback_MessageProc(plugin, 4);
    cv = plugin->instance;
  }
  ~Instance() {
    PluginCallback_MessageProc(plugin, 5);
    PluginCallback_Destroy(plugin);
  }
};

// Ends every input note and checks that nothing is left sounding.
inline void ReleaseAllAndCheck(Instance& instance) {
  for (int n = 0; n < 128; n++) {
    MidiMessage off{0, 0x80, (u8)n, 0};
    PluginCallback_ProcessMidi(instance.plugin, &off);
  }
  PluginCallback_ProcessBlock(instance.plugin);
  Check(!AnySounding(), "a note still sounds after every input note was released");
  for (const OutputNote& note : instance.cv->outputNotes) Check(!note.on, "an output note is still on");
}

}  // namespace FuzzHost
