#pragma once
// Windows: beginning and ending them, content registration, scrolling, the
// hover queries, and the drawing order and hover pick of the frame cycle.
#include "vexil/vexil_context.h"

namespace Vexil {

// The window with this ID, created (and stored in createdWindow) when new.
VexilWindow* AddWindowIfNotAlreadyThere(VexilContext* ctx, u32 id);
void BeginWindow(VexilContext* ctx, VexilWindow* window, TB::Rect rect, const char* name, u32 flags);
void BeginWindow(VexilContext* ctx, VexilWindow* window, TB::Rect rect, u32 flags);
void BeginWindow(VexilContext* ctx, u32 id, TB::Rect rect, u32 flags);
void BeginWindow(VexilContext* ctx, u32 id, TB::Rect rect, const char* name, u32 flags);
void BeginWindow(VexilContext* ctx, TB::Rect rect, const char* name, u32 flags);
void EndWindow(VexilContext* ctx);
VexilWindow* GetCurrentWindow(VexilContext* ctx);
VexilWindow* GetWindowFromID(VexilContext* ctx, u32 id);
int GetWindowNamePrint(VexilContext* ctx, VexilWindow* window, char* buf, int size);

// Settings taken (and reset) by the next BeginWindow.
void SetNextWindowStyle(VexilContext* ctx, VexilWindowStyle& style);
void SetNextWindowScrollbarDrawFunction(VexilContext* ctx, WindowScrollbarDrawFunction fn);
void SetNextWindowBackgroundDrawFunction(VexilContext* ctx, WindowBackgroundDrawFunction fn);
void SetNextPopupBackgroundDrawFunction(VexilContext* ctx, WindowBackgroundDrawFunction fn);
void SetNextWindowUserFlags(VexilContext* ctx, u32 flags);
void SetNextWindowContentSize(VexilContext* ctx, hmm_vec2 size);

// Content and scrolling of the current window.
void RegisterAndConvertRect(VexilContext* ctx, TB::Rect* rect);
hmm_vec2 RelWindowPosToAbsPos(VexilContext* ctx, hmm_vec2 p);
void SetScrollHere(VexilContext* ctx, f32 f);
void SetYScroll(VexilContext* ctx, f32 y);
void SetXScroll(VexilContext* ctx, f32 x);

bool IsWindowHovered(VexilContext* ctx, VexilWindow* window);
bool IsWindowHovered(VexilContext* ctx, u32 id);
bool WasWindowJustHovered(VexilContext* ctx, VexilWindow* window);
bool WasWindowJustHovered(VexilContext* ctx, u32 id);
bool WasWindowJustUnhovered(VexilContext* ctx, VexilWindow* window);
bool WasWindowJustUnhovered(VexilContext* ctx, u32 id);
bool WasWindowJustCreated(VexilContext* ctx, VexilWindow* window);
bool WasWindowJustCreated(VexilContext* ctx, u32 id);

// Parts of the frame cycle (Begin and End call them).
void PickHoveredWindow(VexilContext* ctx);
void ScrollHoveredWindowByWheel(VexilContext* ctx);
void DrawWindows(VexilContext* ctx);
// Draws the context's overlay buffer above every window.
void FlushOverlay(VexilContext* ctx);

}  // namespace Vexil

// qsort comparator of two VexilWindow* entries by nestingOrder.
int CompareWindowNesting(const void* a, const void* b);
