/*
 * Turns the mouse state of each frame into button firings, drags and slider values. An item that
 * is hot while its button is held is made active through SetActiveID, and later frames recognise
 * it by comparing activeItem.id with its ID. The range forms scale their value to 0..1, hand it to
 * the plain SliderBehavior and scale the result back. Sliders share one ctx->sliderDrag and
 * buttons share one repeat clock, which works because a single item is active at a time.
 */
#include "vexil/vexil_behaviour.h"

#include <math.h>

namespace {

// Tests buttons that are held, not the moment they go down. Any one flagged button is enough, and
// then any one of the required modifiers.
bool VexilPressCondition(VexilContext* ctx, u32 flags) {
  const VexilIO& io = ctx->io;
  bool input = ((flags & VexilButtonFlags::LeftButton) && io.mouseDown[0]) ||
               ((flags & VexilButtonFlags::RightButton) && io.mouseDown[1]) ||
               ((flags & VexilButtonFlags::MiddleButton) && io.mouseDown[2]) ||
               ((flags & VexilButtonFlags::DoubleClick) && io.mouseDoubleClicked);
  if (!input) return false;
  u32 needs = flags & (VexilButtonFlags::NeedsCommand | VexilButtonFlags::NeedsShift | VexilButtonFlags::NeedsAlt);
  if (!needs) return true;
  return ((needs & VexilButtonFlags::NeedsCommand) && io.keyCommand) ||
         ((needs & VexilButtonFlags::NeedsShift) && io.keyShift) ||
         ((needs & VexilButtonFlags::NeedsAlt) && io.keyAlt);
}

f32 VexilClamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

namespace Vexil {

bool ActivateOnLeftPress(VexilContext* ctx, TB::Rect rect, u32 id) {
  if (!SetHot(ctx, rect, id, false, false) || !ctx->io.mouseDown[0]) return false;
  SetActiveID(ctx, id, VexilActiveItemType::Widget, false);
  // Clears the due time that a repeating button may have left behind.
  ctx->buttonRepeatAtMs = 0;
  return true;
}

bool ButtonBehavior(VexilContext* ctx, TB::Rect rect, u32 id, u32 flags) {
  if (flags & VexilButtonFlags::Disabled) return false;
  bool fired = false;
  // Runs before the press below, so it sees only an item that was already active when this call
  // began.
  if ((flags & VexilButtonFlags::AutoRepeat) && ctx->activeItem.id == id)
    fired = AbsRedrawAtInterval(ctx, ctx->buttonRepeatAtMs, ctx->buttonRepeatRate);

  bool hot = SetHot(ctx, rect, id, false, (flags & VexilButtonFlags::WholeWindow) != 0);
  bool pressing = VexilPressCondition(ctx, flags);
  if (hot && pressing) {
    SetActiveID(ctx, id, VexilActiveItemType::Widget, (flags & VexilButtonFlags::ClosesPopup) != 0);
    // The press itself counts as the first firing, so the result of the next call is dropped. With
    // the due time left at 0, the check at the top would fire again in the next active frame.
    ctx->buttonRepeatAtMs = 0;
    // A due time of 0 fires at once: this starts the repeat clock from now.
    if (flags & VexilButtonFlags::AutoRepeat) AbsRedrawAtInterval(ctx, ctx->buttonRepeatAtMs, ctx->buttonRepeatRate);
    if (!(flags & VexilButtonFlags::FireOnRelease)) fired = true;
  }
  // Asks for the cursor rather than hot, so letting go outside the rect releases the item without
  // firing.
  if ((flags & VexilButtonFlags::FireOnRelease) && ContainsCursor(ctx, rect) && ctx->activeItem.id == id && !pressing)
    fired = true;
  if ((flags & VexilButtonFlags::ClosesPopup) && fired) CloseCurrentPopup(ctx);
  // Released wherever the mouse is, also when only a required modifier was let go.
  if (ctx->activeItem.id == id && !pressing) ReleaseActiveIDOnMouseUp(ctx, id);
  return fired;
}

void SetButtonRepeatRate(VexilContext* ctx, f32 seconds) { ctx->buttonRepeatRate = seconds; }

bool DragBehavior(VexilContext* ctx, TB::Rect rect, u32 id, i32 payloadKind, i32 payloadValue, u32 buttonFlags) {
  // While a drag is running, the button logic is skipped for every drag item, and the payload
  // stays as it was when the drag began.
  if (ctx->dragSourceId == 0 && ButtonBehavior(ctx, rect, id, buttonFlags)) {
    // Replaces the Widget type that ButtonBehavior has just set.
    SetActiveID(ctx, id, VexilActiveItemType::DragSource, true);
    ctx->dragSourceId = id;
    ctx->dragPayloadKind = payloadKind;
    ctx->dragPayloadValue = payloadValue;
  }
  return ctx->dragSourceId == id;
}

bool SliderBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32& value, f32 defaultValue, f32 sensitivity,
                    u32 flags) {
  VexilSliderDrag& s = ctx->sliderDrag;
  const VexilIO& io = ctx->io;
  f32 old = value;
  // Moving the mouse up or right makes pos smaller.
  f32 pos = (flags & VexilSliderFlags::Horizontal) ? io.displayWidth - io.mousePos.X : io.mousePos.Y;
  // The platform reports (-1, -1) while the mouse is outside the window:
  // that is no position to follow, so the value rests until it comes back.
  // A drag above or left of the window still follows.
  bool mouseOutside = MouseIsOutside(io.mousePos);

  bool grab = ActivateOnLeftPress(ctx, rect, id);
  // Read before the release, so the frame in which the button goes up still follows the mouse.
  bool wasActive = ctx->activeItem.id == id;
  if (wasActive && !io.mouseDown[0]) ReleaseActiveIDOnMouseUp(ctx, id);

  if (grab) {
    s.cursorStartPos = pos;
    s.cursorAtDragBoundry = 0.0f;
    // 0 stands for no previous position: the first following frame with HoldAtLimit only records
    // pos.
    s.prevCursorPos = 0.0f;
    s.dragRange = 1;
    s.valAtClick = value;
    if ((flags & VexilSliderFlags::CommandClickResets) && io.keyCommand) {
      value = defaultValue;
      // Without this, Relative would return to the value from before the reset in the next frame.
      s.valAtClick = defaultValue;
    }
  }

  if (wasActive) {
    ctx->cursorRequest = (flags & VexilSliderFlags::Horizontal) ? 2 : 1;
    if (mouseOutside) {
      // nothing to follow this frame
    } else if (flags & VexilSliderFlags::HoldAtLimit) {
      // Held at 0 until the mouse moves back past the point where it overran. prevCursorPos still
      // holds that point, so the frame after the crossing counts the whole way back from it.
      if (s.dragRange == 0) {
        if (s.cursorAtDragBoundry > pos) s.dragRange = 1;
      } else if (s.dragRange == 2) {
        if (pos > s.cursorAtDragBoundry) s.dragRange = 1;
      } else {
        // With sensitivity 280, moving up from 200 to 172 gives a delta of -0.1, so the value
        // rises from 0.5 to 0.6.
        f32 delta = s.prevCursorPos != 0.0f ? (pos - s.prevCursorPos) / sensitivity : 0.0f;
        value -= delta;
        if (value < 0.0f) {
          s.dragRange = 0;
          s.cursorAtDragBoundry = pos;
        } else if (value > 1.0f) {
          s.dragRange = 2;
          s.cursorAtDragBoundry = pos;
        }
        s.prevCursorPos = pos;
        value = VexilClamp01(value);
        if (!io.mouseDown[0]) s.prevCursorPos = 0.0f;
      }
    } else if (flags & VexilSliderFlags::Relative) {
      // Measured from the press, so rounding does not build up. With sensitivity 280 and a height
      // of 20, moving up by 10 adds 0.14 * 10 / 20 = 0.07. The height is the divisor for
      // horizontal sliders too.
      if (rect.h != 0.0f)
        value = VexilClamp01(s.valAtClick + (sensitivity / -2000.0f) * (pos - s.cursorStartPos) / rect.h);
    }
  }
  return value != old;
}

bool SliderBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32& value, u32 flags) {
  return SliderBehavior(ctx, rect, id, value, 0.0f, DefaultSliderSensitivity, flags);
}

