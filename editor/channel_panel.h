#pragma once
// One harmony channel's panel: activation, name, chord presets, keyswitch
// and its note, constrain with its key and scale knobs and their menus.
// Every control but the name and the presets edits a host parameter with
// begin, change and end; a menu choice sends the change alone.
#include "base/ut_vector.h"

struct Corvane;
struct VexilContext;
struct VexilStyle;
struct VexilWindow;

// Draws channel's panel in rect of the enclosing window; the caller has
// pushed the channel index on the ID stack.
void DoHarmonyChannelGui(Corvane* instance, VexilStyle* style, TB::Rect rect, int channel);

void DrawActiveChannelBackground(void* userData, VexilContext* ctx, VexilWindow* window);
