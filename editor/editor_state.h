#pragma once
// The editor's own per-instance record, kept behind Corvane::editorState so
// that the core knows nothing of it. Created by the first frame, freed by
// the instance's teardown hook.
#include "base/ut_types.h"
#include "editor/gestures.h"

struct Corvane;

struct EditorState {
  EditorGestures gestures;
  // The first frame's set-up ran since the window last closed.
  bool setUp;
  // The context's clock only moves forward: the platform's frame time is
  // followed by its non-negative steps.
  bool clockStarted;
  i64 lastPlatformMs;
  // Requests that live for one DrawGUI call: set by the options menu's
  // "Third-Party Licences" and "About" entries, taken by the popups at the
  // end of the same frame.
  bool licenceRequest;
  bool aboutRequest;
  // The on-screen key that was last the active item (its ID), 0 none.
  u32 keyboardClickedId;
};

// The instance's editor record, made (and the teardown hook installed) on
// first use; null only when out of memory.
EditorState* EditorStateOf(Corvane* instance);
// The teardown hook: ends what the editor began and frees its record.
void EditorTeardown(Corvane* instance);
