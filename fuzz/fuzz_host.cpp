// The host side of the fuzz targets: Plugin_* functions that check what the
// core hands them (valid MIDI bytes, normalised values in 0..1) and abort on
// anything else, so that the fuzzer reports it.
#include "fuzz/fuzz_host.h"

#include <stdio.h>
#include <stdlib.h>

namespace FuzzHost {

long messagesSent = 0;
std::vector<MidiMessage> received;

[[noreturn]] static void Fail(const char* what) {
  fprintf(stderr, "fuzz host: %s\n", what);
  abort();
}

void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

}  // namespace FuzzHost

extern "C" {

bool Plugin_SendMidiMessages(Plugin*, const MidiMessage* messages, i32 count) {
  FuzzHost::Check(count > 0, "empty batch");
  for (i32 i = 0; i < count; i++) {
    const MidiMessage& m = messages[i];
    FuzzHost::Check(m.status >= 0x80, "output status is a data byte");
    FuzzHost::Check(m.data1 < 0x80 && m.data2 < 0x80, "output data byte out of range");
    FuzzHost::Track(m);
    FuzzHost::received.push_back(m);
  }
  FuzzHost::messagesSent += count;
  return true;
}

i32 Plugin_SizeWindow(Plugin*, i32, i32) { return 1; }
void Plugin_BeginParameterEdit(Plugin*, i32) {}
void Plugin_ParameterChanged(Plugin*, i32 index, f32 normalised) {
  FuzzHost::Check(index >= 0 && index < 23, "parameter index out of range");
  FuzzHost::Check(normalised >= 0.0f && normalised <= 1.0f, "normalised value outside 0..1");
}
void Plugin_EndParameterEdit(Plugin*, i32) {}
const char* Plugin_GetHostVendorName(Plugin*) { return "FuzzVendor"; }
const char* Plugin_GetHostProductName(Plugin*) { return "FuzzHost"; }
i32 Plugin_GetHostVersion(Plugin*) { return 1; }

}  // extern "C"
