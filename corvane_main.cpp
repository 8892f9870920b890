// The unity source of the plug-in deliverables: every source file of one
// deliverable in one translation unit. The build picks the deliverable:
//   CORVANE_BUILD_VST2_MAC  CorvaneVST, the VST2 plug-in of the macOS layer
//                           (on Linux with GNUstep standing in for Cocoa); its
//                           Objective-C++ files are the second unity source,
//                           corvane_main_mac.mm
//   CORVANE_BUILD_VST2_WIN  Corvane32.dll, the 32-bit Windows VST2 plug-in
//   CORVANE_BUILD_AU_MAC    CorvaneAU, the Audio Unit of the macOS layer (on
//                           Linux as a GNUstep bundle); its Objective-C++
//                           files are in corvane_main_mac.mm too
#if !defined(CORVANE_BUILD_VST2_MAC) && !defined(CORVANE_BUILD_VST2_WIN) && !defined(CORVANE_BUILD_AU_MAC)
#error "corvane_main.cpp: define the deliverable to build"
#endif

// Base utilities.
#include "base/ut_colour.cpp"
#include "base/ut_console.cpp"
#include "base/ut_file.cpp"
#include "base/ut_geometry.cpp"
#include "base/ut_memory.cpp"
#include "base/ut_path.cpp"
#include "base/ut_print.cpp"
#include "base/ut_sprintf.cpp"
#include "base/ut_string.cpp"
#include "base/ut_utf8.cpp"

// Plug-in core.
#include "core/chord_presets.cpp"
#include "core/config_file.cpp"
#include "core/engine.cpp"
#include "core/instance.cpp"
#include "core/note_text.cpp"
#include "core/parameters.cpp"
#include "core/plugin_callbacks.cpp"
#include "core/scales.cpp"
#include "core/state.cpp"
#include "resources/embedded_fonts.cpp"
#include "resources/factory_presets.cpp"

// GUI framework.
#include "vexil/vexil_behaviour.cpp"
#include "vexil/vexil_context.cpp"
#include "vexil/vexil_draw_list.cpp"
#include "vexil/vexil_font_build.cpp"
#include "vexil/vexil_frame.cpp"
#include "vexil/vexil_graphics_buffer.cpp"
#include "vexil/vexil_hot.cpp"
#include "vexil/vexil_id.cpp"
#include "vexil/vexil_items.cpp"
#include "vexil/vexil_popup.cpp"
#include "vexil/vexil_renderer.cpp"
#include "vexil/vexil_renderer_flush.cpp"
#include "vexil/vexil_scissor.cpp"
#include "vexil/vexil_stb_impl.cpp"
#include "vexil/vexil_style.cpp"
#include "vexil/vexil_text_input.cpp"
#include "vexil/vexil_text_measure.cpp"
#include "vexil/vexil_widgets.cpp"
#include "vexil/vexil_window.cpp"
#include "vexil/vexil_window_order.cpp"

// Plug-in editor.
#include "editor/channel_panel.cpp"
#include "editor/chord_identify.cpp"
#include "editor/chord_picker.cpp"
#include "editor/draw_callbacks.cpp"
#include "editor/editor_frame.cpp"
#include "editor/editor_gui.cpp"
#include "editor/editor_state.cpp"
#include "editor/fonts.cpp"
#include "editor/gestures.cpp"
#include "editor/keyboard.cpp"
#include "editor/keyswitch_macro.cpp"
#include "editor/load_preset_menu.cpp"
#include "editor/note_slider.cpp"
#include "editor/options_menu.cpp"
#include "editor/popups.cpp"
#include "editor/preset_dialogs.cpp"
#include "editor/preset_files.cpp"
#include "editor/themes.cpp"
#include "editor/tooltips.cpp"
#include "editor/top_bar.cpp"
#include "editor/user_scales.cpp"

// The renderer backend: Direct3D 9 on Windows, OpenGL on macOS. Their system
// headers bring in windows.h on Windows, whose macros (DrawText, GetCharWidth)
// would rename the framework calls of the files above: they come after them.
#if defined(CORVANE_BUILD_VST2_WIN)
#include "vexil/vexil_renderer_d3d9.cpp"
#else
#include "vexil/vexil_renderer_gl.cpp"
#endif

#if defined(CORVANE_BUILD_AU_MAC)
// Audio Unit adapter.
#include "formats/au/au_effect.cpp"
#include "formats/au/au_host_calls.cpp"
#else
// VST2 adapter.
#include "formats/vst2/vst2_dispatcher.cpp"
#include "formats/vst2/vst2_entry.cpp"
#include "formats/vst2/vst2_host_calls.cpp"
#endif

// Platform layer (the macOS layer's files are Objective-C++: corvane_main_mac.mm).
#if defined(CORVANE_BUILD_VST2_WIN)
#include "platform/win/win_clipboard.cpp"
#include "platform/win/win_dll.cpp"
#include "platform/win/win_file_dialogs.cpp"
#include "platform/win/win_files.cpp"
#include "platform/win/win_platform.cpp"
#include "platform/win/win_services.cpp"
#include "platform/win/win_size_window.cpp"
#include "platform/win/win_window.cpp"
#endif
