// Standalone popups and the licence, About and error popups.
#include "editor/popups.h"

#include "base/ut_sprintf.h"
#include "core/corvane.h"
#include "core/plugin.h"
#include "editor/draw_callbacks.h"
#include "editor/editor_gui.h"
#include "resources/binary_data.h"
#include "vexil/vexil_popup.h"
#include "vexil/vexil_scissor.h"
#include "vexil/vexil_widgets.h"
#include "vexil/vexil_window.h"

namespace {

// Limits the rows that PopupDrawWrappedText can draw for one text.
constexpr i32 PopupTextMaxLines = 256;

// The popup at the current popup depth is this one.
bool PopupIsOpenHere(VexilContext* ctx, u32 id) {
  // popupsBeingBuilt counts the popups begun around this call, so it is also the index in
  // popupStack of a popup opened from here. With none begun, the popup is looked for at index 0.
  // The size test comes first to keep that index in range.
  i32 depth = ctx->popupsBeingBuilt.size;
  return ctx->popupStack.size > depth && ctx->popupStack[depth]->id == id;
}

// The text wrapped into the current window, one row per line registered so
// that the window's content (and its scrollbar) follows the text. Lines are
// wrapped to the width they are drawn in: the row less the text inset.
void PopupDrawWrappedText(VexilStyle* style, const char* text) {
  VexilContext* ctx = style->context;
  VexilWindow* window = Vexil::GetCurrentWindow(ctx);
  Vexil::UserFont* font = ctx->renderer.CurrentFont();
  if (!window || !ctx->currentBuffer || !text) return;
  const f32 s = font ? font->size : 0.0f;
  const f32 width = window->contentRect.w;
  const f32 wrapWidth = Vexil::TextInsetRect(style, TB::Rect{0, 0, width, s}).w;
  // The array is reused by the next call on the same thread, so its lines must not be kept beyond
  // this function.
  static thread_local Vexil::WrappedTextLine lines[PopupTextMaxLines];  // each GUI thread its own
  i32 count = 0;
  Vexil::WrapTextIntoLines(ctx->currentBuffer, text, wrapWidth, lines, PopupTextMaxLines, &count);
  for (i32 j = 0; j < count; j++) {
    TB::Rect row = {0, (f32)j * s, width, s};
    Vexil::RegisterAndConvertRect(ctx, &row);
    ctx->renderer.colour = style->colours[VexilStyleColour::RegText];
    Vexil::DrawWrappedTextLine(ctx->currentBuffer, Vexil::TextInsetRect(style, row), lines[j]);
  }
}

const char* PopupAboutFormat() {
  // The two %s take the version and then the plug-in format, in the order FormatAboutText passes
  // them.
  return "Corvane\nby Tallowbrook\n\nVersion %s\n%s\n\nCorvane is a MIDI plugin that generates new harmonised MIDI "
         "notes based on the notes you play into it. For instructions on how to connect Corvane to your sound "
         "generating plugins in your DAW please visit the Corvane webpage.";
}

}  // namespace

bool BeginStandalonePopup(VexilContext* ctx, unsigned id, float width, float height, bool& openRequest,
                          unsigned flags) {
  if (PopupIsOpenHere(ctx, id)) {
    Vexil::SetNextPopupBackgroundDrawFunction(ctx, DrawStandalonePopupBackground);
    openRequest = false;  // already showing what it asks for
  } else if (openRequest && Vexil::OpenPopup(ctx, id)) {
    // OpenPopup refuses while a submenu's hover delay runs: the request then
    // stays for a later frame.
    openRequest = false;
  }
  // Checked again because the branch above may just have opened the popup, in which case its
  // window is begun in this same frame. With no request, or a refused one, nothing has been begun
  // and the caller must not end a window.
  if (!PopupIsOpenHere(ctx, id)) return false;
  // Centred by halves: a 400 wide popup in an 800 wide display starts at x 200.
  TB::Rect rect = {ctx->io.displayWidth / 2 - width / 2, ctx->io.displayHeight / 2 - height / 2, width, height};
  return Vexil::BeginPopup(ctx, id, rect, "", flags);
}

