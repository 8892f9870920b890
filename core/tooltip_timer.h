#pragma once
// Timing of the editor's tooltips; one serves every control, since at most
// one control is hot at a time.
#include "base/ut_types.h"

struct TooltipTimer {
  f32 dueTime;      // seconds on the context's clock; kept in step with dueTimeMs
  i64 dueTimeMs;    // milliseconds on the context's clock when the tooltip is due
  f32 lastMouseX;   // mouse position seen by the previous call for a hot control
  f32 lastMouseY;
  bool waiting;     // the hover delay is running
  bool tooltipsOn;  // the user's option
};
