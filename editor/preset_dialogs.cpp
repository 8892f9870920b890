// The preset dialogs, run after the frame that asked for them.
#include "editor/preset_dialogs.h"

#include <string.h>

#include "base/ut_memory.h"
#include "base/ut_sprintf.h"
#include "core/corvane.h"
#include "editor/file_dialogs.h"
#include "editor/preset_files.h"

void RequestPresetDialog(Corvane* cv, PresetDialogKind kind) {
  if (cv && !cv->dialogOpen) cv->dialogRequest = kind;
}

void PresetDialogWindowClosing(Corvane* cv) {
  if (!cv) return;
  cv->dialogRequest = PresetDialog_None;
  if (cv->dialogOpen) cv->dialogWindowClosed = true;
}

void RunRequestedPresetDialog(Corvane* cv) {
  if (!cv || cv->dialogOpen || cv->dialogRequest == PresetDialog_None) return;
  i32 kind = cv->dialogRequest;
  // Cleared before the dialog runs, so that one request leads to one dialog.
  cv->dialogRequest = PresetDialog_None;

  char pattern[16];
  stbsp_snprintf(pattern, (int)sizeof pattern, "*.%s", PresetExtension);
  const char* patterns[1] = {pattern};
  // Set before the dialog's own event loop starts: a frame run from inside it returns at the first
  // test above instead of opening a second dialog.
  cv->dialogOpen = true;
  cv->dialogWindowClosed = false;
  const char* chosen = kind == PresetDialog_Load
                           ? OpenFileDialog("Load Corvane Preset", "", 1, patterns, PresetFilterDescription, false)
                           : SaveFileDialog("Save Corvane Preset", "", 1, patterns, PresetFilterDescription);
  cv->dialogOpen = false;

  // Tested before anything else is done with the answer, since after the delete no member of cv
  // may be touched.
  if (cv->destroyPending) {
    delete cv;  // the host destroyed the plug-in while the dialog ran
    return;
  }
  // A null or empty name means there is no file to use, and an answer that arrives after the
  // editor window closed is dropped.
  if (!chosen || !chosen[0] || cv->dialogWindowClosed) return;
  if (kind == PresetDialog_Load) {
    LoadPresetFile(cv, chosen);
  } else if (char* name = PresetSaveName(chosen)) {
    // PresetSaveName returns a heap string, which is freed here whether or not the save succeeded.
    SavePresetFile(cv, name);
    utFree(name);
  } else {
    cv->errorFlag = true;
    stbsp_snprintf(cv->errorText, (int)sizeof cv->errorText, "Save failed: out of memory");
  }
  RequestRedraw(cv);  // the result, or the error popup, shows in the next frame
}
