#pragma once
// Tooltips: a box of wrapped text next to the mouse once it has rested on a
// control for 300 ms, drawn into the overlay so it lies above everything.
#include "core/tooltip_timer.h"
#include "vexil/vexil_style.h"
#include "base/ut_vector.h"

// Call right after drawing the control. justMadeHot and hot are the control's
// hover state this frame; avoidRect (absolute) and placement are both null or
// both given (placement 0: move left of the rect, 1: move above it).
void DoTooltip(VexilStyle* style, unsigned id, TooltipTimer* timer, bool justMadeHot, bool hot, const char* text,
               TB::Rect* avoidRect, int* placement);

// The timer's reset state: nothing due.
void ResetTooltipTimer(TooltipTimer* timer);
