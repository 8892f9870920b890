// Test builds of the DLL only: every frame's back buffer, read before it is
// presented, is written as a 32-bit BMP to the file named by the environment
// variable CORVANE_CAPTURE_BMP (through a temporary file, so a reader never
// sees half a picture). The shipped DLL has none of this.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <d3d9.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "vexil/vexil_renderer_d3d9.h"

namespace {

void WriteBmp(const char* path, int width, int height, const std::vector<unsigned char>& rows) {
  char temporary[MAX_PATH + 8];
  snprintf(temporary, sizeof temporary, "%s.tmp", path);
  FILE* file = fopen(temporary, "wb");
  if (!file) return;
  BITMAPFILEHEADER head = {};
  BITMAPINFOHEADER info = {};
  head.bfType = 0x4D42;
  head.bfOffBits = sizeof head + sizeof info;
  head.bfSize = head.bfOffBits + (DWORD)rows.size();
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = -height;  // top row first
  info.biPlanes = 1;
  info.biBitCount = 32;
  fwrite(&head, sizeof head, 1, file);
  fwrite(&info, sizeof info, 1, file);
  fwrite(rows.data(), 1, rows.size(), file);
  fclose(file);
  MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING);
}

void SaveBackBuffer(IDirect3DDevice9* device, void*) {
  const char* path = getenv("CORVANE_CAPTURE_BMP");
  if (!path || !*path) return;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return;
  D3DSURFACE_DESC desc;
  back->GetDesc(&desc);
  IDirect3DSurface9* copy = nullptr;
  if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                    nullptr)) &&
      SUCCEEDED(device->GetRenderTargetData(back, copy))) {
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      std::vector<unsigned char> rows((size_t)desc.Width * desc.Height * 4);
      for (UINT y = 0; y < desc.Height; y++)
        memcpy(&rows[(size_t)y * desc.Width * 4], (const unsigned char*)locked.pBits + (size_t)y * locked.Pitch,
               (size_t)desc.Width * 4);
      copy->UnlockRect();
      WriteBmp(path, (int)desc.Width, (int)desc.Height, rows);
    }
  }
  if (copy) copy->Release();
  back->Release();
}

const bool installed = (vexilD3D9BeforePresent = SaveBackBuffer, true);

}  // namespace