bool SliderBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32& value, f32 defaultValue, u32 flags) {
  return SliderBehavior(ctx, rect, id, value, defaultValue, DefaultSliderSensitivity, flags);
}

bool SliderRangeBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32 min, f32 max, f32& value, f32 defaultValue,
                         f32 sensitivity, u32 flags) {
  f32 range = max - min;
  // Also catches NaN bounds and a difference that overflows. The item then gets no hot test
  // either.
  if (range == 0.0f || !isfinite(range)) return false;
  f32 t = (value - min) / range;
  f32 d = (defaultValue - min) / range;
  bool changed = SliderBehavior(ctx, rect, id, t, d, sensitivity, flags);
  // Written only on a change, so scaling there and back cannot disturb a value at rest.
  if (changed) value = range * t + min;
  return changed;
}

bool SliderRangeBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32 min, f32 max, f32& value, u32 flags) {
  return SliderRangeBehavior(ctx, rect, id, min, max, value, min, DefaultSliderSensitivity, flags);
}

bool SliderRangeBehavior(VexilContext* ctx, TB::Rect rect, u32 id, f32 min, f32 max, f32& value, f32 defaultValue,
                         u32 flags) {
  return SliderRangeBehavior(ctx, rect, id, min, max, value, defaultValue, DefaultSliderSensitivity, flags);
}

