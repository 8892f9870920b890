// The macOS layer's services, run for real on GNUstep: preferences folder,
// bundle folder, timers on the run loop, clocks, debug messages, mapped files
// and the clipboard bridge.
#import <Cocoa/Cocoa.h>

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/mac/mac_os_layer.h"

// GNUstep's Objective-C runtime keeps its class tables until the process
// ends; LeakSanitizer would report them on every run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libobjc.so\nleak:libgnustep-base.so\n"; }

namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A fresh Application Support folder per test, through the folder lookup's seam.
class MacPrefsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-appsupport-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    setenv("CORVANE_APPSUPPORT_DIR", root.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("CORVANE_APPSUPPORT_DIR");
    std::string command = "rm -rf '" + root + "'";
    (void)!system(command.c_str());
  }
  std::string Prefs(const char* subPath) {
    char* path = PlatformGetPrefsFilePath(subPath);
    std::string text = path ? path : "<null>";
    free(path);
    return text;
  }
  std::string root;
};

TEST_F(MacPrefsFolder, SubPathLevelsAreCreatedEachEndingInASlash) {
  struct Case {
    const char* subPath;
    const char* expected;  // after the Application Support folder
  } cases[] = {
      {"Tallowbrook/Corvane", "/Tallowbrook/Corvane/"},
      {"a//b/", "/a/b/"},
      {"/lead", "/lead/"},
      {"", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Prefs(c.subPath), root + c.expected) << c.subPath;
    EXPECT_TRUE(IsFolder(root + c.expected)) << c.subPath;
  }
  EXPECT_TRUE(IsFolder(root + "/Tallowbrook"));
  EXPECT_FALSE(IsFolder(root + "/a/b/c"));
}

TEST_F(MacPrefsFolder, NullSubPathGivesTheFolderWithoutSlash) { EXPECT_EQ(Prefs(nullptr), root); }

TEST_F(MacPrefsFolder, LongSubPathsStayInsideTheBlock) {
  // 135 bytes of sub-path are read at most, and the path never passes 1023 characters.
  std::string many;
  for (int i = 0; i < 60; i++) many += "ab/";
  std::string path = Prefs(many.c_str());
  EXPECT_EQ(path.compare(0, root.size(), root), 0);
  EXPECT_LE(path.size(), root.size() + 1 + 135);
  std::string huge(5000, 'x');
  path = Prefs(huge.c_str());
  EXPECT_LT(path.size(), 1024u);
}

TEST(MacBundleDir, VstBundlesGiveTheirFolder) {
  struct Case {
    const char* bundle;
    const char* expected;
  } cases[] = {
      {"/Library/Audio/Plug-Ins/VST/Corvane.vst", "/Library/Audio/Plug-Ins/VST/"},
      {"/Library/Audio/Plug-Ins/Components/Corvane.component", "/Library/Audio/Plug-Ins/Components/Corvane.component"},
      {"C:\\Plugins\\Corvane.vst", "C:\\Plugins\\"},
      {"/opt/x.vst/inner.bundle", "/opt/x.vst/inner.bundle"},
      {"/opt/plugin.vst3", "/opt/plugin.vst3"},
      {"Corvane.vst", "Corvane.vst"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char* dir = MacBundleDirFromPath(c.bundle);
    ASSERT_NE(dir, nullptr);
    EXPECT_STREQ(dir, c.expected) << c.bundle;
    free(dir);
  }
  char* real = PlatformGetBundleDir();
  ASSERT_NE(real, nullptr);
  EXPECT_GT(strlen(real), 0u);
  free(real);
}

// A Platform with its macOS layer set up; the run loop turns until a condition holds.
class MacTimers : public ::testing::Test {
 protected:
  void SetUp() override {
    pool = [[NSAutoreleasePool alloc] init];
    memset(&platform, 0, sizeof platform);
    PlatformInit(&platform);
    ASSERT_NE(platform.os, nullptr);
  }
  void TearDown() override {
    PlatformShutdown(&platform);
    [pool release];
  }
  template <typename F>
  bool RunUntil(F done, double seconds) {
    NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:seconds];
    while (!done() && [limit timeIntervalSinceNow] > 0)
      [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.01]];
    return done();
  }
  void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  i32 EntryCount() { return platform.os->timerController->timers.size; }

  NSAutoreleasePool* pool;
  Platform platform;
};

