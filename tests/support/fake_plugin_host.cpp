/*
 * Implements the Plugin_* calls that a plugin makes to its host: each goes through Record into one
 * shared list and then returns an answer the test can set. The query functions work on copies of
 * that list. One mutex guards the list, the answers and the hook; it is not recursive, so each
 * function lets go of it before calling another that takes it.
 */
#include "tests/support/fake_plugin_host.h"

#include <mutex>

namespace {

struct FakeHostState {
  std::mutex lock;
  std::vector<FakeHost::Call> calls;
  bool sendResult = true;
  i32 sizeWindowResult = 1;
  bool sizeWindowApplies = true;
  std::string vendor = "FakeVendor";
  std::string product = "FakeHost";
  i32 version = 2400;
  std::function<void(Plugin*, i32, f32)> parameterChangedHook;
};

FakeHostState& State() {
  static FakeHostState state;
  return state;
}

void Record(FakeHost::CallKind kind, Plugin* plugin, i32 index = 0, f32 normalised = 0, i32 width = 0,
            i32 height = 0, const MidiMessage* messages = nullptr, i32 count = 0) {
  FakeHost::Call call{kind, plugin, index, normalised, width, height, {}};
  // The messages are copied, so the caller's array need only live for the call. A null array or a
  // count of zero is recorded as an empty batch.
  if (messages && count > 0) call.messages.assign(messages, messages + count);
  std::lock_guard<std::mutex> guard(State().lock);
  State().calls.push_back(std::move(call));
}

}  // namespace

namespace FakeHost {

// These defaults repeat the initialisers of FakeHostState, so the two have to be changed together.
void Reset() {
  std::lock_guard<std::mutex> guard(State().lock);
  State().calls.clear();
  State().sendResult = true;
  State().sizeWindowResult = 1;
  State().sizeWindowApplies = true;
  State().vendor = "FakeVendor";
  State().product = "FakeHost";
  State().version = 2400;
  State().parameterChangedHook = nullptr;
}

std::vector<Call> Calls() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().calls;
}

std::vector<Call> CallsOf(CallKind kind) {
  std::vector<Call> result;
  // Calls returns a copy that lives for the whole loop, so the lock is not held while filtering
  // and calls arriving meanwhile are left out.
  for (Call& call : Calls())
    if (call.kind == kind) result.push_back(call);
  return result;
}

size_t CountOf(CallKind kind) { return CallsOf(kind).size(); }

std::vector<MidiMessage> SentMidi() {
  std::vector<MidiMessage> result;
  for (const Call& call : CallsOf(CallKind::SendMidiMessages))
    result.insert(result.end(), call.messages.begin(), call.messages.end());
  return result;
}

void SetSendResult(bool result) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().sendResult = result;
}

void SetSizeWindowResult(i32 result) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().sizeWindowResult = result;
}

void SetParameterChangedHook(std::function<void(Plugin*, i32, f32)> hook) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().parameterChangedHook = std::move(hook);
}

void SetSizeWindowApplies(bool applies) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().sizeWindowApplies = applies;
}

void SetHostAnswers(const std::string& vendor, const std::string& product, i32 version) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().vendor = vendor;
  State().product = product;
  State().version = version;
}

}  // namespace FakeHost

using FakeHost::CallKind;

extern "C" bool Plugin_SendMidiMessages(Plugin* plugin, const MidiMessage* messages, i32 count) {
  // The batch is recorded before the result is looked up, so SentMidi also includes batches
  // answered with false.
  Record(CallKind::SendMidiMessages, plugin, 0, 0, 0, 0, messages, count);
  std::lock_guard<std::mutex> guard(State().lock);
  return State().sendResult;
}

extern "C" i32 Plugin_SizeWindow(Plugin* plugin, i32 width, i32 height) {
  Record(CallKind::SizeWindow, plugin, 0, 0, width, height);
  bool applies;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    applies = State().sizeWindowApplies;
  }
  // The size is written only for a real plugin, though a null one is still recorded. The return
  // value is set separately: with applies off, the default answer is still 1.
  if (plugin && applies) {
    plugin->platform.width = width;
    plugin->platform.height = height;
  }
  std::lock_guard<std::mutex> guard(State().lock);
  return State().sizeWindowResult;
}

extern "C" void Plugin_BeginParameterEdit(Plugin* plugin, i32 index) {
  Record(CallKind::BeginParameterEdit, plugin, index);
}

extern "C" void Plugin_ParameterChanged(Plugin* plugin, i32 index, f32 normalised) {
  Record(CallKind::ParameterChanged, plugin, index, normalised);
  std::function<void(Plugin*, i32, f32)> hook;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    // The hook is copied and run without the lock, so it can query the fake or call back into the
    // plugin. The copy also keeps it alive if it is replaced while running.
    hook = State().parameterChangedHook;
  }
  if (hook) hook(plugin, index, normalised);
}

extern "C" void Plugin_EndParameterEdit(Plugin* plugin, i32 index) { Record(CallKind::EndParameterEdit, plugin, index); }

extern "C" const char* Plugin_GetHostVendorName(Plugin* plugin) {
  Record(CallKind::GetHostVendorName, plugin);
  std::lock_guard<std::mutex> guard(State().lock);
  // The pointer refers to the stored string and stays valid only until SetHostAnswers or Reset
  // assigns a new one.
  return State().vendor.c_str();
}

extern "C" const char* Plugin_GetHostProductName(Plugin* plugin) {
  Record(CallKind::GetHostProductName, plugin);
  std::lock_guard<std::mutex> guard(State().lock);
  return State().product.c_str();
}

extern "C" i32 Plugin_GetHostVersion(Plugin* plugin) {
  Record(CallKind::GetHostVersion, plugin);
  std::lock_guard<std::mutex> guard(State().lock);
  return State().version;
}
