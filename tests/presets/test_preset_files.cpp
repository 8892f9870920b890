// Preset files: names and files written, loads and saves that fail, the
// round trip, the factory presets and the dialogs around them.
#include <fcntl.h>

#include "resources/factory_presets.h"
#include "tests/presets/preset_fixture.h"

namespace {

using PresetFiles = PresetFixture;

// Touches parameters, a channel's intervals and name, a user scale, plain settings and a custom
// chord, so that a load or save which loses one of these groups shows up when states are compared.
// The values are ones the tests look for later, such as MIDI channel 9 and keyswitch note 77.
void ChangeSomeOfEverything(Corvane* cv) {
  SetParamValue(&cv->params[ParamIndex_MidiChannel], 9);
  OnParamChange(cv, &cv->params[ParamIndex_MidiChannel]);
  Parameter* keyswitch = &cv->params[ChannelParamIndex(2, ChannelParam_KeyswitchNote)];
  SetParamValue(keyswitch, 77);
  OnParamChange(cv, keyswitch);
  cv->channels[1].intervals[UnisonInterval + 4] = true;
  snprintf(cv->channels[3].name, sizeof cv->channels[3].name, "Pad");
  snprintf(cv->scales[FirstUserScale + 1].userName, 64, "Dorian-ish");
  cv->scales[FirstUserScale + 1].notes[6] = true;
  cv->retrigger = false;
  cv->keyboardOctave = 1;
  cv->chordPresets[CustomChordPresetIndex(cv, 0)].intervals.InitializerList({0, 4, 7});
}

TEST_F(PresetFiles, SaveNamesAndTheFilesWritten) {
  ASSERT_EQ(mkdir((dir + "my.presets").c_str(), 0755), 0);
  // Nothing changes the instance between the cases, so this one blob is what each written file has
  // to hold.
  Bytes blob = Save();
  // The extension is added unless the answer already ends in it, whatever the case of its letters:
  // Chords.CORVANE stays as it is, while chords.corvane.bak ends in .bak and becomes
  // chords.corvane.bak.corvane. The dot in the folder name my.presets does not count as an
  // extension of the file.
  struct Case {
    const char* answer;
    const char* written;
  } cases[] = {
      {"chords", "chords.corvane"},
      {"chords.corvane", "chords.corvane"},
      {"Chords.CORVANE", "Chords.CORVANE"},
      {"my.presets/chords", "my.presets/chords.corvane"},
      {"chords.txt", "chords.txt.corvane"},
      {"chords.corvane.bak", "chords.corvane.bak.corvane"},
      {"Grüße ♫", "Grüße ♫.corvane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Each case starts with my.presets alone in the folder, so the listing shows exactly what the
    // save added. The star stands outside the quotes, or the shell would not expand it.
    ASSERT_EQ(system(("rm -rf '" + dir + "'* && mkdir '" + dir + "my.presets'").c_str()), 0);
    FakeDialogs::Reset();
    SaveThroughDialog(dir + c.answer);
    EXPECT_FALSE(cv->errorFlag) << cv->errorText;
    EXPECT_EQ(Listing(), (std::set<std::string>{"my.presets/", c.written}));
    Bytes file;
    ASSERT_TRUE(ReadFileBytes(dir + c.written, &file));
    EXPECT_EQ(file, blob);
  }

  // The reset at the start of each case leaves only the last case's dialog on record.
  std::vector<FakeDialogs::Call> calls = FakeDialogs::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].save);
  EXPECT_EQ(calls[0].title, "Save Corvane Preset");
  EXPECT_EQ(calls[0].defaultPath, "");
  EXPECT_EQ(calls[0].patterns, (std::vector<std::string>{"*.corvane"}));
  EXPECT_EQ(calls[0].description, "Corvane Preset");
}

