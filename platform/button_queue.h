#pragma once
// Mouse buttons as the editor's frames see them, shared by the platform
// layers. Every press and every release is shown to a frame of its own: a
// click shorter than a frame (a touchpad tap) stays down until a frame saw
// it, and a double click's second press that comes before any frame saw the
// first release waits for the frame that sees the button up. Without that a
// slow frame would see one long press and no double click.
#include "platform/platform.h"

struct ButtonQueue {
  u8 unseen[3];          // no frame has seen the button's state in the record yet
  u8 queued[3];          // changes after it (0..3), each shown to a frame of its own
  u8 doubleClickQueued;  // the queued press of the left button is a double click
};

// Whether the button is down now, whatever the frames have been shown of it.
inline bool ButtonQueueHeld(const ButtonQueue* q, const Platform* platform, i32 button) {
  return (platform->mouseButtons[button] ^ (q->queued[button] & 1)) != 0;
}

inline bool ButtonQueueAnyHeld(const ButtonQueue* q, const Platform* platform) {
  for (i32 b = 0; b < 3; b++)
    if (ButtonQueueHeld(q, platform, b)) return true;
  return false;
}

// A press (down) or release of the button; doubleClick for the second press
// of a double click.
inline void ButtonQueueChange(ButtonQueue* q, Platform* platform, i32 button, bool down, bool doubleClick) {
  platform->redrawRequested = 1;
  if (ButtonQueueHeld(q, platform, button) == down) return;
  if (q->queued[button] == 0 && !q->unseen[button]) {
    platform->mouseButtons[button] = down ? 1 : 0;
    q->unseen[button] = 1;
    if (doubleClick) platform->doubleClick = 1;
  } else if (q->queued[button] < 3) {
    q->queued[button]++;
    if (doubleClick) q->doubleClickQueued = 1;
  } else {
    // Changes faster than the frames: this one and the last queued one
    // cancel out (a press stays queued).
    q->queued[button]--;
    if (doubleClick) q->doubleClickQueued = 1;
  }
}

// After a frame (and after its per-frame input was cleared): what it saw was
// seen; the next queued change of each button is shown.
inline void ButtonQueueAfterFrame(ButtonQueue* q, Platform* platform) {
  for (i32 b = 0; b < 3; b++) {
    q->unseen[b] = 0;
    if (q->queued[b] == 0) continue;
    q->queued[b]--;
    platform->mouseButtons[b] = platform->mouseButtons[b] ? 0 : 1;
    q->unseen[b] = 1;
    if (b == 0 && platform->mouseButtons[0] && q->doubleClickQueued) {
      platform->doubleClick = 1;
      q->doubleClickQueued = 0;
    }
    platform->redrawRequested = 1;
  }
}

// Every button up at once, nothing queued (the window lost the mouse or the keyboard).
inline void ButtonQueueReleaseAll(ButtonQueue* q, Platform* platform) {
  for (i32 b = 0; b < 3; b++) {
    platform->mouseButtons[b] = 0;
    q->unseen[b] = q->queued[b] = 0;
  }
  q->doubleClickQueued = 0;
  platform->redrawRequested = 1;
}
