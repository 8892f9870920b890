#pragma once
// Behaviours: the logic of interactive items without drawing. Each takes a
// rect in display coordinates and an ID, runs the hot test, becomes active on
// a press, follows the mouse while active and reports the result; callers
// draw from the context's hot and active IDs.
#include "vexil/vexil_context.h"

namespace VexilButtonFlags {
enum : u32 {
  ClosesPopup = 0x1,     // the press may close popups; firing closes the current popup
  LeftButton = 0x2,
  DoubleClick = 0x4,
  RightButton = 0x8,
  MiddleButton = 0x10,
  FireOnRelease = 0x40,  // fires when released over the item
  NeedsCommand = 0x80,   // one held modifier of those required suffices
  NeedsShift = 0x100,
  NeedsAlt = 0x200,
  Disabled = 0x400,      // never hot, never fires
  WholeWindow = 0x800,   // hot anywhere in the window's hover rect
  AutoRepeat = 0x1000,   // while active, fires again every buttonRepeatRate seconds
};
}  // namespace VexilButtonFlags

namespace VexilSliderFlags {
enum : u32 {
  Relative = 0x1,            // the value follows the distance from where the drag began
  HoldAtLimit = 0x2,         // frame-by-frame movement, held at a limit until the mouse comes back
  Horizontal = 0x8,          // reads the horizontal mouse position
  CommandClickResets = 0x10, // a press with Command sets the default value
};
}  // namespace VexilSliderFlags

namespace Vexil {

constexpr f32 DefaultSliderSensitivity = 280.0f;

// The grab of sliders and text inputs: when the item is hot and the left
// button is held, it becomes the active item from the next frame. True on the grab.
bool ActivateOnLeftPress(VexilContext* ctx, TB::Rect rect, u32 id);

// True in the frame the button fires.
bool ButtonBehavior(VexilContext* ctx, TB::Rect rect, u32 id, u32 flags);
// Seconds between auto-repeat firings (0: every frame).
void SetButtonRepeatRate(VexilContext* ctx, f32 seconds);
// True while this item is the drag source; the first item to fire wins until
// the left button is up.
bool DragBehavior(VexilContext* ctx, TB::Rect rect, u32 id, i32 payloadKind, i32 payloadValue, u32 buttonFlags);

// Drags value within 0..1; true when it changed.
bool SliderBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32& value, f32 defaultValue, f32 sensitivity,
                    u32 flags);
bool SliderBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32& value, u32 flags);
bool SliderBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32& value, f32 defaultValue, u32 flags);

// The same over min..max (min and max must differ; equal bounds do nothing).
bool SliderRangeBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32 min, f32 max, f32& value, u32 flags);
bool SliderRangeBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32 min, f32 max, f32& value, f32 defaultValue,
                         u32 flags);
bool SliderRangeBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32 min, f32 max, f32& value, f32 defaultValue,
                         f32 sensitivity, u32 flags);
// An integer in min..max, always Relative with Command-click reset; flags is
// not used. Movements smaller than one step add up across frames.
bool SliderRangeBehavior(VexilContext* ctx, TB::Rect rect, u32 id, i32 min, i32 max, i32& value, i32 defaultValue,
                         f32 sensitivity, u32 flags);

}  // namespace Vexil
