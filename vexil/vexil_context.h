#pragma once
// The whole state of the immediate-mode GUI framework: input of the frame,
// hot / hovered / active item IDs, windows and popups, scissor stacks, the
// text-edit state and the renderer. GUI thread only.
#include "base/ut_array.h"
#include "base/ut_types.h"
#include "base/ut_vector.h"
#include "vexil/vexil_graphics_buffer.h"
#include "vexil/vexil_renderer.h"
#include "vexil/vexil_textedit.h"

struct VexilContext;
struct VexilWindow;

namespace Vexil {
// Clipboard access of the platform; both receive the context's userData.
typedef const char* (*GetClipboardFunction)(void* userData);
typedef void (*SetClipboardFunction)(void* userData, const char* utf8Text);
// Window drawing callbacks of the application.
typedef void (*WindowBackgroundDrawFunction)(void* userData, VexilContext* ctx, VexilWindow* window);
typedef void (*WindowScrollbarDrawFunction)(void* userData, VexilContext* ctx, TB::Rect track, TB::Rect thumb,
                                            u32 scrollbarId);
}  // namespace Vexil

// Slots of VexilIO::keyMap, in the order both platform layers fill them. The
// framework reads Tab, Left, Right, Delete, Backspace, Enter, C, V and X.
namespace VexilKey {
enum : i32 {
  Tab = 0,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Home,
  End,
  Delete,
  Backspace,
  Enter,
  Escape,
  A,
  C,
  V,
  X,
  Y,
  Z,
  ToggleEditor,
  Count
};
}  // namespace VexilKey

enum class VexilActiveItemType : u32 {
  Background = 0,  // a press on no item; its ID is always 1
  Widget = 1,
  DragSource = 3,
};

struct VexilActiveItem {
  u32 id;  // 0: nothing active
  VexilActiveItemType type;
  bool closePopups;    // the press that made it active may close popups
  bool justActivated;  // true exactly in the first frame of its activity
};

// The input block; the editor fills it before every frame.
struct VexilIO {
  bool windowActive;
  f32 displayWidth, displayHeight;  // logical units
  hmm_vec2 mousePos;                // exactly (-1, -1) when the mouse is outside
  bool mouseDown[3];                // left, right, middle
  bool mouseDoubleClicked;
  f32 mouseWheel;  // positive scrolls towards the start of the content
  bool keyShift, keyCommand, keyAlt;
  f32 displayScale;     // physical pixels per logical unit
  i32 typedChars[16];   // UTF-16 code units, ending at the first 0
  f32 deltaTime;        // seconds since the previous frame
  f32 sinceLastFrame;   // the platform's own value; not read here
  bool keysDown[512];   // by platform key code
  bool keysPressed[512];
  i32 keyMap[VexilKey::Count];  // platform key code of each VexilKey slot
  Vexil::GetClipboardFunction getClipboard;
  Vexil::SetClipboardFunction setClipboard;
};

namespace VexilWindowFlags {
enum : u32 {
  None = 0,
  NoPadding = 0x2,
  NeverClosesPopup = 0x4,
  AutoWidth = 0x8,
  AutoHeight = 0x10,
  AutoPosition = 0x20,
  ModalPopup = 0x40,
  NoScrollbarX = 0x80,
  NoScrollbarY = 0x100,
  DrawOnTop = 0x200,
  DrawingOnly = 0x400,
  NestedInsidePopup = 0x800,  // set by BeginWindow
  Popup = 0x1000,             // set by the popup calls
  ChildPopup = 0x2000,        // set by the popup calls: a submenu
  Nested = 0x4000,            // set by BeginWindow
};
}  // namespace VexilWindowFlags

struct VexilWindowStyle {
  f32 padding[4];  // left, top, right, bottom
  f32 scrollbarGap;
  f32 scrollbarWidth;
  Vexil::WindowScrollbarDrawFunction scrollbarDraw;
  Vexil::WindowBackgroundDrawFunction windowBackgroundDraw;
  Vexil::WindowBackgroundDrawFunction popupBackgroundDraw;
};

// Padding 4 on each side, scrollbar gap 4, width 16, no callbacks.
VexilWindowStyle VexilDefaultWindowStyle();

