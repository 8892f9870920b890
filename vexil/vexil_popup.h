#pragma once
// Popups and submenus, and the hot test of every item (its rules are the
// popup rules: while a popup is open only items in popups can become hot).
#include "vexil/vexil_context.h"

namespace Vexil {

// Opens the popup at the current depth; null while a hover delay runs.
VexilWindow* OpenPopup(VexilContext* ctx, u32 id);
bool BeginPopup(VexilContext* ctx, u32 id, TB::Rect rect, u32 flags);
bool BeginPopup(VexilContext* ctx, u32 id, TB::Rect rect, const char* name, u32 flags);
bool BeginRightClickPopup(VexilContext* ctx, u32 itemId, u32 popupId, TB::Rect& rect);
bool BeginRightClickPopup(VexilContext* ctx, u32 itemId, u32 popupId, TB::Rect& rect, const char* name);
bool IsPopupOpen(VexilContext* ctx, u32 id);
VexilWindow* GetPopupFromID(VexilContext* ctx, u32 id);
bool DidPopupMenuJustOpen(VexilContext* ctx, u32 id);
void ClosePopupToLevel(VexilContext* ctx, int n);
void CloseTopPopupOnly(VexilContext* ctx);
void ClosePopup(VexilContext* ctx, u32 id);
void CloseCurrentPopup(VexilContext* ctx);
void SetMinimumPopupSize(VexilContext* ctx, f32 w, f32 h);
bool SetHot(VexilContext* ctx, TB::Rect rect, u32 id, bool allowWhileActive, bool wholeWindow);

// The press-outside rule that End runs.
void ClosePopupsOnPressOutside(VexilContext* ctx);

}  // namespace Vexil