struct TimerLog {
  Platform* platform;
  int first = 0;
  int second = 0;
};

void SecondFired(void* data) { ((TimerLog*)data)->second++; }
void FirstFired(void* data) {
  TimerLog* log = (TimerLog*)data;
  log->first++;
  // Starting another timer from a callback grows the controller's array.
  for (int i = 0; i < 20; i++) PlatformSetSingleFireTimer(log->platform, i == 0 ? 0.02f : 30.0f, log, SecondFired);
}

TEST_F(MacTimers, InitAndShutdown) {
  EXPECT_EQ(platform.os->ready, 1);
  EXPECT_GT(platform.startTimeMs, 0);
  EXPECT_NE(platform.os->timerController, nil);
  EXPECT_EQ(platform.os->view, nil);
  EXPECT_EQ(platform.keyMap[5], 0);  // PageUp and PageDown are not the layer's to fill
}

TEST_F(MacTimers, ChainedSingleFireTimersEachFireOnce) {
  TimerLog log;
  log.platform = &platform;
  PlatformSetSingleFireTimer(&platform, 0.02f, &log, FirstFired);
  EXPECT_EQ(EntryCount(), 1);
  EXPECT_TRUE(RunUntil([&] { return log.second > 0; }, 3.0));
  RunFor(0.2);
  EXPECT_EQ(log.first, 1);
  EXPECT_EQ(log.second, 1);
  // Both fired entries are gone; the 19 far-off ones wait.
  EXPECT_EQ(EntryCount(), 19);
}

TEST_F(MacTimers, InvalidatedTimerNeverFires) {
  TimerLog log;
  log.platform = &platform;
  PlatformTimerHandle timer = PlatformSetSingleFireTimer(&platform, 0.02f, &log, SecondFired);
  PlatformTimerHandle other = PlatformSetSingleFireTimer(&platform, 0.05f, &log, SecondFired);
  ASSERT_NE(timer, nullptr);
  PlatformInvalidateTimer(&platform, timer);
  EXPECT_TRUE(RunUntil([&] { return log.second > 0; }, 3.0));
  RunFor(0.2);
  EXPECT_EQ(log.second, 1);
  // A handle of a timer that fired already is ignored, not messaged.
  PlatformInvalidateTimer(&platform, other);
  PlatformInvalidateTimer(&platform, nullptr);
}

TEST_F(MacTimers, ShutdownStopsPendingTimers) {
  TimerLog log;
  log.platform = &platform;
  PlatformSetSingleFireTimer(&platform, 0.02f, &log, SecondFired);
  PlatformShutdown(&platform);
  EXPECT_EQ(platform.os, nullptr);
  RunFor(0.2);
  EXPECT_EQ(log.second, 0);
  PlatformInit(&platform);  // for TearDown
}

TEST(MacClocks, DifferenceOfNowIsSmallAndNeverNegative) {
  for (int i = 0; i < 1000; i++) {
    i64 difference = PlatformPrecisionTimeDifference(PlatformPrecisionTimeCounter());
    ASSERT_GE(difference, 0);
    ASSERT_LT(difference, 10000);
  }
  u64 start = PlatformPrecisionTimeCounter();
  usleep(20000);
  i64 elapsed = PlatformPrecisionTimeDifference(start);
  EXPECT_GE(elapsed, 19000);
  EXPECT_LT(elapsed, 2000000);
  EXPECT_EQ(PlatformPrecisionTimeDifference(PlatformPrecisionTimeCounter() + 1000000000ull), 0);
  i64 wall = PlatformWallClockMs();
  EXPECT_GT(wall, 1600000000000ll);  // after 2020
}

