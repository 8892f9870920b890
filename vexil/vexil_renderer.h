#pragma once
// The renderer: drawing state the recorders read (colour, line width, font
// stack), font requests and text measuring, and a backend object (the
// extended Dear ImGui draw list) that the graphics API backend draws.
#include "base/ut_array.h"
#include "base/ut_types.h"
#include "base/ut_vector.h"
#include "vexil/vexil_colour.h"

struct ImFont;

namespace Vexil {

typedef ::ImFont ImFont;
struct ImDrawList;
// The backend object handed to the backend's font-texture function.
typedef ImDrawList ImguiBackend;
struct GraphicsBuffer;
struct Image;

// A font handle the application keeps and pushes on the font stack.
struct UserFont {
  bool valid;
  ImFont* font;
  f32 size;  // text size in logical pixels
};

// One font request for Renderer::SetNewFonts.
struct UserFontConfig {
  UserFont* font = nullptr;
  const char* name = nullptr;
  f32 size = 0.0f;
  bool fromMemory = true;
  i32 shareIndex = -1;  // an earlier request of the same list, or -1
  char path[1028] = {};
  const unsigned char* data = nullptr;  // TrueType data, used in place
  i32 dataSize = 0;
};

struct Renderer {
  void* window = nullptr;  // native window handle (Direct3D 9 backend only)
  Array<UserFont*> fontStack = {};
  Colour colour = {0, 0, 0, 255};
  f32 lineWidth = 1.0f;
  ImDrawList* backend = nullptr;
  bool initialised = false;
  Array<UserFontConfig> pendingFonts = {};
  bool fontsDirty = false;
  // Handles filled by the last font build: their fonts are forgotten when the
  // atlas that holds them is cleared, so no handle points at a freed font.
  Array<UserFont*> builtFonts = {};

  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Backend operations (the graphics API's file implements them).
  void Init();
  void Shutdown();
  void ResizeWindow(float width, float height, float scale);
  void StartFrame(float width, float height, float scale);
  void EndFrame();

  // Shared operations.
  void FlushBuffer(GraphicsBuffer* buffer);
  void SetNewFonts(UserFontConfig* requests, int n);
  hmm_vec2 GetStringSize(const UserFont* font, const char* text, int length);
  float GetStringWidth(const UserFont* font, const char* begin, const char* end);
  float GetCharWidth(const UserFont* font, const char* s);
  void DestroyFonts();
  // The font handle on top of the font stack, or null.
  UserFont* CurrentFont() const;

  // Kept for callers of the older font interface; they do nothing.
  bool CreateFonts(UserFontConfig*, int) { return false; }
  bool CreateFontsMem(UserFontConfig*, int) { return false; }
  void DestroyFonts(UserFontConfig*, int) {}
  bool CreateFont(UserFont*, const char*, const char*, float) { return true; }
  bool CreateFontMem(UserFont*, unsigned char*, int, const char*, float) { return false; }
  void DestroyFont(UserFont*) {}
  void CreateImage(Image*, int, int, const unsigned char*) {}
  void DestroyImage(Image*) {}
  int CreateDisplayList() { return 0; }
};

// Builds the atlas if needed and makes the backend's font texture from it.
void BackendCreateFontTexture(ImguiBackend* backend);

}  // namespace Vexil
