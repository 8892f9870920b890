#pragma once
// Scissor stacks: within a stack every rect narrows the clip; a new stack
// starts clipping afresh (popups and draw-on-top windows).
#include "vexil/vexil_context.h"

namespace Vexil {

void PushScissorStack(VexilContext* ctx);
void PopScissorStack(VexilContext* ctx);
void PushRectToCurrentScissorStack(VexilContext* ctx, const TB::Rect& rect);
void PopRectFromCurrentScissorStack(VexilContext* ctx);
void DisableScissor(VexilContext* ctx);
void EnableScissor(VexilContext* ctx);
bool IsRectVisible(VexilContext* ctx, TB::Rect r);

}  // namespace Vexil
