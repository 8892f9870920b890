#pragma once
// The small part of a clipboard library the macOS layer uses: UTF-8 text in
// and out of the general pasteboard.
#include <string>

namespace clip {
bool get_text(std::string& value);
bool set_text(const std::string& value);
}  // namespace clip
