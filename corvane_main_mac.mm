// The second unity source of the macOS deliverables: every Objective-C++
// file of the macOS layer in one translation unit, beside corvane_main.cpp.
#include "platform/mac/mac_clip.mm"
#include "platform/mac/mac_clipboard.mm"
#include "platform/mac/mac_file_dialogs.mm"
#include "platform/mac/mac_files.mm"
#include "platform/mac/mac_host_view.mm"
#include "platform/mac/mac_platform.mm"
#include "platform/mac/mac_timers.mm"
#include "platform/mac/mac_view.mm"

#if defined(CORVANE_BUILD_AU_MAC)
// The Audio Unit's view factory.
#include "formats/au/au_view_factory.mm"
#else
// The VST2 adapter's macOS editor support.
#include "formats/vst2/vst2_editor_mac.mm"
#endif
