#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "base/ut_console.h"
#include "base/ut_print.h"
#include "vexil/vexil_context.h"

namespace {

std::string LineText(const Console& console, i32 i) { return console.lines[i].text; }

}  // namespace

TEST(ConsoleTest, AddTextKeepsACopy) {
  Console console{};
  char text[] = "first line";
  const char* copy = console.AddText(text);
  text[0] = 'X';
  ASSERT_EQ(console.lines.size, 1);
  EXPECT_STREQ(copy, "first line");
  EXPECT_EQ(console.lines[0].text, copy);
  EXPECT_EQ(console.lines[0].length, 10);
  EXPECT_EQ(console.lines[0].capacity, 11);
}

TEST(ConsoleTest, LogTextFormatsOneLine) {
  Console console{};
  EXPECT_FALSE(console.newText);
  console.LogText("saved the plugin state size: %d", 1471);
  console.LogText("first\nsecond");
  console.LogText("\nnothing before the newline");
  console.LogText("%s", "");
  ASSERT_EQ(console.lines.size, 4);
  EXPECT_EQ(LineText(console, 0), "saved the plugin state size: 1471");
  EXPECT_EQ(LineText(console, 1), "first");
  EXPECT_EQ(LineText(console, 2), "");
  EXPECT_EQ(LineText(console, 3), "");
  EXPECT_EQ(console.lines[1].length, 5);
  EXPECT_TRUE(console.newText);
}

TEST(ConsoleTest, LogTextCutsAt1023Characters) {
  Console console{};
  std::string longText(3000, 'q');
  console.LogText("%s", longText.c_str());
  ASSERT_EQ(console.lines.size, 1);
  EXPECT_EQ(console.lines[0].length, 1023);
  EXPECT_EQ(LineText(console, 0), std::string(1023, 'q'));
}

TEST(ConsoleTest, LogTextScrollsAnAttachedWindowToItsEnd) {
  Console console{};
  VexilWindow window(1, nullptr);
  window.maxScroll = HMM_Vec2(0, 250);
  window.scroll = HMM_Vec2(0, 10);
  console.window = &window;
  console.LogText("line");
  EXPECT_EQ(window.scroll.Y, 250.0f);
  console.window = nullptr;
}

TEST(ConsoleTest, KeepsTheNewestLinesUpToTheLimit) {
  Console console{};
  const i32 logged = ConsoleLineLimit * 3 + 5;
  for (i32 i = 0; i < logged; ++i) console.LogText("line %d", i);
  ASSERT_EQ(console.lines.size, ConsoleLineLimit);
  EXPECT_EQ(LineText(console, 0), "line " + std::to_string(logged - ConsoleLineLimit));
  EXPECT_EQ(LineText(console, ConsoleLineLimit - 1), "line " + std::to_string(logged - 1));
  for (i32 i = 1; i < console.lines.size; ++i)
    ASSERT_EQ(LineText(console, i), "line " + std::to_string(logged - ConsoleLineLimit + i));
}

TEST(ConsoleTest, ManyInstancesLoggingAtOnceKeepWholeLinesInOrder) {
  // Every plug-in instance in a host shares the global console.
  Console console{};
  const int threads = 8, perThread = 500;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&console, t] {
      for (int i = 0; i < perThread; ++i) console.LogText("instance %d line %d", t, i);
    });
  for (std::thread& w : workers) w.join();
  ASSERT_EQ(console.lines.size, ConsoleLineLimit);
  // The lines kept are whole, and each instance's come in the order logged.
  std::vector<int> lastOf(threads, -1);
  for (i32 i = 0; i < console.lines.size; ++i) {
    int t = -1, n = -1;
    ASSERT_EQ(sscanf(console.lines[i].text, "instance %d line %d", &t, &n), 2) << console.lines[i].text;
    ASSERT_TRUE(t >= 0 && t < threads);
    EXPECT_GT(n, lastOf[t]) << console.lines[i].text;
    lastOf[t] = n;
    EXPECT_EQ(console.lines[i].length, (i32)strlen(console.lines[i].text));
  }
}

TEST(ConsoleTest, GlobalConsoleRecords) {
  i32 before = globalConsole.lines.size;
  globalConsole.LogText("loaded the plugin state size: %d", 12);
  ASSERT_EQ(globalConsole.lines.size, before + 1);
  EXPECT_EQ(LineText(globalConsole, before), "loaded the plugin state size: 12");
}

TEST(PrintTest, WritesToStandardOutputCutAt511) {
  testing::internal::CaptureStdout();
  utPrint("value %d and %s\n", 42, "text");
  std::string longText(700, 'z');
  utPrint("%s", longText.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "value 42 and text\n" + std::string(511, 'z'));
}
