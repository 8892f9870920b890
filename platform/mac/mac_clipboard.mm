// The clipboard bridge between the GUI framework and the system pasteboard.
#include "platform/mac/mac_os_layer.h"

#include <string.h>

#include "platform/mac/mac_clip.h"

extern "C" const char* PlatformToVexilGetClipboard(void*) {
  static char text[1024];
  std::string value;
  if (!clip::get_text(value)) return "";
  size_t n = value.size() < sizeof text - 1 ? value.size() : sizeof text - 1;
  memcpy(text, value.data(), n);
  text[n] = 0;
  return text;
}

extern "C" void PlatformToVexilSetClipboard(void*, const char* text) {
  if (text) clip::set_text(text);
}
