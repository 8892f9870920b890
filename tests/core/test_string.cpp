/*
 * Takes one String through growing, reuse of its block, copying from itself, clearing and freeing,
 * so each step depends on the state left by the one before.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ut_string.h"

TEST(StringTest, SetReplaceAndFree) {
  String s{};
  // The text pointer of an empty String may be null; CStr still gives a readable string.
  EXPECT_STREQ(s.CStr(), "");
  EXPECT_EQ(s.length, 0);

  ASSERT_TRUE(s.Set("/home/user/Tallowbrook/Corvane/"));
  EXPECT_STREQ(s.CStr(), "/home/user/Tallowbrook/Corvane/");
  EXPECT_EQ(s.length, 31);
  EXPECT_GE(s.capacity, 32);

  const char* block = s.text;
  ASSERT_TRUE(s.Set("/short/"));  // fits: the block is kept
  EXPECT_EQ(s.text, block);
  EXPECT_STREQ(s.CStr(), "/short/");
  EXPECT_EQ(s.length, 7);

  std::string longer(300, 'p');
  ASSERT_TRUE(s.Set(longer.c_str()));
  EXPECT_EQ(std::string(s.CStr()), longer);
  EXPECT_EQ(s.length, 300);

  // The source lies inside the block being overwritten, so it must stay readable until copied.
  ASSERT_TRUE(s.Set(s.text + 295));  // its own tail
  EXPECT_STREQ(s.CStr(), "ppppp");

  ASSERT_TRUE(s.Set(nullptr));
  EXPECT_STREQ(s.CStr(), "");
  EXPECT_EQ(s.length, 0);

  s.Free();
  EXPECT_EQ(s.text, nullptr);
  EXPECT_EQ(s.capacity, 0);
  s.Free();  // twice is harmless
}
