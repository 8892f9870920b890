#pragma once
// The steps of the renderer's frame and font handling that every graphics
// API backend (OpenGL here, Direct3D 9 on Windows) shares.
#include "vexil/vexil_draw_list.h"
#include "vexil/vexil_renderer.h"

namespace Vexil {

// Creates the backend object with its creation values and attaches it.
ImDrawList* RendererCreateBackend(Renderer* renderer);
// Frees the backend object (the backend has released its own resources).
void RendererDestroyBackend(Renderer* renderer);
// Clears the atlas and adds the pending requests at size x display scale;
// fills the handles. The caller deletes its old texture first and makes
// the new one afterwards. Requests that cannot be built leave their handle
// without a font (nothing draws or measures with it).
void RendererBuildPendingFonts(Renderer* renderer);
// Forgets the fonts of the handles of the last build (atlas about to clear).
void RendererForgetBuiltFonts(Renderer* renderer);
// Current font from the font stack, reset the draw list, push the atlas
// texture and the full-screen clip rect.
void RendererBeginDrawList(Renderer* renderer);
// Pops the frame's clip rect and scales every command's clip rect to pixels.
void RendererEndDrawList(Renderer* renderer);
// A float as an int, saturated, NaN as 0.
int RendererToInt(float v);

}  // namespace Vexil
