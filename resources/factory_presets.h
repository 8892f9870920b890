#pragma once
// The two embedded factory presets, each a state blob padded with zeros to
// the array size (the blob itself is 1219 bytes long).
namespace binary_data {

constexpr int Default_corvaneSize = 1232;
constexpr int Empty_corvaneSize = 1232;

extern const unsigned char Default_corvane[Default_corvaneSize];
extern const unsigned char Empty_corvane[Empty_corvaneSize];

}  // namespace binary_data
