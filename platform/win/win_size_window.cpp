// The editor-size request of the Windows VST2 plug-in: the host resizes its
// window when it can; otherwise the editor and the host's windows around it
// are resized here, as far up as they look like the editor's frame.
#include "platform/win/win_os_layer.h"

#include "core/plugin.h"
#include "formats/vst2/vst2_layer.h"

namespace {

constexpr UINT WinSizeFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
// A host window more than this much larger than its child is not a frame of it.
constexpr LONG WinFrameSlack = 100;

void WinResize(HWND window, LONG width, LONG height) {
  SetWindowPos(window, nullptr, 0, 0, width, height, WinSizeFlags);
}

bool WinIsMDIClient(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return wcscmp(name, L"MDIClient") == 0;
}

}  // namespace

// Resizes the editor window to width x height and each ancestor that holds it
// with a border, keeping the border. The walk ends at the desktop (never
// resized), at an MDI client area, at a dialog-frame border, or at a window
// much larger than its child.
void WinSizeHostWindows(HWND editor, i32 width, i32 height) {
  LONG extraWidth = 0, extraHeight = 0;
  HWND current = editor;
  HWND desktop = GetDesktopWindow();
  while (current) {
    HWND parent = GetAncestor(current, GA_PARENT);
    if (!parent || parent == desktop || WinIsMDIClient(parent)) {
      WinResize(current, width + extraWidth, height + extraHeight);
      return;
    }
    RECT currentRect = {}, parentRect = {};
    GetWindowRect(current, &currentRect);
    GetWindowRect(parent, &parentRect);
    WinResize(current, width + extraWidth, height + extraHeight);
    // The parent's border around this window; the borders of every level add
    // up, so a frame never ends up smaller than the window it holds.
    LONG borderWidth = (parentRect.right - parentRect.left) - (currentRect.right - currentRect.left);
    LONG borderHeight = (parentRect.bottom - parentRect.top) - (currentRect.bottom - currentRect.top);
    extraWidth += borderWidth;
    extraHeight += borderHeight;
    current = parent;
    if (borderWidth == 2 * GetSystemMetrics(SM_CYDLGFRAME)) {
      WinResize(current, width + extraWidth, height + extraHeight);
      return;
    }
    if (borderWidth > WinFrameSlack || borderHeight > WinFrameSlack) return;
  }
}

// 1 when the host resized its window, 0 when the windows were resized here.
extern "C" i32 Plugin_SizeWindow(Plugin* plugin, i32 width, i32 height) {
  if (!plugin) return 0;
  Platform* platform = &plugin->platform;
  HWND editor = platform->os ? platform->os->window : nullptr;
  i32 result = 1;
  if (VSTHostSizeWindow(plugin, width, height)) {
    platform->width = width;
    platform->height = height;
    if (VSTLayer* layer = VSTLayerOf(plugin)) VSTSetEditorRect(layer, width, height);
  } else {
    result = 0;
    // The editor's WM_SIZE stores the new size in the Platform record.
    if (editor) WinSizeHostWindows(editor, width, height);
  }
  if (editor) {
    WinResize(editor, platform->width, platform->height);
    platform->redrawRequested = 1;
  }
  return result;
}
