#pragma once
// The editor's side of the platform contract (the PlatformCallback_*
// functions of platform/platform.h) and the pieces it is made of.
#include "platform/platform.h"
#include "vexil/vexil_context.h"

// The platform's input of one frame into the GUI's input block (all but the
// clock, which the frame entry keeps monotonic). Negative or NaN frame
// times become 0.
void CopyPlatformInput(const Platform* platform, VexilIO* io);
