// The editor beside a host thread: while the host plays and loads state
// blobs with custom presets, the editor's frames play the on-screen keyboard,
// show what sounds and save into and load from the custom presets. Run under
// ThreadSanitizer (scripts/test.d/26-editor-threads.sh) this must be clean;
// anywhere it must end with nothing sounding and the presets intact.
#include <atomic>
#include <thread>
#include <vector>

#include "core/state.h"
#include "tests/editor/editor_bands.h"

namespace {

struct EditorThreads : EditorBands {
  void SetUp() override {
    EditorBands::SetUp();
    Open();
    Frame(3);
  }
  VexilWindow* List() const {
    for (VexilWindow* w : instance->gui.windows)
      if (!strcmp(w->name, "NotePicker") && w->parent && !strcmp(w->parent->name, "NotePicker")) return w;
    return nullptr;
  }
  // A state blob of this instance with the given custom presets.
  std::vector<u8> BlobWithCustomPresets(const std::vector<std::vector<i32>>& presets) {
    InstanceStateLock lock(instance);
    std::vector<Array<i32>> kept(CustomChordPresetCount);
    for (i32 k = 0; k < CustomChordPresetCount; k++) {
      Array<i32>& list = instance->chordPresets[CustomChordPresetIndex(instance, k)].intervals;
      for (i32 o : list) kept[k].Push(o);
      list.Clear();
      for (i32 o : presets[(size_t)k]) list.Push(o);
    }
    SavePluginState(instance);
    std::vector<u8> blob(instance->stateBuffer.data, instance->stateBuffer.data + instance->stateBuffer.size);
    for (i32 k = 0; k < CustomChordPresetCount; k++) {
      Array<i32>& list = instance->chordPresets[CustomChordPresetIndex(instance, k)].intervals;
      list.Clear();
      for (i32 o : kept[k]) list.Push(o);
      kept[k].Free();
    }
    return blob;
  }
  // Through the list's menu: "Presets", then "Load Chord Preset" or "Save
  // Chord Preset", then custom preset k.
  bool CustomPreset(bool save, i32 k) {
    VexilWindow* l = List();
    RightClickAt({l->contentRect.x + 30, l->contentRect.y + 30});
    if (!Popup(0)) return false;
    const f32 b = Size(VexilStyleSize::ButtonH);
    HoverAt(MenuRow(0, b));
    if (!Popup(1)) return false;
    HoverAt(MenuRow(1, save ? b : 0.0f));
    if (!Popup(2)) return false;
    f32 y = (f32)k * b;
    if (!save) {
      const i32 p = CustomChordPresetIndex(instance, k);
      y = (f32)p * b + (f32)instance->chordPresetSeparators.size * b * 0.5f;
    }
    ClickAt(MenuRow(2, y));
    return Popup(0) == nullptr;  // the choice closed the menus
  }
};

TEST_F(EditorThreads, HostPlaysAndLoadsWhileTheEditorPlaysAndUsesTheCustomPresets) {
  const std::vector<u8> blobs[2] = {
      BlobWithCustomPresets({{0, 4, 7}, {-12, 0}, {0, 3, 7, 10}, {-24, 24}}),
      BlobWithCustomPresets({{0}, {0, 7, 12, 19, 24}, {}, {-5, 0, 5, 100, -100}}),
  };
  std::atomic<bool> stop{false};
  std::thread host([&] {
    for (u32 i = 0; !stop.load(); i++) {
      const u8 note = (u8)(64 + i % 8);  // away from the keyswitch notes
      MidiMessage on = {0, 0x90, note, 90};
      MidiMessage off = {0, 0x80, note, 0};
      PluginCallback_ProcessMidi(plugin, &on);
      PluginCallback_ProcessBlock(plugin);
      PluginCallback_ProcessMidi(plugin, &off);
      PluginCallback_ProcessBlock(plugin);
      if (i % 8 == 0) PluginCallback_SetPluginState(plugin, blobs[i / 8 % 2].data(), (u32)blobs[i / 8 % 2].size());
      if (i % 8 == 4) {
        i32 size = 0;
        PluginCallback_GetPluginState(plugin, &size);
      }
      std::this_thread::yield();
    }
  });

  for (i32 round = 0; round < 6; round++) {
    const Point key = WhiteKey(14 + round);
    MouseAt(key);
    Frame();
    Press();
    Frame(2);
    Release();
    Frame(2);
    EXPECT_TRUE(CustomPreset(true, round % 4)) << round;
    EXPECT_TRUE(CustomPreset(false, (round + 1) % 4)) << round;
  }
  stop = true;
  host.join();
  Frame(3);
  PluginCallback_ProcessBlock(plugin);

  EngineNoteView view;
  ReadEngineNotes(instance, &view);
  for (i32 n = 0; n < 128; n++) EXPECT_FALSE(view.sounding[n]) << "note " << n << " still sounds";
  InstanceStateLock lock(instance);
  for (i32 k = 0; k < CustomChordPresetCount; k++) {
    // Whole lists, as a load or a save leaves them: offsets within two
    // octaves, each once, ascending (every list here is written that way).
    const ChordPreset& p = instance->chordPresets[CustomChordPresetIndex(instance, k)];
    for (i32 i = 0; i < p.intervals.size; i++) {
      EXPECT_GE(p.intervals[i], -24) << "preset " << k;
      EXPECT_LE(p.intervals[i], 24) << "preset " << k;
      if (i > 0) {
        EXPECT_LT(p.intervals[i - 1], p.intervals[i]) << "preset " << k;
      }
    }
  }
}

}  // namespace
