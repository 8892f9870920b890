/*
 * Answers the open and save dialogs from one queue that a test fills beforehand. Both dialog
 * functions turn null strings into empty ones and hand a Call to Run, which records it, runs the
 * hook and takes the next answer. Everything lives in one static State without a lock, so threads
 * must not use it at once.
 */
#include "tests/support/fake_file_dialogs.h"

#include <deque>
#include <optional>

#include "editor/file_dialogs.h"

namespace FakeDialogs {
namespace {

struct State {
  std::deque<std::optional<std::string>> answers;
  std::vector<Call> calls;
  std::function<void()> hook;
  std::string answer;  // the buffer the dialog owns
};
State& Shared() {
  static State state;
  return state;
}

const char* Run(Call call) {
  State& state = Shared();
  state.calls.push_back(std::move(call));
  // The hook runs after the call is recorded and before an answer is taken, so it can inspect this
  // call and even queue its answer.
  if (state.hook) state.hook();
  if (state.answers.empty()) return nullptr;
  std::optional<std::string> next = state.answers.front();
  state.answers.pop_front();
  if (!next) return nullptr;
  // The copy outlives the popped entry. The returned pointer holds until another path is answered
  // or Reset runs.
  state.answer = *next;
  return state.answer.c_str();
}

std::vector<std::string> Patterns(int count, const char* const* patterns) {
  std::vector<std::string> list;
  for (int i = 0; i < count && patterns; i++) list.push_back(patterns[i] ? patterns[i] : "");
  return list;
}

}  // namespace

void Reset() { Shared() = State{}; }
void Answer(const std::string& path) { Shared().answers.push_back(path); }
void Cancel() { Shared().answers.push_back(std::nullopt); }
void SetHook(std::function<void()> hook) { Shared().hook = std::move(hook); }
std::vector<Call> Calls() { return Shared().calls; }

}  // namespace FakeDialogs

const char* OpenFileDialog(const char* title, const char* defaultPath, i32 patternCount, const char* const* patterns,
                           const char* description, bool allowMultiple) {
  return FakeDialogs::Run({false, title ? title : "", defaultPath ? defaultPath : "",
                           FakeDialogs::Patterns(patternCount, patterns), description ? description : "", allowMultiple});
}

const char* SaveFileDialog(const char* title, const char* defaultPath, i32 patternCount, const char* const* patterns,
                           const char* description) {
  return FakeDialogs::Run({true, title ? title : "", defaultPath ? defaultPath : "",
                           FakeDialogs::Patterns(patternCount, patterns), description ? description : "", false});
}
