#pragma once
// The Plugin_* functions of a host that asks nothing and is told nothing, for
// test programs that supply their own Plugin_SendMidiMessages and must not
// allocate or record. Include it in exactly one file of such a program.
#include "core/plugin.h"

extern "C" {
i32 Plugin_SizeWindow(Plugin*, i32, i32) { return 1; }
void Plugin_BeginParameterEdit(Plugin*, i32) {}
void Plugin_ParameterChanged(Plugin*, i32, f32) {}
void Plugin_EndParameterEdit(Plugin*, i32) {}
const char* Plugin_GetHostVendorName(Plugin*) { return ""; }
const char* Plugin_GetHostProductName(Plugin*) { return ""; }
i32 Plugin_GetHostVersion(Plugin*) { return 0; }
}
