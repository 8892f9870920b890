// Item IDs: Dear ImGui's CRC-32 of a label, pointer or integer, seeded with
// the top of the context's ID stack.
#include "vexil/vexil_context.h"

#include <stdint.h>

#include "vexil/vexil_imgui_internal.h"

namespace {

u32 IdStackTop(VexilContext* ctx) {
  return ctx->idStack.size > 0 ? ctx->idStack.data[ctx->idStack.size - 1] : 0;
}

}  // namespace

namespace Vexil {

u32 ImguiHash(const void* data, size_t size, u32 seed) {
  // 1.86's ImHashStr also applies the "###" rule to sized text: sized keys
  // go through ImHashData, which hashes the bytes as they are.
  if (size > 0) return ImHashData(data, size, seed);
  return ImHashStr(data ? (const char*)data : "", 0, seed);
}

u32 GetID(VexilContext* ctx, const char* text) { return ImguiHash(text, 0, IdStackTop(ctx)); }

u32 GetID(VexilContext* ctx, const char* begin, const char* end) {
  // No end, or one that does not lie after begin: the zero-terminated text.
  size_t size = (begin && end && end > begin) ? (size_t)(end - begin) : 0;
  return ImguiHash(begin, size, IdStackTop(ctx));
}

u32 GetID(VexilContext* ctx, const void* p) { return ImguiHash(&p, sizeof(p), IdStackTop(ctx)); }

u32 GetID(VexilContext* ctx, int i) {
  intptr_t wide = i;  // sign-extended to the pointer width
  return ImguiHash(&wide, sizeof(wide), IdStackTop(ctx));
}

void PushID(VexilContext* ctx, const char* text) { ctx->idStack.Push(GetID(ctx, text)); }
void PushID(VexilContext* ctx, const void* p) { ctx->idStack.Push(GetID(ctx, p)); }
void PushID(VexilContext* ctx, int i) { ctx->idStack.Push(GetID(ctx, i)); }
void PushID(VexilContext* ctx, unsigned int id) { ctx->idStack.Push(id); }

void PopID(VexilContext* ctx) {
  // The bottom seed 0 is never popped.
  if (ctx->idStack.size > 1) ctx->idStack.size--;
}

}  // namespace Vexil