struct VexilWindow {
  char name[128];
  bool begun;
  Vexil::GraphicsBuffer buffer;
  Vexil::GraphicsBuffer* commandBuffer;
  bool drawn;
  VexilWindow* root;
  VexilWindow* parent;
  Array<VexilWindow*> children;
  VexilWindow* popupParent;
  i32 nestingOrder;
  i32 nestedCount;
  u32 flags;
  u32 userFlags;
  VexilWindowStyle style;
  TB::Rect contentRect;
  TB::Rect outerRect;
  TB::Rect hoverRect;
  TB::Rect visibleRect;
  u32 id;
  bool fitsX, fitsY;
  hmm_vec2 contentSize;
  hmm_vec2 scroll;
  hmm_vec2 maxScroll;
  bool needScrollY, needScrollX;
  i32 placementSlot;  // 0 right, 1 below, 2 above, 3 left, -1 none

  VexilWindow(u32 windowId, Vexil::Renderer* renderer);
  ~VexilWindow();
  VexilWindow(const VexilWindow&) = delete;
  VexilWindow& operator=(const VexilWindow&) = delete;
};

// The drag of the one active slider (only one item is active at a time).
struct VexilSliderDrag {
  f32 cursorStartPos;
  f32 cursorAtDragBoundry;
  f32 prevCursorPos;
  f32 valAtClick;
  i32 dragRange;  // 0 held at 0, 1 following, 2 held at 1
  f32 cache;      // the int range form's unrounded value
};

// Rects pushed within one stack narrow the clip; a new stack starts afresh.
typedef Array<TB::Rect> VexilScissorStack;

struct VexilContext {
  i32 frameCount;
  bool redrawRequested;
  f32 redrawAtSeconds;
  i64 redrawAtMs;  // earliest wanted redraw on the millisecond clock, 0 none
  f32 time;
  i64 nowMs;  // written by the editor before every frame
  Vexil::Renderer renderer;
  Vexil::GraphicsBuffer* currentBuffer;
  Vexil::GraphicsBuffer overlayBuffer;
  void* userData;
  char scratch[5120];
  VexilWindowStyle defaultWindowStyle;
  u32 defaultWindowFlags;
  VexilIO io;
  i32 cursorRequest;  // 0 none, 1 vertical drag, 2 horizontal drag
  bool textInputHasFocus;
  hmm_vec2 mousePressPos[3];
  bool mouseDownPrev[3];
  hmm_vec2 mousePosPrev;
  hmm_vec2 mouseDelta;
  f32 scrollbarGrabOffset;
  Array<i32> textEditBuffer;
  i32 textEditLength;
  STB_TexteditState textEditState;
  u32 focusedTextInput;
  u32 focusedTextInputPrev;
  i64 caretBlinkAtMs;
  bool caretVisible;
  f32 caretBlinkInterval;
  Array<VexilWindow*> hoverList;
  Array<VexilWindow*> windows;
  Array<VexilWindow*> windowStack;
  // Per windowStack entry, the Popup and DrawOnTop bits its begin acted on,
  // so that its end undoes exactly that even if the window was begun again
  // with other flags in between.
  Array<u32> windowStackFlags;
  VexilWindow* currentWindow;
  VexilWindow* hoveredWindow;
  VexilWindow* hoveredWindowPrev;
  VexilWindow* hoveredContentWindow;
  VexilWindow* focusedWindow;
  VexilWindow* createdWindow;
  VexilWindowStyle nextWindowStyle;
  u32 nextWindowUserFlags;
  hmm_vec2 nextWindowContentSize;
  Array<VexilWindow*> popupStack;
  Array<VexilWindow*> popupsBeingBuilt;
  u32 popupOpenedThisFrame;
  u32 submenuOpenerId;
  i64 popupDelayUntilMs;
  VexilWindow* submenuWindow;
  u32 pendingSubmenuOpenerId;
  bool insideSafeTriangle;
  f32 submenuHoverDelay;
  // Entries up to the capacity stay allocated once used, so pushing a stack
  // in a steady frame allocates nothing; entries past size are empty.
  Array<VexilScissorStack> scissorStacks;
  TB::Rect scissorRect;
  bool scissorEnabled;
  f32 buttonRepeatRate;
  i64 buttonRepeatAtMs;
  u32 activeIdPrev, hotIdPrev, hoveredIdPrev;
  u32 hotId, nextHotId;
  u32 hoveredId, nextHoveredId;
  VexilActiveItem activeItem, nextActiveItem;
  // Mouse buttons (bit b: io.mouseDown[b]) held when activeItem and
  // nextActiveItem were made active: End releases an item once all of its
  // buttons are up (no bit: the left button).
  u8 activeButtons, nextActiveButtons;
  bool focusNextTextInput, tabHandled;
  u32 dragSourceId;
  i32 dragPayloadKind;
  i32 dragPayloadValue;
  Array<u32> idStack;
  // Working list of the drawing order (End); kept to avoid allocating per frame.
  Array<VexilWindow*> drawScratch;
  // The right-click popup that follows the mouse while the right button is
  // held (its item stops being hot once the popup has the focus).
  u32 rightClickFollowId;
  VexilSliderDrag sliderDrag;
  // The caller's buffer size of the text input being run: its edits must fit
  // it as UTF-8 with the terminator.
  i32 textInputByteLimit;

