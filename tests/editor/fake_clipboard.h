#pragma once
// A recording stand-in for the platform's clipboard callbacks.
#include <string>

namespace FakeClipboard {
void Reset();
std::string Text();
void SetText(const std::string& text);
int SetCount();
}  // namespace FakeClipboard