void ShowStandalonePopup(VexilStyle* style, unsigned id, float width, float height, bool& openRequest,
                         const char* text) {
  VexilContext* ctx = style->context;
  // Called in every frame, with or without a request, since an open popup has to be built anew
  // each time.
  if (!BeginStandalonePopup(ctx, id, width, height, openRequest, 0)) return;
  VexilWindow* popup = Vexil::GetCurrentWindow(ctx);
  const f32 W = popup->contentRect.w, H = popup->contentRect.h;
  const f32 buttonH = style->sizes[VexilStyleSize::ButtonH];
  // The text gets a window of its own that stops one button height above the bottom, so that
  // "Close" stays in place while the text scrolls.
  Vexil::BeginWindow(ctx, TB::Rect{0, 0, W, H - buttonH}, "3rdPText", 0);
  PopupDrawWrappedText(style, text);
  Vexil::EndWindow(ctx);
  // The result is not needed: the ClosesPopup flag makes the press close the popup.
  Vexil::TextButton(style, TB::Rect{0, H - buttonH, W, buttonH}, "Close",
                    VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease | VexilButtonFlags::ClosesPopup,
                    CvnDraw::DrawMenuItem);
  // Ends the popup window begun by BeginStandalonePopup; the text window inside it was ended
  // above.
  Vexil::EndWindow(ctx);
}

void DrawStandalonePopupBackground(void* userData, VexilContext* ctx, VexilWindow* window) {
  Corvane* cv = (Corvane*)userData;
  Vexil::GraphicsBuffer* buffer = ctx->currentBuffer;
  if (!cv || !buffer) return;
  const Vexil::Colour* colours = cv->style.colours;
  // The tint has to cover the whole display, so the clipping in force for the popup is lifted
  // first. The layers then go from back to front: tint, shadow, fill, outline.
  buffer->ResetScissor();
  FillStyleRect(&cv->style, VexilStyleColour::CvnPopupWholeWindowTint,
                TB::Rect{0, 0, ctx->io.displayWidth, ctx->io.displayHeight});
  // The shadow spreads beyond outerRect, so it is drawn unclipped. It comes before the fill, which
  // covers the part of it that lies under the window.
  Vexil::DisableScissor(ctx);
  ctx->renderer.colour = Vexil::Colour{0, 0, 0, 0x50};
  buffer->FillDropShadow(window->outerRect, 3, 8);
  Vexil::EnableScissor(ctx);
  FillStyleRect(&cv->style, VexilStyleColour::DefaultWindowBG, window->outerRect);
  ctx->renderer.colour = colours[VexilStyleColour::DefaultWindowOutline];
  ctx->renderer.lineWidth = 1.0f;
  buffer->StrokeRect(window->outerRect, 0);
}

void FormatAboutText(Corvane* cv) {
#if defined(CORVANE_BUILD_AU_MAC)
  const char* format = "AU Plugin";
#else
  const char* format = "VST2 Plugin";
#endif
  char version[16];
  // The version is packed with the major number above bit 16 and a byte each for the other two:
  // 0x010203 prints as "1.2.3".
  stbsp_snprintf(version, (int)sizeof version, "%u.%u.%u", PluginVersion >> 16, (PluginVersion >> 8) & 0xFF,
                 PluginVersion & 0xFF);
  stbsp_snprintf(cv->aboutText, (int)sizeof cv->aboutText, PopupAboutFormat(), version, format);
}

void DrawFramePopups(Corvane* cv, bool& licenceRequest, bool& aboutRequest) {
  VexilStyle* style = &cv->style;
  VexilContext* ctx = &cv->gui;
  const f32 U = style->unit;
  ShowStandalonePopup(style, Vexil::GetID(ctx, "3rdPop"), U * 80, U * 60, licenceRequest, thirdPartyLicenceText);

  // The same layout as ShowStandalonePopup, built by hand because the text must be formatted after
  // the popup is known to be open, and because "Close" takes only the left half of the width.
  if (BeginStandalonePopup(style->context, Vexil::GetID(ctx, "aboutpop"), U * 50, U * 40, aboutRequest, 0)) {
    FormatAboutText(cv);  // only while shown
    VexilWindow* popup = Vexil::GetCurrentWindow(ctx);
    const f32 W = popup->contentRect.w, H = popup->contentRect.h;
    const f32 buttonH = style->sizes[VexilStyleSize::ButtonH];
    Vexil::BeginWindow(ctx, TB::Rect{0, 0, W, H - buttonH}, "aboutt", 0);
    PopupDrawWrappedText(style, cv->aboutText);
    Vexil::EndWindow(ctx);
    Vexil::TextButton(style, TB::Rect{0, H - buttonH, W * 0.5f, buttonH}, "Close",
                      VexilButtonFlags::LeftButton | VexilButtonFlags::FireOnRelease | VexilButtonFlags::ClosesPopup,
                      CvnDraw::DrawMenuItem);
    Vexil::EndWindow(ctx);
  }

  // errorFlag is itself the open request, so BeginStandalonePopup clears it once the popup is
  // open. errorText is read afresh in each frame, so a later error replaces the message in a popup
  // that is already showing.
  ShowStandalonePopup(style, Vexil::GetID(ctx, "err"), U * 80, U * 60, cv->errorFlag, cv->errorText);
}