TEST(MacMessages, DebugMessagesAreCutAt255Characters) {
  fflush(stdout);
  char pattern[] = "/tmp/corvane-msg-XXXXXX";
  int file = mkstemp(pattern);
  ASSERT_GE(file, 0);
  int saved = dup(1);
  dup2(file, 1);
  std::string longText(600, 'm');
  PlatformMsg("%s|", longText.c_str());
  PlatformMsg("%d-%s\n", 42, "ok");
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string written(700, 0);
  ssize_t n = pread(file, &written[0], written.size(), 0);
  close(file);
  unlink(pattern);
  ASSERT_GT(n, 0);
  written.resize((size_t)n);
  EXPECT_EQ(written, std::string(255, 'm') + "42-ok\n");
}

TEST(MacMappedFiles, MapsWholeFilesAndRefusesMissingOrEmptyOnes) {
  char pattern[] = "/tmp/corvane-map-XXXXXX";
  int file = mkstemp(pattern);
  ASSERT_GE(file, 0);
  std::vector<char> bytes(10000);
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (char)(i * 7);
  ASSERT_EQ(write(file, bytes.data(), bytes.size()), (ssize_t)bytes.size());
  close(file);
  PlatformMappedFile mapped = PlatformOpenReadOnlyMappedFile(pattern);
  ASSERT_NE(mapped.data, nullptr);
  EXPECT_EQ(mapped.size, bytes.size());
  EXPECT_EQ(memcmp(mapped.data, bytes.data(), bytes.size()), 0);
  PlatformCloseReadOnlyMappedFile(&mapped);
  EXPECT_EQ(mapped.data, nullptr);
  PlatformCloseReadOnlyMappedFile(&mapped);  // twice is harmless

  ASSERT_EQ(truncate(pattern, 0), 0);
  mapped = PlatformOpenReadOnlyMappedFile(pattern);
  EXPECT_EQ(mapped.data, nullptr);
  EXPECT_EQ(mapped.size, 0u);
  unlink(pattern);
  mapped = PlatformOpenReadOnlyMappedFile(pattern);
  EXPECT_EQ(mapped.data, nullptr);
  mapped = PlatformOpenReadOnlyMappedFile(nullptr);
  EXPECT_EQ(mapped.data, nullptr);
}

TEST(MacStubs, MutexesAndIdleTimeDoNothing) {
  PlatformMutex mutex = PlatformCreateMutex();
  EXPECT_EQ(mutex, nullptr);
  PlatformEnterMutex(mutex);
  PlatformLeaveMutex(mutex);
  PlatformDestroyMutex(mutex);
  EXPECT_EQ(PlatformGetIdleTimeSecs(), 0.0f);
  EXPECT_EQ(PlatformSetIntervalTimer(nullptr, 1.0f, nullptr, nullptr), nullptr);
}

TEST(MacClipboard, LongTextReachesTheGuiCutTo1023Bytes) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  std::string text;
  for (int i = 0; i < 1500; i++) text += (char)('a' + i % 26);
  PlatformToVexilSetClipboard(nullptr, text.c_str());
  const char* got = PlatformToVexilGetClipboard(nullptr);
  ASSERT_NE(got, nullptr);
  if (got[0] == 0) {
    [pool release];
    GTEST_SKIP() << "no pasteboard server reachable";
  }
  EXPECT_EQ(std::string(got), text.substr(0, 1023));
  PlatformToVexilSetClipboard(nullptr, "short");
  EXPECT_STREQ(PlatformToVexilGetClipboard(nullptr), "short");
  PlatformToVexilSetClipboard(nullptr, nullptr);
  [pool release];
}

}  // namespace
