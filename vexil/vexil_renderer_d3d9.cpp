// The renderer's Direct3D 9 backend (the Windows build): fixed-function
// drawing of the draw list through one dynamic vertex and index buffer, the
// font texture, and the device's resets after a resize or a lost device.
#include <string.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <d3d9.h>

#include "base/ut_memory.h"
#include "vexil/vexil_renderer_backend.h"

#ifdef VEXIL_D3D9_CAPTURE
void (*vexilD3D9BeforePresent)(IDirect3DDevice9* device, void* window);
#endif

namespace Vexil {

namespace {

struct D3D9Vertex {
  float x, y, z;
  D3DCOLOR colour;
  float u, v;
};
constexpr DWORD D3D9VertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr i32 D3D9VertexHeadroom = 5000;
constexpr i32 D3D9IndexHeadroom = 10000;
static_assert(sizeof(D3D9Vertex) == 24, "the vertex format is 24 bytes");
static_assert(sizeof(ImDrawIdx) == 2, "the index buffer holds 16-bit indices");

template <typename T>
void D3D9Release(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The draw list packs red in the low byte; a D3DCOLOR has blue there.
D3DCOLOR D3D9Colour(u32 c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

void D3D9ReleaseFontTexture(ImDrawList* list) {
  D3D9Release(list->d3d9.fontTexture);
  list->atlas.TexID = nullptr;
}

// Everything of the default pool: a reset fails while any of it is alive.
void D3D9ReleaseDefaultPool(ImDrawList* list) {
  D3D9Release(list->d3d9.vertexBuffer);
  D3D9Release(list->d3d9.indexBuffer);
  D3D9ReleaseFontTexture(list);
}

void D3D9CreateDevice(ImDrawList* list, HWND window) {
  VexilD3D9Fields& d = list->d3d9;
  d.d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d.d3d) return;
  d.presentParameters = (D3DPRESENT_PARAMETERS*)utCalloc(1, sizeof(D3DPRESENT_PARAMETERS));
  if (!d.presentParameters) return;
  D3DPRESENT_PARAMETERS& p = *d.presentParameters;
  p.Windowed = TRUE;
  p.SwapEffect = D3DSWAPEFFECT_DISCARD;
  p.BackBufferFormat = D3DFMT_UNKNOWN;
  p.EnableAutoDepthStencil = TRUE;
  p.AutoDepthStencilFormat = D3DFMT_D16;
  p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  // FPU_PRESERVE: without it the device switches the host's GUI thread to
  // single-precision x87 arithmetic for the rest of the process.
  const DWORD attempts[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
                            D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE};
  for (DWORD flags : attempts) {
    D3DPRESENT_PARAMETERS tried = p;  // CreateDevice may write the sizes it chose
    if (SUCCEEDED(d.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, flags, &tried, &d.device))) {
      return;
    }
    d.device = nullptr;
  }
}

// Drops the default-pool resources and resets the device to width x height;
// on success the font texture is made again from the atlas's pixels. A failed
// reset is tried again at the next frame.
bool D3D9Reset(ImDrawList* list, float width, float height) {
  VexilD3D9Fields& d = list->d3d9;
  list->resized = false;
  D3D9ReleaseDefaultPool(list);
  const int w = RendererToInt(width), h = RendererToInt(height);
  d.presentParameters->BackBufferWidth = w > 0 ? (UINT)w : 0;
  d.presentParameters->BackBufferHeight = h > 0 ? (UINT)h : 0;
  if (FAILED(d.device->Reset(d.presentParameters))) {
    d.needsReset = true;
    return false;
  }
  d.needsReset = false;
  if (list->atlas.Fonts.Size > 0) D3D9CreateFontTexture(list);
  return true;
}

// Whether the device can draw now: a lost device waits until it can be
// reset, and a pending reset (resize, lost device, failed reset) runs here.
bool D3D9PrepareDevice(ImDrawList* list, float width, float height) {
  VexilD3D9Fields& d = list->d3d9;
  if (!d.device) return false;
  const HRESULT level = d.device->TestCooperativeLevel();
  if (level == D3DERR_DEVICELOST) return false;
  if (level == D3DERR_DEVICENOTRESET) {
    d.needsReset = true;
  } else if (FAILED(level)) {
    return false;
  }
  if (list->resized || d.needsReset) return D3D9Reset(list, width, height);
  return true;
}

// The command's clip rect as a scissor rectangle inside the back buffer;
// false when nothing of it is left.
bool D3D9Scissor(const ImVec4& clip, int width, int height, RECT* out) {
  int left = RendererToInt(clip.x), top = RendererToInt(clip.y);
  int right = RendererToInt(clip.z), bottom = RendererToInt(clip.w);
  left = left < 0 ? 0 : left;
  top = top < 0 ? 0 : top;
  right = right > width ? width : right;
  bottom = bottom > height ? height : bottom;
  if (right <= left || bottom <= top) return false;
  *out = RECT{left, top, right, bottom};
  return true;
}

// Makes sure the buffers hold the frame (with headroom), captures the device
// state and fills both buffers. False abandons the frame; nothing stays
// locked and the state block is released.
bool D3D9FillBuffers(ImDrawList* list, IDirect3DStateBlock9** stateBlock) {
  VexilD3D9Fields& d = list->d3d9;
  IDirect3DDevice9* device = d.device;
  const i32 vertexCount = list->VtxBuffer.Size, indexCount = list->IdxBuffer.Size;
  if (!d.vertexBuffer || d.vertexCapacity < vertexCount) {
    D3D9Release(d.vertexBuffer);
    d.vertexCapacity = vertexCount + D3D9VertexHeadroom;
    if (FAILED(device->CreateVertexBuffer((UINT)d.vertexCapacity * sizeof(D3D9Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          D3D9VertexFormat, D3DPOOL_DEFAULT, &d.vertexBuffer, nullptr))) {
      d.vertexBuffer = nullptr;
      return false;
    }
  }
  if (!d.indexBuffer || d.indexCapacity < indexCount) {
    D3D9Release(d.indexBuffer);
    d.indexCapacity = indexCount + D3D9IndexHeadroom;
    if (FAILED(device->CreateIndexBuffer((UINT)d.indexCapacity * sizeof(ImDrawIdx), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                         D3DFMT_INDEX16, D3DPOOL_DEFAULT, &d.indexBuffer, nullptr))) {
      d.indexBuffer = nullptr;
      return false;
    }
  }
  if (FAILED(device->CreateStateBlock(D3DSBT_ALL, stateBlock))) {
    *stateBlock = nullptr;
    return false;
  }
  void* vertices = nullptr;
  void* indices = nullptr;
  if (FAILED(d.vertexBuffer->Lock(0, (UINT)vertexCount * sizeof(D3D9Vertex), &vertices, D3DLOCK_DISCARD))) {
    D3D9Release(*stateBlock);
    return false;
  }
  if (FAILED(d.indexBuffer->Lock(0, (UINT)indexCount * sizeof(ImDrawIdx), &indices, D3DLOCK_DISCARD))) {
    d.vertexBuffer->Unlock();
    D3D9Release(*stateBlock);
    return false;
  }
  D3D9Vertex* out = (D3D9Vertex*)vertices;
  for (const ImDrawVert& v : list->VtxBuffer) *out++ = D3D9Vertex{v.pos.x, v.pos.y, 0.0f, D3D9Colour(v.col), v.uv.x, v.uv.y};
  memcpy(indices, list->IdxBuffer.Data, (size_t)indexCount * sizeof(ImDrawIdx));
  d.vertexBuffer->Unlock();
  d.indexBuffer->Unlock();
  return true;
}

void D3D9SetPipeline(ImDrawList* list, float width, float height) {
  IDirect3DDevice9* device = list->d3d9.device;
  device->SetStreamSource(0, list->d3d9.vertexBuffer, 0, sizeof(D3D9Vertex));
  device->SetIndices(list->d3d9.indexBuffer);
  device->SetFVF(D3D9VertexFormat);
  device->SetPixelShader(nullptr);
  device->SetVertexShader(nullptr);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);

  // The half-pixel offset puts pixel centres on texel centres.
  const float L = 0.5f, R = width + 0.5f, T = 0.5f, B = height + 0.5f;
  D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
  D3DMATRIX projection = {{{2.0f / (R - L), 0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, 0.5f, 0, (L + R) / (L - R),
                            (T + B) / (B - T), 0.5f, 1.0f}}};
  device->SetTransform(D3DTS_WORLD, &identity);
  device->SetTransform(D3DTS_VIEW, &identity);
  device->SetTransform(D3DTS_PROJECTION, &projection);
}

// Draws the draw list into the back buffer and presents it. A frame whose
// buffers or state block cannot be had is abandoned: not presented.
void D3D9Draw(ImDrawList* list, float width, float height) {
  IDirect3DDevice9* device = list->d3d9.device;
  const int w = RendererToInt(width), h = RendererToInt(height);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  if (SUCCEEDED(device->BeginScene())) {
    if (list->VtxBuffer.Size > 0 && list->IdxBuffer.Size > 0) {
      IDirect3DStateBlock9* stateBlock = nullptr;
      if (!D3D9FillBuffers(list, &stateBlock)) {
        device->EndScene();
        return;
      }
      D3D9SetPipeline(list, width, height);
      UINT indexOffset = 0;
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback) {
          if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        } else if (cmd.ElemCount > 0) {
          RECT scissor;
          if (D3D9Scissor(cmd.ClipRect, w, h, &scissor)) {
            device->SetTexture(0, (IDirect3DBaseTexture9*)cmd.TextureId);
            device->SetScissorRect(&scissor);
            // Past 64K vertices the draw list starts commands at a vertex
            // offset: it is the base vertex of their 16-bit indices.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, (INT)cmd.VtxOffset, 0,
                                         (UINT)list->VtxBuffer.Size - cmd.VtxOffset, indexOffset, cmd.ElemCount / 3);
          }
        }
        indexOffset += cmd.ElemCount;
      }
      stateBlock->Apply();
      stateBlock->Release();
    }
    device->EndScene();
  }
