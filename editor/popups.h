#pragma once
// Standalone popups: dialog-like popups centred in the editor over a tint of
// the whole editor, and the three of them drawn at the end of every frame
// (the font licences, About and the error message).
#include "base/ut_types.h"
#include "vexil/vexil_context.h"
#include "vexil/vexil_style.h"

struct Corvane;

// Opens the popup when openRequest is set (clearing it only once the popup
// really opened) and begins its window centred in the editor; true when it
// is open and begun: the caller draws the content and ends the window. A
// request made while the popup is already open is taken as seen.
bool BeginStandalonePopup(VexilContext* ctx, unsigned id, float width, float height, bool& openRequest,
                          unsigned flags);

// The whole popup: the text wrapped and scrolling, "Close" below it.
void ShowStandalonePopup(VexilStyle* style, unsigned id, float width, float height, bool& openRequest,
                         const char* text);

// The popup window's background: the tint over the editor, shadow, fill and outline.
void DrawStandalonePopupBackground(void* userData, VexilContext* ctx, VexilWindow* window);

// The About text of this deliverable into the instance's aboutText.
void FormatAboutText(Corvane* instance);

// The frame's last popups, in this order: licence ("3rdPop"), About
// ("aboutpop") and error ("err", opened by errorFlag).
void DrawFramePopups(Corvane* instance, bool& licenceRequest, bool& aboutRequest);
