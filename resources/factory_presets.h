#pragma once
// The two embedded factory presets, each a state blob padded with zeros to
// the array size (the blob itself is 1219 bytes long).
#include <string.h>

namespace binary_data {

constexpr int Default_corvaneSize = 1232;
constexpr int Empty_corvaneSize = 1232;

extern const unsigned char Default_corvane[Default_corvaneSize];
extern const unsigned char Empty_corvane[Empty_corvaneSize];

// The blob of a factory preset's name, compared exactly ("Default",
// "Empty"), with its array size in *size; null for any other name.
inline const unsigned char* FactoryPresetByName(const char* name, int* size) {
  if (!name) return nullptr;
  if (strcmp(name, "Default") == 0) {
    *size = Default_corvaneSize;
    return Default_corvane;
  }
  if (strcmp(name, "Empty") == 0) {
    *size = Empty_corvaneSize;
    return Empty_corvane;
  }
  return nullptr;
}

}  // namespace binary_data
