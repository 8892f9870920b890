#pragma once
// The editor's look: the drawing callbacks the framework's widgets and
// windows call. They hold no state; they set the renderer's colour and line
// width and record shapes and text into the current window's buffer.
#include "vexil/vexil_widgets.h"

namespace CvnDraw {

// Window callbacks; userData is the Corvane instance.
void WindowScrollbar(void* userData, VexilContext* ctx, TB::Rect track, TB::Rect thumb, u32 scrollbarId);
void WindowBG(void* userData, VexilContext* ctx, VexilWindow* window);
void PopupWindowBG(void* userData, VexilContext* ctx, VexilWindow* window);

// Text (rect already inset; a length of 0 draws nothing).
void ChannelSliderLabels(VexilStyle* style, TB::Rect rect, const char* text, i32 length);
void TopSectionLabels(VexilStyle* style, TB::Rect rect, const char* text, i32 length);

// Buttons.
void TopSectionButton(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state);
void TopSectionMenuButton(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state);
void ChannelPresetsPopupButton(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state);
void DrawSubMenuButton(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state);
void DrawToggleMenuItem(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state);
// state: on. The label is not drawn: "ON" or "OFF" is.
void DrawOnOffButton(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool state);
// The top bar's bypass switch: the on/off shapes in the switch's own colours.
void DrawBypassButton(VexilStyle* style, u32 id, TB::Rect rect, const char* label, bool bypassed);

// Text inputs.
void DrawTextInput(VexilStyle* style, u32 id, TB::Rect rect, bool focused, const char* text, TB::Rect textRect,
                   TB::Rect caretRect, TB::Rect selectionRect);
void DrawTextInputV2(VexilStyle* style, u32 id, TB::Rect rect, bool focused, const char* text, TB::Rect textRect,
                     TB::Rect caretRect, TB::Rect selectionRect);
void TopSectionTextInput(VexilStyle* style, u32 id, TB::Rect rect, bool focused, const char* text,
                         TB::Rect textRect, TB::Rect caretRect, TB::Rect selectionRect);

// Sliders.
void DrawRangeSliderArrows(VexilStyle* style, u32 id, TB::Rect rect, f32 value);
void DrawDarkRangeSliderArrows(VexilStyle* style, u32 id, TB::Rect rect, f32 value);
void DrawSlider(VexilStyle* style, u32 id, TB::Rect rect, f32 value);

// A theme menu entry: a click stores value into current; true when clicked.
bool GuiThemeMenuItem(VexilStyle* style, TB::Rect rect, const char* label, int& current, int value);

}  // namespace CvnDraw
