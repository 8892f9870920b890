#pragma once
// The options menu's "Set All Keyswitches Macro": the four channels'
// keyswitch notes in one step, from a starting note, chromatically or on
// white keys only.
#include "base/ut_types.h"

struct Corvane;

// The submenu's content, inside its begun window (its caller ends it).
void DrawKeyswitchMacro(Corvane* instance);

// "Confirm": channel 0 gets the starting note, each further channel the next
// note (the next white key with white keys only), up to note 127; channels
// that would go past it keep theirs. Each note set goes to the channel, to
// its keyswitch-note parameter and to the host.
void ApplyKeyswitchMacro(Corvane* instance);
