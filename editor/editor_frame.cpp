// The editor's side of the platform contract: one frame, a resize, and the
// window's opening and closing.
#include <stdint.h>

#include "core/config_file.h"
#include "core/corvane.h"
#include "core/relaxed.h"
#include "editor/draw_callbacks.h"
#include "editor/editor_frame.h"
#include "editor/editor_gui.h"
#include "editor/editor_state.h"
#include "editor/fonts.h"
#include "editor/gestures.h"
#include "editor/preset_dialogs.h"
#include "editor/themes.h"
#include "platform/platform.h"
#include "vexil/vexil_popup.h"

namespace {

Corvane* InstanceOf(Platform* platform) {
  Plugin* plugin = platform ? platform->owner : nullptr;
  return plugin ? plugin->instance : nullptr;
}

// The first frame after the window opened: renderer, sizes, fonts, colours,
// key map and clipboard.
void SetUpEditor(Platform* platform, Corvane* instance) {
  VexilContext* ctx = &instance->gui;
#if defined(CORVANE_BUILD_VST2_WIN)
  ctx->renderer.window = PlatformGetWindow(platform);  // the Direct3D 9 device's window
#endif
  ctx->renderer.Init();
  instance->style.Resize((f32)platform->width, (f32)platform->height);
  SetFonts(instance);
  ChangeThemes(instance);
  for (i32 i = 0; i < VexilKey::Count && i < PlatformKeyMapSize; ++i) ctx->io.keyMap[i] = platform->keyMap[i];
  ctx->userData = instance;
  ctx->io.setClipboard = PlatformToVexilSetClipboard;
  ctx->io.getClipboard = PlatformToVexilGetClipboard;
}

// The context's clock follows the platform's frame time forward only, so a
// wall clock stepped back stalls no fade or delay.
void AdvanceClock(EditorState* state, VexilContext* ctx, i64 platformMs) {
  if (!state->clockStarted) {
    if (platformMs > ctx->nowMs) ctx->nowMs = platformMs;
    state->clockStarted = true;
  } else if (platformMs > state->lastPlatformMs && ctx->nowMs < INT64_MAX - (platformMs - state->lastPlatformMs)) {
    ctx->nowMs += platformMs - state->lastPlatformMs;
  }
  state->lastPlatformMs = platformMs;
}

// A time on the context's clock as a time on the platform's, saturated.
i64 ToPlatformClock(i64 contextMs, i64 nowMs, i64 platformMs) {
  // 0 is none; the largest time (a timer at rest) never comes: none either.
  if (contextMs == 0 || contextMs == INT64_MAX) return 0;
  i64 ahead = 0, result = 0;
  if (__builtin_sub_overflow(contextMs, nowMs, &ahead)) ahead = contextMs > nowMs ? INT64_MAX : INT64_MIN;
  if (__builtin_add_overflow(platformMs, ahead, &result)) result = ahead > 0 ? INT64_MAX : 1;
  return result == 0 ? 1 : result;
}

f32 NonNegative(f32 seconds) { return seconds > 0.0f ? seconds : 0.0f; }  // NaN too becomes 0

}  // namespace

void CopyPlatformInput(const Platform* p, VexilIO* out) {
  if (!p || !out) return;
  VexilIO& io = *out;
  for (i32 i = 0; i < PlatformKeyCount; ++i) {
    io.keysDown[i] = p->keysDown[i] != 0;
    io.keysPressed[i] = p->keysPressed[i] != 0;
  }
  for (i32 i = 0; i < PlatformTypedCharCount; ++i) io.typedChars[i] = p->typedChars[i];
  io.windowActive = p->windowActive != 0;
  io.deltaTime = NonNegative(p->deltaTime);
  io.sinceLastFrame = p->frameDelta;
  io.mouseWheel = p->mouseWheel;
  io.displayWidth = (f32)p->width;
  io.displayHeight = (f32)p->height;
  io.mousePos = HMM_Vec2((f32)p->mouseX, (f32)p->mouseY);
  for (i32 b = 0; b < 3; ++b) io.mouseDown[b] = p->mouseButtons[b] != 0;
  io.mouseDoubleClicked = p->doubleClick != 0;
  io.keyShift = p->keyShift != 0;
  io.keyCommand = p->keyCommand != 0;
  io.keyAlt = p->keyAlt != 0;
  io.displayScale = p->displayScale;
}

extern "C" void PlatformCallback_RenderFrame(Platform* platform) {
  Plugin* plugin = platform ? platform->owner : nullptr;
  Corvane* instance = InstanceOf(platform);
  if (!plugin || !plugin->active || !instance) return;
  // No window size, no editor: the style's unit and every size come from it.
  if (platform->width <= 0 || platform->height <= 0) return;
  EditorState* state = EditorStateOf(instance);
  if (!state) return;
  VexilContext* ctx = &instance->gui;

  // A platform that draws before telling of the opening gets the set-up too.
  if (instance->guiNeedsInit || !state->setUp) {
    instance->guiNeedsInit = false;
    state->setUp = true;
    SetUpEditor(platform, instance);
  }

  CopyPlatformInput(platform, &ctx->io);
  AdvanceClock(state, ctx, platform->frameTimeMs);

  ctx->defaultWindowStyle.scrollbarDraw = CvnDraw::WindowScrollbar;
  ctx->defaultWindowStyle.windowBackgroundDraw = CvnDraw::WindowBG;
  ctx->defaultWindowStyle.popupBackgroundDraw = CvnDraw::PopupWindowBG;
  ctx->userData = instance;

  DrawGUI(instance);

  // The engine sets the same request from its threads.
  if (ctx->redrawRequested) StoreRelaxed(platform->redrawRequested, (i32)1);
  if (ctx->focusedTextInput != 0) platform->guiWantsKeyboard = 1;
  platform->redrawAtSecs = ctx->redrawAtSeconds;
  platform->redrawAtMs = ToPlatformClock(ctx->redrawAtMs, ctx->nowMs, platform->frameTimeMs);

  // Last, with the frame ended: a file dialog asked for in it. The host may
  // close the editor or the plug-in inside it, so nothing follows.
  RunRequestedPresetDialog(instance);
}

extern "C" void PlatformCallback_WindowResized(Platform* platform) {
  Corvane* instance = InstanceOf(platform);
  if (!instance) return;
  Vexil::Renderer& renderer = instance->gui.renderer;
  if (renderer.initialised && renderer.backend)
    renderer.ResizeWindow((f32)platform->width, (f32)platform->height, platform->displayScale);
}

extern "C" i32 PlatformCallback_MessageProc(Platform* platform, i32 message) {
  Corvane* instance = InstanceOf(platform);
  if (!instance) return 0;
  if (message == PlatformMessage_WindowOpened) {
    instance->guiNeedsInit = true;
  } else if (message == PlatformMessage_WindowClosing) {
    const i32 size = instance->guiSize >= 0 && instance->guiSize < ConfigGuiSizeCount ? instance->guiSize : 2;
    platform->width = configGuiSizes[size][0];
    platform->height = configGuiSizes[size][1];
    // Nothing the user held stays held: edits end, the keyboard's note stops,
    // the text focus goes.
    GesturesEndAll(instance);
    PresetDialogWindowClosing(instance);
    Vexil::ClosePopupToLevel(&instance->gui, 0);
    WriteConfigFile(instance);  // writes nothing without a preferences folder
    instance->gui.renderer.Shutdown();
    if (EditorState* state = EditorStateOf(instance)) state->setUp = false;
  }
  return 1;
}