#ifdef VEXIL_D3D9_CAPTURE
  if (vexilD3D9BeforePresent) vexilD3D9BeforePresent(device, list->owner ? list->owner->window : nullptr);
#endif
  // A lost device is reset at the next frame start, once it can be.
  if (FAILED(device->Present(nullptr, nullptr, nullptr, nullptr))) list->d3d9.needsReset = true;
}

}  // namespace

bool D3D9CreateFontTexture(ImDrawList* list) {
  VexilD3D9Fields& d = list->d3d9;
  D3D9ReleaseFontTexture(list);
  if (!d.device) return false;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0, bytesPerPixel = 0;
  list->atlas.GetTexDataAsRGBA32(&pixels, &width, &height, &bytesPerPixel);
  if (!pixels || width <= 0 || height <= 0) return false;
  if (FAILED(d.device->CreateTexture((UINT)width, (UINT)height, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &d.fontTexture, nullptr))) {
    d.fontTexture = nullptr;
    return false;
  }
  D3DLOCKED_RECT locked;
  if (FAILED(d.fontTexture->LockRect(0, &locked, nullptr, 0))) {
    D3D9Release(d.fontTexture);
    return false;
  }
  // Copied unchanged: red and blue trade places, and the atlas is white.
  const size_t rowBytes = (size_t)width * (size_t)bytesPerPixel;
  for (int y = 0; y < height; y++) {
    memcpy((unsigned char*)locked.pBits + (size_t)y * (size_t)locked.Pitch, pixels + (size_t)y * rowBytes, rowBytes);
  }
  d.fontTexture->UnlockRect(0);
  list->atlas.TexID = (ImTextureID)d.fontTexture;
  return true;
}