TEST_F(PresetFiles, CancelledDialogsDoNothing) {
  Bytes before = Save();
  for (PresetDialogKind kind : {PresetDialog_Save, PresetDialog_Load}) {
    FakeDialogs::Cancel();
    RequestPresetDialog(cv, kind);
    RunRequestedPresetDialog(cv);
  }
  // Without a request no dialog runs.
  RunRequestedPresetDialog(cv);
  // One save and one load dialog, in the order of the loop; the run without a request added no
  // third.
  EXPECT_EQ(FakeDialogs::Calls().size(), 2u);
  EXPECT_EQ(FakeDialogs::Calls()[1].title, "Load Corvane Preset");
  EXPECT_FALSE(FakeDialogs::Calls()[1].allowMultiple);
  EXPECT_FALSE(cv->errorFlag);
  EXPECT_TRUE(Listing().empty());
  EXPECT_EQ(Save(), before);
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), 0u);
}

TEST_F(PresetFiles, SavedPresetLoadsBackToTheSameState) {
  ChangeSomeOfEverything(cv);
  Bytes blob = Save();
  SaveThroughDialog(dir + "round");
  ASSERT_FALSE(cv->errorFlag) << cv->errorText;

  OtherInstance other;
  // Clears the host's record so that the notices counted below come from the load alone.
  FakeHost::Reset();
  LoadThroughDialog(dir + "round.corvane", other.cv);
  EXPECT_FALSE(other.cv->errorFlag) << other.cv->errorText;
  EXPECT_EQ(Save(other.cv), blob);
  EXPECT_EQ(other.cv->midiOutChannel, 9);
  EXPECT_EQ(other.cv->channels[2].keyswitchNote, 77.0f);
  EXPECT_STREQ(other.cv->scales[FirstUserScale + 1].userName, "Dorian-ish");
  EXPECT_EQ(other.cv->chordPresets[CustomChordPresetIndex(other.cv, 0)].intervals.size, 3);
  std::vector<FakeHost::Call> changes = FakeHost::CallsOf(FakeHost::CallKind::ParameterChanged);
  // The host gets as many notices as there are parameters, although only a few values differ from
  // a new instance, and they all have to name the plug-in that was loaded into, not the one that
  // saved.
  ASSERT_EQ(changes.size(), (size_t)ParameterCount);
  for (const FakeHost::Call& change : changes) EXPECT_EQ(change.plugin, other.plugin);
}