bool SliderRangeBehavior(VexilContext* ctx, TB::Rect rect, u32 id, i32 min, i32 max, i32& value, i32 defaultValue,
                         f32 sensitivity, u32 flags) {
  (void)flags;
  const u32 intFlags = VexilSliderFlags::Relative | VexilSliderFlags::CommandClickResets;
  if (min == max) return false;
  VexilSliderDrag& s = ctx->sliderDrag;
  // Converted before subtracting, since the integer difference of distant bounds could overflow.
  f32 range = (f32)max - (f32)min;
  f32 d = ((f32)defaultValue - (f32)min) / range;
  if (ctx->activeItem.id != id) {
    f32 t = ((f32)value - (f32)min) / range;
    // The grab works on a local t and leaves value alone; valAtClick carries the starting point
    // into the next frame.
    return SliderBehavior(ctx, rect, id, t, d, sensitivity, intFlags);
  }
  f32 c;
  // The cache belongs to this item only if it was active in the previous frame too; otherwise it
  // starts from value.
  if (ctx->activeIdPrev == id) {
    c = s.cache;
  } else {
    c = (f32)value;
    s.cache = c;
  }
  f32 t = (c - (f32)min) / range;
  bool changed = SliderBehavior(ctx, rect, id, t, d, sensitivity, intFlags);
  if (changed) {
    // Over 0..10 from 3, a rise of 0.07 caches 3.7 and yields 3; a total rise of 0.14 caches 4.4
    // and yields 4.
    c = (f32)min + range * t;
    s.cache = c;
  } else {
    c = s.cache;
  }
  // The cache is always within min..max here, so truncation stays in range.
  f32 lo = min < max ? (f32)min : (f32)max, hi = min < max ? (f32)max : (f32)min;
  // Written as a negation so that NaN also becomes lo.
  if (!(c >= lo)) c = lo;
  if (c > hi) c = hi;
  value = (i32)c;
  return changed;
}

}  // namespace Vexil