  VexilContext();
  ~VexilContext();
  VexilContext(const VexilContext&) = delete;
  VexilContext& operator=(const VexilContext&) = delete;
};

namespace Vexil {

VexilIO* GetIO(VexilContext* ctx);

// IDs: CRC-32 of the key seeded with the top of the ID stack.
u32 GetID(VexilContext* ctx, const char* text);
u32 GetID(VexilContext* ctx, const char* begin, const char* end);
u32 GetID(VexilContext* ctx, const void* p);
u32 GetID(VexilContext* ctx, int i);
void PushID(VexilContext* ctx, const char* text);
void PushID(VexilContext* ctx, const void* p);
void PushID(VexilContext* ctx, int i);
void PushID(VexilContext* ctx, unsigned int id);  // pushed as it is, unhashed
void PopID(VexilContext* ctx);
// Dear ImGui's hash: size bytes, or a zero-terminated text with the "###"
// rule when size is 0.
u32 ImguiHash(const void* data, size_t size, u32 seed);

// Hot, hovered and active items of this frame.
bool IsHot(VexilContext* ctx, u32 id);
bool IsActive(VexilContext* ctx, u32 id);
bool IsHovered(VexilContext* ctx, u32 id);
bool WasJustMadeHot(VexilContext* ctx, u32 id);
bool WasJustMadeUnhot(VexilContext* ctx, u32 id);
bool WasJustActivated(VexilContext* ctx, u32 id);
bool WasJustDeactivated(VexilContext* ctx, u32 id);
bool WasJustHovered(VexilContext* ctx, u32 id);
bool WasJustUnhovered(VexilContext* ctx, u32 id);
void SetActiveID(VexilContext* ctx, u32 id, VexilActiveItemType type, bool closePopups);
// Releases the active item from the next frame on.
void ReleaseActiveID(VexilContext* ctx);
// The mouse buttons held now, bit b for io.mouseDown[b].
u8 HeldMouseButtons(VexilContext* ctx);
// The release on the button going up: the item stays hot and hovered in this
// frame and nothing else sees the left button.
void ReleaseActiveIDOnMouseUp(VexilContext* ctx, u32 id);

// Mouse and keys; b: 0 left, 1 right, 2 middle.
bool ContainsCursor(VexilContext* ctx, TB::Rect rect);
bool MouseJustWentDown(VexilContext* ctx, int b);
bool MouseJustWentUp(VexilContext* ctx, int b);
bool MouseJustWentDownInRegion(VexilContext* ctx, int b, TB::Rect rect);
bool MouseJustWentUpInRegion(VexilContext* ctx, int b, TB::Rect rect);
bool MouseJustWentDownAndUpInRegion(VexilContext* ctx, int b, TB::Rect rect);
bool IsKeyPressed(VexilContext* ctx, int key);  // key: a VexilKey slot
// x <= px < x + w and y <= py < y + h.
bool RectContains(TB::Rect rect, hmm_vec2 p);
// The platforms' "no mouse" position, exactly (-1, -1); any other position,
// negative ones above and left of the window included, is a real one.
inline bool MouseIsOutside(hmm_vec2 p) { return p.X == -1.0f && p.Y == -1.0f; }

// Frame cycle.
void Begin(VexilContext* ctx);
void End(VexilContext* ctx);

// Redraw scheduling on the nowMs clock.
void AbsSetRedrawAtTime(VexilContext* ctx, i64 ms);
bool AbsRedrawAtInterval(VexilContext* ctx, i64& dueMs, f32 intervalSeconds);

}  // namespace Vexil

#include "vexil/vexil_popup.h"
#include "vexil/vexil_scissor.h"
#include "vexil/vexil_window.h"