// Each failed load names its cause and leaves the instance as it was.
TEST_F(PresetFiles, LoadFailuresGiveTheirTextAndChangeNothing) {
  ChangeSomeOfEverything(cv);
  Bytes state = Save();
  Bytes half(state.begin(), state.begin() + (long)state.size() / 2);
  // Eight bytes end just before the size field at offset 8. The magic is still whole, so this file
  // is refused for its length and not as foreign data.
  Bytes headerOnly(state.begin(), state.begin() + 8);
  Bytes wrongMagic = state;
  // Flipping all bits makes the byte differ whatever its value was.
  wrongMagic[0] ^= 0xFF;
  // Whole-length blobs of other settings whose chunk walk ends early: loaded
  // as the host's state would be, their first chunks would apply.
  const u32 factorySize = (u32)binary_data::Default_corvane[8] | (u32)binary_data::Default_corvane[9] << 8;
  // The size comes from the blob's own header, low byte first: bytes 0x34 0x12 would mean 0x1234,
  // or 4660. Two bytes are enough for a blob of up to 65535 bytes.
  Bytes factory(binary_data::Default_corvane, binary_data::Default_corvane + factorySize);
  auto chunkAt = [&](const Bytes& blob, int k) {
    // Steps over k chunks from the end of the state header. Each step adds a chunk header and the
    // data size stored at offset 16 of that header, low byte first, so k = 3 ends at the start of
    // the fourth chunk.
    size_t at = StateHeaderSize;
    for (int c = 0; c < k; c++) at += ChunkHeaderSize + (blob[at + 16] | blob[at + 17] << 8);
    return at;
  };
  Bytes chunkPastEnd = factory;
  // Offset 18 is the third byte of the size, so a 1 there stands for 65536 bytes, more than a blob
  // whose whole size fits in two bytes can hold.
  chunkPastEnd[chunkAt(factory, 3) + 18] = 0x01;  // the fourth chunk's data size reaches past the end
  Bytes chunkMissing = factory;
  chunkMissing[12] += 1;  // one chunk more than the blob holds

  ASSERT_EQ(mkdir((dir + "folder.corvane").c_str(), 0755), 0);
  WriteFileBytes(dir + "empty.corvane", {});
  WriteFileBytes(dir + "magic.corvane", wrongMagic);
  WriteFileBytes(dir + "half.corvane", half);
  WriteFileBytes(dir + "header.corvane", headerOnly);
  WriteFileBytes(dir + "tiny.corvane", {0x0B, 0xEF});
  WriteFileBytes(dir + "chunk.corvane", chunkPastEnd);
  WriteFileBytes(dir + "count.corvane", chunkMissing);
  // ftruncate sets the length without writing data, and the gap reads as zeros. The two files sit
  // on either side of the limit: one of exactly the limit passes the size check and is refused for
  // its content, one byte more is refused for its size.
  for (auto [name, size] : {std::pair<const char*, off_t>{"big.corvane", PresetFileSizeLimit + 1},
                            {"limit.corvane", PresetFileSizeLimit}}) {
    int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
  }

  const std::string readError = "Load failed: file could not be read\n";
  // Failures of the system end in the system's own reason, while a preset that stops too early
  // ends in "unexpected end of file". Data without the right magic is reported without a path.
  struct Case {
    const char* name;
    std::string text;  // {path} stands for the file's path
  } cases[] = {
      {"missing.corvane", "Load failed: file could not be opened\n{path}\n\nNo such file or directory"},
      {"folder.corvane", readError + "{path}\n\nIs a directory"},
      {"empty.corvane", "Load failed: file was empty\n{path}"},
      {"big.corvane", "Load failed: file is too large to be a preset\n{path}"},
      {"limit.corvane", "Load preset failed: data was not a Corvane preset"},
      {"magic.corvane", "Load preset failed: data was not a Corvane preset"},
      {"tiny.corvane", "Load preset failed: data was not a Corvane preset"},
      {"half.corvane", readError + "{path}\n\nunexpected end of file"},
      {"header.corvane", readError + "{path}\n\nunexpected end of file"},
      {"chunk.corvane", readError + "{path}\n\nunexpected end of file"},
      {"count.corvane", readError + "{path}\n\nunexpected end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir + c.name;
    std::string want = c.text;
    size_t at = want.find("{path}");
    // Six is the length of the {path} mark. Texts without the mark are compared as they stand.
    if (at != std::string::npos) want.replace(at, 6, path);
    // Cleared by hand so that each case has to raise the flag itself.
    cv->errorFlag = false;
    FakeHost::Reset();
    LoadThroughDialog(path);
    EXPECT_TRUE(cv->errorFlag);
    EXPECT_EQ(std::string(cv->errorText), want);
    EXPECT_EQ(Save(), state);
    EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), 0u);
  }
}

