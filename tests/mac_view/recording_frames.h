#pragma once
// A test-only editor frame entry: records every frame the platform layer
// renders (with the input it was given) and every window message, and clears
// the view to a known colour, so that the view can be tested without the
// editor. Never linked into a deliverable.
#include <vector>

#include "platform/platform.h"

namespace RecordingFrames {

struct Frame {
  u64 hostTime;  // PlatformPrecisionTimeCounter() when the frame began
  i32 width, height;
  i32 mouseX, mouseY;
  i32 mouseButtons[3];
  i32 doubleClick;
  f32 mouseWheel;
  i32 keyCommand, keyShift, keyAlt;
  i32 typedChars[PlatformTypedCharCount];
  f32 frameDelta;
  bool guiNeedsInit;  // the first frame after an opening
  u8 farCorner[3];    // the drawable's pixel at (width - 1, height - 1) after the clear
};

std::vector<Frame>& Frames();
std::vector<i32>& Messages();
// While set, every frame asks for the next one.
void SetRedrawEachFrame(bool on);
// The colour the next frames clear the view to.
void SetClearColour(float r, float g, float b);
// Called inside the next frames (a modal loop in which the host acts, say); null for none.
void SetDuringFrame(void (*action)(Platform*));
// Called with every window message before it is recorded; null for none.
void SetOnMessage(void (*action)(Platform*, i32 message));
void Reset();

}  // namespace RecordingFrames
