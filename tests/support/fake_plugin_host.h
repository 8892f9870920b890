#pragma once
// A recording stand-in for an adapter's Plugin_* functions, for tests: every
// call is recorded in order (safe from several threads) until Reset.
#include <functional>
#include <string>
#include <vector>

#include "core/plugin.h"

namespace FakeHost {

enum class CallKind {
  SendMidiMessages,
  SizeWindow,
  BeginParameterEdit,
  ParameterChanged,
  EndParameterEdit,
  GetHostVendorName,
  GetHostProductName,
  GetHostVersion,
};

struct Call {
  CallKind kind;
  Plugin* plugin;
  i32 index;        // parameter index (edits and changes)
  f32 normalised;   // ParameterChanged
  i32 width;        // SizeWindow
  i32 height;
  std::vector<MidiMessage> messages;  // SendMidiMessages: the batch as handed over
};

// Forgets every recorded call and restores the default answers.
void Reset();

std::vector<Call> Calls();
std::vector<Call> CallsOf(CallKind kind);
size_t CountOf(CallKind kind);
// Every MIDI message sent, all batches joined in order.
std::vector<MidiMessage> SentMidi();

// Answers the fake gives (defaults: true, 1, "FakeVendor", "FakeHost", 2400).
void SetSendResult(bool result);
void SetSizeWindowResult(i32 result);
// false: a size request leaves the window (the Platform size) as it is.
void SetSizeWindowApplies(bool applies);
void SetHostAnswers(const std::string& vendor, const std::string& product, i32 version);
// Run inside each Plugin_ParameterChanged after it is recorded, as a host
// that reacts to the report (asks for the state, reads a parameter); Reset
// removes it.
void SetParameterChangedHook(std::function<void(Plugin*, i32 index, f32 normalised)> hook);

}  // namespace FakeHost
