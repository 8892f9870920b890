#pragma once
// The "Load From File" and "Save Preset" dialogs. A modal dialog runs its own
// event loop, in which the host may close the editor or the plug-in: it is
// therefore only asked for while a frame is built and run after the frame
// has ended, as the last step of the frame entry. While it runs the
// instance's dialogOpen is set: closing the editor then only marks it
// (PresetDialogWindowClosing), and destroying the instance leaves the freeing
// to the dialog's caller, so nothing the dialog returns to has gone.
struct Corvane;

enum PresetDialogKind {
  PresetDialog_None = 0,
  PresetDialog_Load = 1,
  PresetDialog_Save = 2,
};

// During a frame: ask for a dialog after it (the last request of a frame
// wins; nothing while a dialog is already open).
void RequestPresetDialog(Corvane* instance, PresetDialogKind kind);

// After the frame has ended: runs the requested dialog, then loads or saves
// the chosen file when the editor window and the instance are still there.
// The instance may be freed inside this call: the caller touches neither it
// nor its Plugin afterwards.
void RunRequestedPresetDialog(Corvane* instance);

// The editor window is closing: a running dialog's answer is dropped, and a
// request not yet run is forgotten.
void PresetDialogWindowClosing(Corvane* instance);
