// The renderer's OpenGL backend: fixed-function OpenGL 1.x drawing of the
// draw list, and the font texture.
#include <stdint.h>

#if defined(__APPLE__)
#include <OpenGL/gl.h>
#else
#include <GL/gl.h>
#endif

#include "vexil/vexil_renderer_backend.h"

namespace Vexil {

namespace {

// Needs the OpenGL context that made the texture to be current. Name 0 means no texture, so a
// second call deletes nothing, and the atlas loses its id together with the name, so no later
// frame is given a deleted one.
void GLDeleteFontTexture(ImDrawList* list) {
  if (list->fontTexture != 0) {
    GLuint name = list->fontTexture;
    glDeleteTextures(1, &name);
  }
  list->fontTexture = 0;
  list->atlas.TexID = nullptr;
}

}  // namespace

// Overwrites the stored texture name without deleting it, so a caller replacing a texture runs
// GLDeleteFontTexture first.
void BackendCreateFontTexture(ImguiBackend* backend) {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  backend->atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  if (!pixels || width <= 0 || height <= 0) return;  // nothing to upload: text draws nothing

  // The host's binding is saved here and put back at the end, as this can run in the middle of its
  // own drawing.
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // RGBA rows are always a multiple of 4 bytes (3 pixels take 12), so this alignment adds no
  // padding between them.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  backend->fontTexture = name;
  backend->atlas.TexID = (ImTextureID)(intptr_t)name;
  glBindTexture(GL_TEXTURE_2D, (GLuint)previous);
}

void Renderer::Init() {
  if (backend) Shutdown();  // a second Init must not leak the first backend
  RendererCreateBackend(this);
  BackendCreateFontTexture(backend);
  initialised = true;
}

void Renderer::Shutdown() {
  if (backend) {
    // The texture name is stored in the backend object, so it has to be deleted before that object
    // is.
    GLDeleteFontTexture(backend);
    RendererDestroyBackend(this);
  }
  initialised = false;
}

void Renderer::StartFrame(float width, float height, float scale) {
  if (!initialised || !backend) return;
  backend->displayWidth = width;
  backend->displayHeight = height;
  backend->displayScale = scale;
  // Runs before RendererBeginDrawList, which pushes the atlas's texture id for the frame's
  // commands: fonts rebuilt later would leave them with the old id.
  if (fontsDirty) {
    GLDeleteFontTexture(backend);
    RendererBuildPendingFonts(this);
    BackendCreateFontTexture(backend);
  }
  RendererBeginDrawList(this);
}

void Renderer::EndFrame() {
  if (!initialised || !backend) return;
  ImDrawList* list = backend;
  if (list->_ClipRectStack.Size == 0) return;  // no frame was started
  // Scales the clip rects in place, so it must run once per frame. It comes before the size check
  // so that a frame that is not drawn still has its clip rect popped.
  RendererEndDrawList(this);

  const float scale = list->displayScale;
  const int framebufferWidth = RendererToInt(list->displayWidth * scale);
  const int framebufferHeight = RendererToInt(list->displayHeight * scale);
  // A window without size yet has nothing to show (and no valid projection).
  if (framebufferWidth <= 0 || framebufferHeight <= 0 || !(list->displayWidth > 0.0f) || !(list->displayHeight > 0.0f)) {
    return;
  }

  GLint lastTexture = 0, lastViewport[4] = {0, 0, 0, 0}, lastScissor[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
  glGetIntegerv(GL_VIEWPORT, lastViewport);
  glGetIntegerv(GL_SCISSOR_BOX, lastScissor);
  // Covers the enables, blend function and matrix mode. The texture binding, viewport and scissor
  // box are outside these bits, hence the copies above.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnable(GL_TEXTURE_2D);

  glViewport(0, 0, (GLsizei)framebufferWidth, (GLsizei)framebufferHeight);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The projection is in logical pixels with y down, while the viewport is in framebuffer pixels:
  // at width 400 and scale 2, x = 400 lands on pixel 800.
  glOrtho(0.0, (double)list->displayWidth, (double)list->displayHeight, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  // Past 64K vertices the draw list starts commands at a vertex offset, so the
  // arrays are pointed again whenever the offset changes.
  unsigned int arraysAt = ~0u;
  const ImDrawIdx* indices = list->IdxBuffer.Data;
  for (const ImDrawCmd& cmd : list->CmdBuffer) {
    if (cmd.UserCallback) {
      if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
    } else if (cmd.ElemCount > 0) {
      // The start value matches no real offset, so the first drawn command always sets the arrays.
      if (cmd.VtxOffset != arraysAt) {
        const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
        const GLsizei stride = (GLsizei)sizeof(ImDrawVert);
        glVertexPointer(2, GL_FLOAT, stride, (const GLvoid*)((const char*)vertices + IM_OFFSETOF(ImDrawVert, pos)));
        glTexCoordPointer(2, GL_FLOAT, stride, (const GLvoid*)((const char*)vertices + IM_OFFSETOF(ImDrawVert, uv)));
        glColorPointer(4, GL_UNSIGNED_BYTE, stride,
                       (const GLvoid*)((const char*)vertices + IM_OFFSETOF(ImDrawVert, col)));
        arraysAt = cmd.VtxOffset;
      }
      glBindTexture(GL_TEXTURE_2D, (GLuint)(intptr_t)cmd.TextureId);
      const ImVec4& clip = cmd.ClipRect;
      // The clip rect is already in pixels, measured from the top, but OpenGL counts from the
      // bottom. With height 600, scale 2 and a clip from y 100 to 300, the box starts at 1200 -
      // 300 = 900 and is 200 high.
      glScissor(RendererToInt(clip.x), RendererToInt(list->displayHeight * scale - clip.w),
                RendererToInt(clip.z - clip.x), RendererToInt(clip.w - clip.y));
      glDrawElements(GL_TRIANGLES, (GLsizei)cmd.ElemCount,
                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, indices);
    }
    // Advances for skipped commands too, since each command's indices follow those of the one
    // before.
    indices += cmd.ElemCount;
  }

  // Client array state is not part of glPushAttrib, so it is switched off by hand.
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindTexture(GL_TEXTURE_2D, (GLuint)lastTexture);
  // Each matrix mode has its own stack, so each pop selects its mode first; glPopAttrib then
  // restores the host's mode.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopAttrib();
  glViewport(lastViewport[0], lastViewport[1], (GLsizei)lastViewport[2], (GLsizei)lastViewport[3]);
  glScissor(lastScissor[0], lastScissor[1], (GLsizei)lastScissor[2], (GLsizei)lastScissor[3]);
}

}  // namespace Vexil
