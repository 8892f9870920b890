/*
 * Creates the editor's record on first request, stores it with its teardown hook in the instance,
 * and frees it at teardown.
 */
#include "editor/editor_state.h"

#include <new>

#include "core/corvane.h"

EditorState* EditorStateOf(Corvane* instance) {
  if (!instance) return nullptr;
  if (!instance->editorState) {
    EditorState* state = new (std::nothrow) EditorState();
    if (!state) return nullptr;
    for (u32& owner : state->gestures.owner) owner = 0;
    state->gestures.keyboardNote = -1;
    instance->editorState = state;
    instance->editorTeardown = EditorTeardown;
  }
  return (EditorState*)instance->editorState;
}

void EditorTeardown(Corvane* instance) {
  if (!instance || !instance->editorState) return;
  // Comes before the delete, while the record still exists; a repeated teardown returns early.
  GesturesEndAll(instance);
  delete (EditorState*)instance->editorState;
  instance->editorState = nullptr;
  instance->editorTeardown = nullptr;
}
