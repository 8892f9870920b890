#pragma once
// The Direct3D 9 backend's own fields of the backend object (the extended
// draw list), and the backend's font-texture step. Only the Windows build
// with VEXIL_RENDERER_D3D9 has them.
#include "base/ut_types.h"

// Declared, not included: <windows.h> would rename the framework's DrawText,
// GetCharWidth and CreateFont for every file that follows.
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DTexture9;
struct IDirect3DVertexBuffer9;
struct IDirect3DIndexBuffer9;
struct _D3DPRESENT_PARAMETERS_;

struct VexilD3D9Fields {
  IDirect3DTexture9* fontTexture = nullptr;  // its address is also the atlas's texture id
  _D3DPRESENT_PARAMETERS_* presentParameters = nullptr;  // kept for device resets
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexBuffer9* vertexBuffer = nullptr;  // dynamic, write-only
  IDirect3DIndexBuffer9* indexBuffer = nullptr;    // dynamic, write-only, 16-bit
  i32 vertexCapacity = 5000;
  i32 indexCapacity = 10000;
  // A lost device or a reset that failed: the reset is tried again each frame.
  bool needsReset = false;
  // The device can draw the frame that StartFrame began.
  bool frameReady = false;
};

namespace Vexil {
struct ImDrawList;
// Makes the font texture from the atlas (built when it has no pixels yet);
// false when there is no device or the texture cannot be made or filled.
bool D3D9CreateFontTexture(ImDrawList* backend);
}  // namespace Vexil

#ifdef VEXIL_D3D9_CAPTURE
// Test builds only: called after a frame is drawn, before it is presented:
// the only moment at which a test can read the back buffer.
extern void (*vexilD3D9BeforePresent)(IDirect3DDevice9* device, void* window);
#endif