// A failed save is reported, leaves no temporary file and never harms the
// preset already under that name.
TEST_F(PresetFiles, SaveFailuresAreReportedAndKeepTheExistingPreset) {
  Bytes old = {0x0B, 0xEF, 0xFF, 0x0D, 1, 2, 3};
  // The cases stop the save at different steps. Bad folders and a taken temporary name fail at the
  // open, a full device fails during the write, and a folder under the target name fails although
  // the temporary file could be written.
  struct Case {
    const char* what;
    std::string target;        // the name the dialog answers
    std::string prepare;       // shell command run in dir first
    std::string text;          // start of errorText
    std::set<std::string> left;  // what dir holds afterwards
  } cases[] = {
      {"unwritable folder", "/sys/corvane-test", "", "Save failed: file could not be opened\n/sys/corvane-test.corvane\n\n",
       {}},
      {"missing folder", dir + "none/p", "", "Save failed: file could not be opened\n" + dir + "none/p.corvane\n\n", {}},
      {"full device", dir + "p", "ln -s /dev/full p.corvane.tmp",
       "Save failed: file could not be written\n" + dir + "p.corvane\n\nNo space left on device", {"p.corvane"}},
      {"temporary name taken", dir + "p", "mkdir p.corvane.tmp",
       "Save failed: file could not be opened\n" + dir + "p.corvane\n\nIs a directory",
       {"p.corvane", "p.corvane.tmp/"}},
      {"target is a folder", dir + "d", "mkdir d.corvane",
       "Save failed: file could not be written\n" + dir + "d.corvane\n\nIs a directory", {"d.corvane/", "p.corvane"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(system(("rm -rf '" + dir + "'*").c_str()), 0);
    WriteFileBytes(dir + "p.corvane", old);
    if (!c.prepare.empty()) {
      // Run from inside dir, so the prepared names can be relative. The link to /dev/full lets the
      // temporary file open but makes writing to it fail for lack of space.
      ASSERT_EQ(system(("cd '" + dir + "' && " + c.prepare).c_str()), 0);
    }
    cv->errorFlag = false;
    SaveThroughDialog(c.target);
    EXPECT_TRUE(cv->errorFlag);
    // Only the start is compared, because the first two texts leave out the system's reason, which
    // can differ between machines.
    EXPECT_EQ(std::string(cv->errorText).substr(0, c.text.size()), c.text);
    std::set<std::string> left = c.left;
    // The old preset has to survive each case, also those whose list does not name it; a set
    // ignores the second insert.
    left.insert("p.corvane");
    EXPECT_EQ(Listing(), left);
    Bytes kept;
    ASSERT_TRUE(ReadFileBytes(dir + "p.corvane", &kept));
    EXPECT_EQ(kept, old);
  }
  // Cleaning up the temporary name may remove only the link. The device it pointed to must still
  // be there, and still be a character device.
  struct stat st;
  EXPECT_EQ(lstat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(PresetFiles, OverwritingAPresetReplacesItWhole) {
  // If the new preset is shorter than these 5000 bytes, a tail left over from the old file would
  // break the comparison below.
  WriteFileBytes(dir + "p.corvane", Bytes(5000, 0xAA));
  SaveThroughDialog(dir + "p.corvane");
  EXPECT_FALSE(cv->errorFlag) << cv->errorText;
  Bytes file;
  ASSERT_TRUE(ReadFileBytes(dir + "p.corvane", &file));
  EXPECT_EQ(file, Save());
  EXPECT_EQ(Listing(), (std::set<std::string>{"p.corvane"}));
}

// Paths and system texts cannot run past errorText.
TEST_F(PresetFiles, LongPathsAreCutToTheErrorText) {
  // A single name of 3000 characters is beyond what common file systems accept, so load and save
  // both fail at the open, with a path too long for the message buffer.
  std::string path = dir + std::string(3000, 'x') + "/p.corvane";
  ASSERT_TRUE(!LoadPresetFile(cv, path.c_str()));
  // A length of one less than the buffer means the text fills it and the last byte is still the
  // terminator.
  EXPECT_EQ(strnlen(cv->errorText, sizeof cv->errorText), sizeof cv->errorText - 1);
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" test.
  EXPECT_EQ(std::string(cv->errorText).rfind("Load failed: file could not be opened\n" + dir + "xxx", 0), 0u);
  cv->errorFlag = false;
  // Wiped so that the text of the failed load cannot pass for that of the failed save.
  memset(cv->errorText, 0, sizeof cv->errorText);
  ASSERT_FALSE(SavePresetFile(cv, path.c_str()));
  EXPECT_TRUE(cv->errorFlag);
  EXPECT_EQ(strnlen(cv->errorText, sizeof cv->errorText), sizeof cv->errorText - 1);
}

TEST_F(PresetFiles, FactoryPresetsByName) {
  ChangeSomeOfEverything(cv);
  // Names have to match exactly: another case or a trailing space is enough for a refusal, and a
  // refused name leaves the MIDI channel at 9 and the host without notices.
  for (const char* name : {"default", "Default ", "Other", ""}) {
    EXPECT_FALSE(LoadFactoryPreset(cv, name)) << name;
  }
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), 0u);
  EXPECT_EQ(cv->midiOutChannel, 9);

  EXPECT_TRUE(LoadFactoryPreset(cv, "Empty"));
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), (size_t)ParameterCount);
  for (const HarmonyChannel& channel : cv->channels) {
    for (bool flag : channel.intervals) EXPECT_FALSE(flag);
  }
  // Back from the 9 set at the start, so the preset replaces settings as well as intervals.
  EXPECT_EQ(cv->midiOutChannel, 1);

  // Without this the second count would include the notices of the first load.
  FakeHost::Reset();
  EXPECT_TRUE(LoadFactoryPreset(cv, "Default"));
  EXPECT_EQ(FakeHost::CountOf(FakeHost::CallKind::ParameterChanged), (size_t)ParameterCount);
  EXPECT_TRUE(cv->channels[0].intervals[UnisonInterval + 7]);
  EXPECT_EQ(cv->channels[1].keyswitchNote, 38.0f);
  EXPECT_FALSE(cv->errorFlag);
}

