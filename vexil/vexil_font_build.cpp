// Building the pending font requests into the backend's atlas.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "vexil/vexil_renderer_backend.h"

namespace Vexil {

namespace {

// Larger glyphs than this would make an atlas texture no graphics API takes.
const float kFontBuildMaxPixels = 1024.0f;
// A font file larger than this is not a font the editor would use.
const long kFontBuildMaxFileBytes = 32L * 1024 * 1024;

u32 FontBuildReadU32(const u8* p) { return ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | p[3]; }
u32 FontBuildReadU16(const u8* p) { return ((u32)p[0] << 8) | p[1]; }

// Checks that data is one TrueType/OpenType face whose table directory lies
// inside the data, with the tables the glyph rasteriser reads. The rasteriser
// itself trusts its input, so nothing else may reach it.
bool FontBuildDataLooksUsable(const void* bytes, i64 size) {
  const u8* data = (const u8*)bytes;
  if (!data || size < 12) return false;
  const u32 version = FontBuildReadU32(data);
  if (version != 0x00010000u && version != 0x74727565u /* true */ && version != 0x4F54544Fu /* OTTO */) {
    return false;
  }
  const u32 tables = FontBuildReadU16(data + 4);
  if (tables == 0 || 12 + 16 * (i64)tables > size) return false;
  const char* required[] = {"cmap", "head", "hhea", "hmtx"};
  bool found[4] = {false, false, false, false};
  bool outlines = false;
  for (u32 i = 0; i < tables; i++) {
    const u8* entry = data + 12 + 16 * i;
    const i64 offset = FontBuildReadU32(entry + 8), length = FontBuildReadU32(entry + 12);
    if (offset + length > size) return false;
    for (int r = 0; r < 4; r++) {
      if (memcmp(entry, required[r], 4) == 0) found[r] = true;
    }
    if (memcmp(entry, "glyf", 4) == 0 || memcmp(entry, "CFF ", 4) == 0) outlines = true;
  }
  return found[0] && found[1] && found[2] && found[3] && outlines;
}

// Reads a whole font file into memory the atlas takes over; null on failure.
void* FontBuildReadFile(const char* path, int* outSize) {
  FILE* file = fopen(path, "rb");
  if (!file) return nullptr;
  void* data = nullptr;
  long size = -1;
  if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
  if (size > 0 && size <= kFontBuildMaxFileBytes && fseek(file, 0, SEEK_SET) == 0) {
    data = IM_ALLOC((size_t)size);
    if (data && fread(data, 1, (size_t)size, file) != (size_t)size) {
      IM_FREE(data);
      data = nullptr;
    }
  }
  fclose(file);
  if (data && !FontBuildDataLooksUsable(data, size)) {
    IM_FREE(data);
    data = nullptr;
  }
  *outSize = data ? (int)size : 0;
  return data;
}

// Adds the face of one request with its own glyphs; null when it cannot.
ImFont* FontBuildAddOwnFace(ImDrawList* list, const UserFontConfig& request) {
  const float pixels = request.size * list->displayScale;
  if (!(pixels > 0.0f) || pixels > kFontBuildMaxPixels) return nullptr;
  if (request.fromMemory) {
    if (!FontBuildDataLooksUsable(request.data, request.dataSize)) return nullptr;
    return list->atlas.AddFontInPlace(request.data, request.dataSize, pixels);
  }
  int size = 0;
  void* data = FontBuildReadFile(request.path, &size);
  if (!data) return nullptr;
  ImFontConfig config;  // the atlas frees this copy when it is cleared
  config.FontData = data;
  config.FontDataSize = size;
  config.FontDataOwnedByAtlas = true;
  config.SizePixels = pixels;
  config.GlyphRanges = list->atlas.GetGlyphRangesDefault();
  return list->atlas.AddFont(&config);
}

}  // namespace

void RendererBuildPendingFonts(Renderer* renderer) {
  ImDrawList* list = renderer->backend;
  renderer->fontsDirty = false;
  RendererForgetBuiltFonts(renderer);
  list->atlas.Clear();
  const i32 n = renderer->pendingFonts.size;
  // The font of each request, or null; a share index reads an earlier entry.
  ImVector<ImFont*> built;
  built.resize(n > 0 ? n : 0, nullptr);
  for (i32 i = 0; i < n; i++) {
    const UserFontConfig& request = renderer->pendingFonts.data[i];
    ImFont* font = nullptr;
    if (request.shareIndex == -1) {
      font = FontBuildAddOwnFace(list, request);
    } else if (request.shareIndex >= 0 && request.shareIndex < i) {
      font = built[request.shareIndex];
    }
    built[i] = font;
  }
  renderer->pendingFonts.size = 0;
  // Rasterise now so a face that fails leaves no half-built font behind.
  list->atlas.Build();
  for (i32 i = 0; i < n; i++) {
    const UserFontConfig& request = renderer->pendingFonts.data[i];
    ImFont* font = built[i];
    if (font && !(font->IsLoaded() && font->FontSize > 0.0f)) font = nullptr;
    if (!request.font) continue;
    request.font->font = font;
    request.font->size = request.size;
    request.font->valid = font != nullptr;
    if (font) renderer->builtFonts.Push(request.font);
  }
}

}  // namespace Vexil