void Renderer::Init() {
  if (backend) Shutdown();  // a second Init must not leak the first device
  RendererCreateBackend(this);
  D3D9CreateDevice(backend, (HWND)window);
  initialised = true;
}

void Renderer::Shutdown() {
  if (backend) {
    VexilD3D9Fields& d = backend->d3d9;
    D3D9ReleaseDefaultPool(backend);
    D3D9Release(d.device);
    D3D9Release(d.d3d);
    utFree(d.presentParameters);
    d.presentParameters = nullptr;
    RendererDestroyBackend(this);
  }
  initialised = false;
}

void Renderer::StartFrame(float width, float height, float scale) {
  if (!initialised || !backend) return;
  backend->displayWidth = width;
  backend->displayHeight = height;
  backend->displayScale = scale;
  VexilD3D9Fields& d = backend->d3d9;
  d.frameReady = D3D9PrepareDevice(backend, width, height);
  if (fontsDirty) {
    D3D9ReleaseFontTexture(backend);
    RendererBuildPendingFonts(this);
    if (d.frameReady) D3D9CreateFontTexture(backend);
  } else if (d.frameReady && !d.fontTexture && backend->atlas.Fonts.Size > 0) {
    // Text is left out while there is no texture; it comes back with it.
    D3D9CreateFontTexture(backend);
  }
  RendererBeginDrawList(this);
}

void Renderer::EndFrame() {
  if (!initialised || !backend) return;
  ImDrawList* list = backend;
  if (list->_ClipRectStack.Size == 0) return;  // no frame was started
  RendererEndDrawList(this);
  if (!list->d3d9.frameReady) return;
  const float scale = list->displayScale;
  if (!(list->displayWidth > 0.0f) || !(list->displayHeight > 0.0f)) return;
  D3D9Draw(list, list->displayWidth * scale, list->displayHeight * scale);
}

}  // namespace Vexil
