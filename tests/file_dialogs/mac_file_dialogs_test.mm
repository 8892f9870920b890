// The macOS preset dialogs, run for real on GNUstep under Xvfb: the panels'
// own modal loops run, and a timer in the modal mode works the panel's
// controls as a user would (folder, file name or file, then OK or Cancel).
#import <Cocoa/Cocoa.h>

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "editor/file_dialogs.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libobjc.so\nleak:libgnustep-base.so\nleak:libgnustep-gui.so\nleak:libX11.so\nleak:libfontconfig.so\n";
}

// What the user does in the panel once it is up.
enum class Act { SaveName, OpenFile, Cancel };

@interface PanelUser : NSObject {
 @public
  Act act;
  NSString* folder;
  NSString* name;
  int ticks;
  BOOL sawPanel;
  NSString* title;
  NSArray* types;
}
- (void)tick:(NSTimer*)timer;
@end

@implementation PanelUser
- (void)tick:(NSTimer*)timer {
  NSSavePanel* panel = (NSSavePanel*)[NSApp modalWindow];
  if (![panel isKindOfClass:[NSSavePanel class]]) return;
  ticks++;
  if (ticks == 1) {
    sawPanel = YES;
    title = [[panel title] copy];
    types = [[panel allowedFileTypes] copy];
    [panel setDirectoryURL:[NSURL fileURLWithPath:folder isDirectory:YES]];
  } else if (ticks == 3) {
    if (act == Act::SaveName) [panel setNameFieldStringValue:name];
    // An open panel takes the file chosen in its browser.
    if (act == Act::OpenFile) [(NSBrowser*)[panel valueForKey:@"_browser"] setPath:[folder stringByAppendingPathComponent:name]];
  } else if (ticks == 5) {
    if (act == Act::Cancel)
      [panel cancel:nil];
    else
      [panel ok:nil];
  } else if (ticks > 200) {
    [panel cancel:nil];  // the panel refused: end the test rather than hang
  }
}
@end

namespace {

const char* const Patterns[1] = {"*.corvane"};

class MacFileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    [NSApplication sharedApplication];
    [pool release];
    char pattern[] = "/tmp/corvane-dialogs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    EXPECT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
  }
  // Runs one dialog with the user acting in it; the answer, or "(none)".
  std::string Run(bool save, Act act, const char* name) {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    user = [[PanelUser alloc] init];
    user->act = act;
    user->folder = [[NSString alloc] initWithUTF8String:folder.c_str()];
    user->name = [[NSString alloc] initWithUTF8String:name];
    NSTimer* timer = [NSTimer timerWithTimeInterval:0.02 target:user selector:@selector(tick:) userInfo:nil repeats:YES];
    [[NSRunLoop currentRunLoop] addTimer:timer forMode:NSModalPanelRunLoopMode];
    const char* answer = save ? SaveFileDialog("Save Corvane Preset", "", 1, Patterns, "Corvane Preset")
                              : OpenFileDialog("Load Corvane Preset", "", 1, Patterns, "Corvane Preset", false);
    [timer invalidate];
    std::string result = answer ? answer : "(none)";
    [pool release];
    return result;
  }
  void Touch(const std::string& name) {
    FILE* file = fopen((folder + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
  }

  std::string folder;
  PanelUser* user = nil;
};

TEST_F(MacFileDialogs, SavePanelAnswersTheTypedNameWithTheFilterType) {
  EXPECT_EQ(Run(true, Act::SaveName, "Grüße ♫"), folder + "/Grüße ♫.corvane");
  EXPECT_TRUE(user->sawPanel);
  EXPECT_STREQ([user->title UTF8String], "Save Corvane Preset");
  ASSERT_EQ([user->types count], 1u);
  EXPECT_STREQ([[user->types objectAtIndex:0] UTF8String], "corvane");
  EXPECT_EQ(Run(true, Act::SaveName, "chords.corvane"), folder + "/chords.corvane");
}

TEST_F(MacFileDialogs, OpenPanelAnswersTheChosenFile) {
  Touch("Grüße.corvane");
  EXPECT_EQ(Run(false, Act::OpenFile, "Grüße.corvane"), folder + "/Grüße.corvane");
  EXPECT_STREQ([user->title UTF8String], "Load Corvane Preset");
}

TEST_F(MacFileDialogs, CancelAnswersNothing) {
  Touch("a.corvane");
  EXPECT_EQ(Run(false, Act::Cancel, "a.corvane"), "(none)");
  EXPECT_EQ(Run(true, Act::Cancel, "b"), "(none)");
  EXPECT_TRUE(user->sawPanel);
}

}  // namespace
