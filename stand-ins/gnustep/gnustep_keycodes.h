#pragma once
// GNUstep reports the X server's key codes in -[NSEvent keyCode], where Cocoa
// reports Apple's virtual key codes. This table turns the X key codes of a
// PC keyboard (evdev: X code = Linux key code + 8) into Apple's, so that the
// key map, which holds Apple's codes, sees the keys it names.
#include <stdint.h>

inline uint16_t GSShimAppleKeyCode(uint16_t xKeyCode) {
  static const struct {
    uint16_t x, apple;
  } table[] = {
      {38, 0},    {56, 11},  {54, 8},   {40, 2},   {26, 14},  {41, 3},   {42, 5},   {43, 4},   {31, 34},
      {44, 38},   {45, 40},  {46, 37},  {58, 46},  {57, 45},  {32, 31},  {33, 35},  {24, 12},  {27, 15},
      {39, 1},    {28, 17},  {30, 32},  {55, 9},   {25, 13},  {53, 7},   {29, 16},  {52, 6},   // A..Z
      {19, 29},   {10, 18},  {11, 19},  {12, 20},  {13, 21},  {14, 23},  {15, 22},  {16, 26},  {17, 28},
      {18, 25},   // 0..9
      {36, 36},   {23, 48},  {65, 49},  {22, 51},  {9, 53},   {119, 117}, {110, 115}, {115, 119},
      {112, 116}, {117, 121}, {113, 123}, {114, 124}, {116, 125}, {111, 126},  // Return .. Up
      {67, 122},  {68, 120}, {69, 99},  {70, 118}, {71, 96},  {72, 97},  {73, 98},  {74, 100}, {75, 101},
      {76, 109},  {95, 103}, {96, 111},  // F1..F12
      {20, 27},   {21, 24},  {34, 33},  {35, 30},  {51, 42},  {47, 41},  {48, 39},  {49, 50},  {59, 43},
      {60, 47},   {61, 44},  // punctuation
      {104, 76},  {118, 114},  // keypad Enter, Insert (Help)
  };
  for (const auto& entry : table) {
    if (entry.x == xKeyCode) return entry.apple;
  }
  // Keys without an Apple counterpart land above the key arrays and are not recorded.
  return 0xFFFF;
}
