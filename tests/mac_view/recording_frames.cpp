/*
 * Stands in for the editor behind the platform layer's callbacks, logging what it is handed
 * instead of drawing an interface. Each rendered frame copies the platform's input, clears the
 * view, reads one pixel back and joins the frame list; messages join their own list. Both lists,
 * the colour and the hooks are globals that outlive a view, so Reset() has to run between
 * independent checks.
 */
#include "tests/mac_view/recording_frames.h"

#include <GL/gl.h>

#include "core/corvane.h"

namespace RecordingFrames {
namespace {
std::vector<Frame> frames;
std::vector<i32> messages;
bool redrawEachFrame;
// Reset() repeats these values; keep both in step. With 8 bits per channel they read back as 51,
// 102, 153.
float colour[3] = {0.2f, 0.4f, 0.6f};
void (*duringFrame)(Platform*);
void (*onMessage)(Platform*, i32);
}  // namespace

// The live list: a later frame may reallocate it, invalidating references to its elements.
std::vector<Frame>& Frames() { return frames; }
std::vector<i32>& Messages() { return messages; }
void SetRedrawEachFrame(bool on) { redrawEachFrame = on; }
void SetClearColour(float r, float g, float b) {
  colour[0] = r;
  colour[1] = g;
  colour[2] = b;
}
void SetDuringFrame(void (*action)(Platform*)) { duringFrame = action; }
void SetOnMessage(void (*action)(Platform*, i32)) { onMessage = action; }
void Reset() {
  duringFrame = nullptr;
  onMessage = nullptr;
  frames.clear();
  messages.clear();
  redrawEachFrame = false;
  SetClearColour(0.2f, 0.4f, 0.6f);
}

}  // namespace RecordingFrames

using namespace RecordingFrames;

extern "C" void PlatformCallback_RenderFrame(Platform* platform) {
  Corvane* instance = platform->owner ? platform->owner->instance : nullptr;
  Frame f = {};
  f.hostTime = PlatformPrecisionTimeCounter();
  f.width = platform->width;
  f.height = platform->height;
  f.mouseX = platform->mouseX;
  f.mouseY = platform->mouseY;
  for (int i = 0; i < 3; i++) f.mouseButtons[i] = platform->mouseButtons[i];
  f.doubleClick = platform->doubleClick;
  f.mouseWheel = platform->mouseWheel;
  f.keyCommand = platform->keyCommand;
  f.keyShift = platform->keyShift;
  f.keyAlt = platform->keyAlt;
  for (int i = 0; i < PlatformTypedCharCount; i++) f.typedChars[i] = platform->typedChars[i];
  f.frameDelta = platform->frameDelta;
  if (instance) {
    f.guiNeedsInit = instance->guiNeedsInit;
    // Consumed here, so later frames record false until it is set again.
    instance->guiNeedsInit = false;
  }
  glViewport(0, 0, platform->width, platform->height);
  glClearColor(colour[0], colour[1], colour[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // GL counts rows from the bottom, so this is the top right pixel.
  glReadPixels(platform->width - 1, platform->height - 1, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, f.farCorner);
  // Stored before the hook runs, so the hook finds this frame last and nested frames follow it.
  frames.push_back(f);
  if (redrawEachFrame) platform->redrawRequested = 1;
  if (duringFrame) duringFrame(platform);
}

extern "C" void PlatformCallback_WindowResized(Platform*) {}

extern "C" i32 PlatformCallback_MessageProc(Platform* platform, i32 message) {
  if (onMessage) onMessage(platform, message);
  messages.push_back(message);
  return platform->owner && platform->owner->instance ? 1 : 0;
}
