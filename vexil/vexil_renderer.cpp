// The renderer's drawing state, font requests and the frame steps shared by
// the graphics API backends.
#include <math.h>
#include <string.h>

#include "vexil/vexil_renderer_backend.h"

namespace Vexil {

Renderer::~Renderer() {
  // The backend normally goes with Shutdown, which releases its graphics
  // resources; without a current graphics context only the memory can go.
  if (backend) RendererDestroyBackend(this);
  fontStack.Free();
  pendingFonts.Free();
  builtFonts.Free();
}

UserFont* Renderer::CurrentFont() const {
  return fontStack.size > 0 ? fontStack.data[fontStack.size - 1] : nullptr;
}

void Renderer::ResizeWindow(float width, float height, float scale) {
  if (initialised && backend) backend->resized = true;
}

void Renderer::SetNewFonts(UserFontConfig* requests, int n) {
  if (n < 0 || !requests) n = 0;
  if (pendingFonts.capacity < n) {
    const i32 old = pendingFonts.capacity;
    if (!pendingFonts.SetCapacity(n)) return;  // out of memory: keep what was pending
    for (i32 i = old; i < n; i++) pendingFonts.data[i] = UserFontConfig();
  }
  pendingFonts.size = n;
  for (int i = 0; i < n; i++) {
    UserFontConfig& slot = pendingFonts.data[i];
    slot = requests[i];
    slot.path[sizeof(slot.path) - 1] = 0;
    if (slot.font) slot.font->size = slot.size;
  }
  fontsDirty = true;
}

void Renderer::DestroyFonts() {
  if (!backend) return;
  RendererForgetBuiltFonts(this);
  backend->atlas.Clear();
}

ImDrawList* RendererCreateBackend(Renderer* renderer) {
  ImDrawList* backend = new ImDrawList();
  backend->owner = renderer;
  renderer->backend = backend;
  return backend;
}

void RendererDestroyBackend(Renderer* renderer) {
  RendererForgetBuiltFonts(renderer);
  delete renderer->backend;
  renderer->backend = nullptr;
}

void RendererForgetBuiltFonts(Renderer* renderer) {
  for (UserFont* handle : renderer->builtFonts) {
    if (handle) handle->font = nullptr;  // valid stays: the editor keys its font stack on it
  }
  renderer->builtFonts.Clear();
}

void RendererBeginDrawList(Renderer* renderer) {
  ImDrawList* list = renderer->backend;
  UserFont* top = renderer->CurrentFont();
  ImFont* font = top ? top->font : nullptr;
  if (!font && list->atlas.Fonts.Size > 0) font = list->atlas.Fonts[0];
  list->SetCurrentFont(font);
  list->ResetForNewFrame();
  list->PushTextureID(list->atlas.TexID);
  list->_ClipRectStack.push_back(GNullClipRect);
  list->_CmdHeader.ClipRect = GNullClipRect;
  list->_OnChangedClipRect();
}

void RendererEndDrawList(Renderer* renderer) {
  ImDrawList* list = renderer->backend;
  if (list->_ClipRectStack.Size > 0) list->PopClipRect();
  list->_PopUnusedDrawCmd();
  const float scale = list->displayScale;
  if (scale != 1.0f) {
    for (ImDrawCmd& cmd : list->CmdBuffer) {
      cmd.ClipRect.x *= scale;
      cmd.ClipRect.y *= scale;
      cmd.ClipRect.z *= scale;
      cmd.ClipRect.w *= scale;
    }
  }
}

int RendererToInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 2147483520;
  if (v <= -2147483520.0f) return -2147483520;
  return (int)v;
}

}  // namespace Vexil
