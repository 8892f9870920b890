// Construction and destruction of the GUI context and its windows.
#include "vexil/vexil_context.h"

#include <string.h>

// The empty braces leave the three drawing callbacks null.
VexilWindowStyle VexilDefaultWindowStyle() {
  VexilWindowStyle style = {};
  for (f32& p : style.padding) p = 4.0f;
  style.scrollbarGap = 4.0f;
  style.scrollbarWidth = 16.0f;
  return style;
}

// placementSlot starts at -1 because 0 already means a place to the right. The buffer gets its
// renderer as a plain pointer, which the destructor does not delete.
VexilWindow::VexilWindow(u32 windowId, Vexil::Renderer* renderer)
    : name{},
      begun(false),
      commandBuffer(nullptr),
      drawn(false),
      root(nullptr),
      parent(nullptr),
      children{},
      popupParent(nullptr),
      nestingOrder(0),
      nestedCount(0),
      flags(0),
      userFlags(0),
      style(VexilDefaultWindowStyle()),
      contentRect{},
      outerRect{},
      hoverRect{},
      visibleRect{},
      id(windowId),
      fitsX(false),
      fitsY(false),
      contentSize{},
      scroll{},
      maxScroll{},
      needScrollY(false),
      needScrollX(false),
      placementSlot(-1) {
  buffer.recording = true;
  buffer.antiAliased = true;
  buffer.renderer = renderer;
}

// Frees the list of children, not the windows in it: the context deletes windows through its own
// list, so deleting them here would free them twice.
VexilWindow::~VexilWindow() { children.Free(); }

// The same clearing stb_textedit's initialise does, which lives on the
// implementation side of the library.
static void VexilClearTextEditState(STB_TexteditState* state) {
  // Zeroing also empties the undo side, whose records fill from the bottom of the shared arrays.
  memset((void*)state, 0, sizeof(*state));
  // Redo records grow down from the top, so an empty redo side starts at the full count; 0 would
  // make it look full.
  state->undostate.redo_point = kVexilTextEditUndoStates;
  state->undostate.redo_char_point = kVexilTextEditUndoChars;
  state->initialized = 1;
  state->single_line = 1;
}

// Members not in this list, such as renderer and overlayBuffer, are default-constructed. The body
// then sets what must not stay zero and pushes the base entries of the scissor and ID stacks.
VexilContext::VexilContext()
    : frameCount(0),
      redrawRequested(false),
      redrawAtSeconds(0),
      redrawAtMs(0),
      time(0),
      nowMs(0),
      currentBuffer(nullptr),
      userData(nullptr),
      scratch{},
      defaultWindowStyle(VexilDefaultWindowStyle()),
      defaultWindowFlags(VexilWindowFlags::NoPadding | VexilWindowFlags::NoScrollbarX |
                         VexilWindowFlags::NoScrollbarY),
      io{},
      cursorRequest(0),
      textInputHasFocus(false),
      mousePressPos{},
      mouseDownPrev{},
      mousePosPrev{},
      mouseDelta{},
      scrollbarGrabOffset(0),
      textEditBuffer{},
      textEditLength(0),
      focusedTextInput(0),
      focusedTextInputPrev(0),
      caretBlinkAtMs(0),
      caretVisible(true),
      caretBlinkInterval(0.5f),
      hoverList{},
      windows{},
      windowStack{},
      windowStackFlags{},
      currentWindow(nullptr),
      hoveredWindow(nullptr),
      hoveredWindowPrev(nullptr),
      hoveredContentWindow(nullptr),
      focusedWindow(nullptr),
      createdWindow(nullptr),
      nextWindowStyle(VexilDefaultWindowStyle()),
      nextWindowUserFlags(0),
      nextWindowContentSize{},
      popupStack{},
      popupsBeingBuilt{},
      popupOpenedThisFrame(0),
      submenuOpenerId(0),
      popupDelayUntilMs(0),
      submenuWindow(nullptr),
      pendingSubmenuOpenerId(0),
      insideSafeTriangle(false),
      submenuHoverDelay(0.35f),
      scissorStacks{},
      scissorRect{},
      scissorEnabled(false),
      buttonRepeatRate(0),
      buttonRepeatAtMs(0),
      activeIdPrev(0),
      hotIdPrev(0),
      hoveredIdPrev(0),
      hotId(0),
      nextHotId(0),
      hoveredId(0),
      nextHoveredId(0),
      activeItem{},
      nextActiveItem{},
      activeButtons(0),
      nextActiveButtons(0),
      focusNextTextInput(false),
      tabHandled(false),
      dragSourceId(0),
      dragPayloadKind(0),
      dragPayloadValue(0),
      idStack{},
      drawScratch{},
      rightClickFollowId(0),
      sliderDrag{},
      textInputByteLimit(0) {
  // The overlay buffer records only between Begin and End.
  overlayBuffer.recording = false;
  overlayBuffer.antiAliased = true;
  // The braces left this 0; 1 means one physical pixel per logical unit until the input is filled
  // in.
  io.displayScale = 1.0f;
  activeItem.closePopups = true;
  nextActiveItem.closePopups = true;
  // 0 would mean a slider held at its lower limit, so the state starts as following.
  sliderDrag.dragRange = 1;
  textEditBuffer.Resize(64);
  VexilClearTextEditState(&textEditState);
  windows.Reserve(16);
  Vexil::PushScissorStack(this);  // the base stack, never popped
  idStack.Reserve(8);
  // GetID seeds its hash with the top of this stack, so an entry must exist before the first
  // PushID; top-level IDs are seeded with 0.
  idStack.Push(0u);
}

// The windows go first, while members such as the renderer still exist, since those are destroyed
// after this body. The remaining lists then hold stale pointers, and only their storage is freed.
VexilContext::~VexilContext() {
  for (VexilWindow* window : windows) delete window;
  windows.Free();
  // Every stack up to the capacity may hold storage (see scissorStacks).
  for (i32 i = 0; i < scissorStacks.capacity; ++i) scissorStacks.data[i].Free();
  // Must follow the loop, which reads the inner stacks from this array's storage.
  scissorStacks.Free();
  hoverList.Free();
  windowStack.Free();
  windowStackFlags.Free();
  popupStack.Free();
  popupsBeingBuilt.Free();
  idStack.Free();
  drawScratch.Free();
  textEditBuffer.Free();
  // The overlay buffer and the renderer free their own storage.
}

namespace Vexil {

// Points into the context itself, so it is valid only as long as the context lives.
VexilIO* GetIO(VexilContext* ctx) { return &ctx->io; }

}  // namespace Vexil