// The host closes the editor or the plug-in from inside the modal dialog.
TEST_F(PresetFiles, DialogInterruptedByTheHost) {
  // Editor closed: the answer is dropped.
  FakeDialogs::SetHook([this] { PresetDialogWindowClosing(cv); });
  // With their answers used, the save would leave closed.corvane and the load would report a
  // missing file. An empty folder and a clear flag show that neither answer was acted on.
  SaveThroughDialog(dir + "closed");
  LoadThroughDialog(dir + "missing");
  EXPECT_TRUE(Listing().empty());
  EXPECT_FALSE(cv->errorFlag);

  // A second request or run from inside the dialog does nothing.
  FakeDialogs::Reset();
  // The hook runs while the save dialog is still open, so both calls arrive in the middle of the
  // outer run.
  FakeDialogs::SetHook([this] {
    RequestPresetDialog(cv, PresetDialog_Load);
    RunRequestedPresetDialog(cv);
  });
  SaveThroughDialog(dir + "once");
  EXPECT_EQ(FakeDialogs::Calls().size(), 1u);
  EXPECT_EQ(Listing(), (std::set<std::string>{"once.corvane"}));
  FakeDialogs::SetHook(nullptr);
  // The request made inside the dialog must not be kept for later either: with the hook gone,
  // another run still opens nothing.
  RunRequestedPresetDialog(cv);
  EXPECT_EQ(FakeDialogs::Calls().size(), 1u);

  // Plug-in destroyed: the instance lives until the dialog returns, then goes
  // (the sanitizer build sees any use after that, or a leak).
  OtherInstance* other = new OtherInstance;
  // Kept apart because other is deleted inside the hook, while the instance has to stay readable
  // there, marked for destruction and already cut off from its plug-in.
  Corvane* doomed = other->cv;
  FakeDialogs::SetHook([&] {
    delete other;
    EXPECT_TRUE(doomed->destroyPending);
    EXPECT_EQ(doomed->plugin, nullptr);
  });
  // Spelled out because SaveThroughDialog works on the fixture's own instance.
  FakeDialogs::Answer(dir + "destroyed");
  RequestPresetDialog(doomed, PresetDialog_Save);
  RunRequestedPresetDialog(doomed);
  // The hook holds references to locals of this test, so it is removed before they go.
  FakeDialogs::SetHook(nullptr);
  // No destroyed.corvane appears: the answer given to a doomed instance is not saved.
  EXPECT_EQ(Listing(), (std::set<std::string>{"once.corvane"}));
}

}  // namespace
