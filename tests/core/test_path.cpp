/*
 * Tests joining a relative path to a base folder, and picking the file name and extension out of a
 * path. A joined path is a new block that the caller frees, while the name is a pointer into the
 * path given.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ut_memory.h"
#include "base/ut_path.h"

// Leading ./ and ../ steps are resolved against the base, each ../ dropping one folder: ../../x on
// /a/b/c/ gives /a/x. Dots that merely begin a name, as in ..x or .hidden, are kept.
TEST(PathTest, AddFilePaths) {
  struct Case {
    const char* path;
    const char* base;
    const char* joined;  // null: no result
  } cases[] = {
      {"x.txt", "/a/b/", "/a/b/x.txt"},
      {"sub/x.txt", "/a/b/", "/a/b/sub/x.txt"},
      {"../x", "/a/b/c/", "/a/b/x"},
      {"../../x", "/a/b/c/", "/a/x"},
      {"../../../x", "/a/b/c/", "/x"},
      {"../../../../x", "/a/b/c/", nullptr},  // too few folders to climb
      {"../x", "/", nullptr},
      {"../", "/a/b/", "/a/"},
      {"..", "/a/b/", "/a/"},
      {"x", "", "x"},
      {"../x", "", nullptr},
      {"./x", "/a/b/", "/a/b/x"},
      {".", "/a/b/", "/a/b/"},
      {".hidden/x", "/a/b/", "/a/b/.hidden/x"},
      {"..x", "/a/b/", "/a/b/..x"},
      {"../.hidden", "/a/b/", "/a/.hidden"},
      {"./../x", "/a/b/c/", "/a/b/x"},
      {"../a.b", "/a/b/", "/a/a.b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " on " + c.base);
    char* joined = utAddFilePaths(c.path, c.base);
    if (c.joined) {
      ASSERT_NE(joined, nullptr);
      EXPECT_STREQ(joined, c.joined);
    } else {
      EXPECT_EQ(joined, nullptr);
    }
    // Also reached with null in the cases that have no result.
    utFree(joined);
  }
  EXPECT_EQ(utAddFilePaths(nullptr, "/a/"), nullptr);
  EXPECT_EQ(utAddFilePaths("x", nullptr), nullptr);
}

// The extension follows the last dot of the name, after the last slash or backslash, so the dot in
// a.b/c does not count. A name ending in a dot has an empty extension, not a missing one.
TEST(PathTest, NameAndExtension) {
  struct Case {
    const char* path;
    const char* name;
    const char* extension;  // null: none
  } cases[] = {
      {"a.b/c", "c", nullptr},
      {"dir/name.tar.gz", "name.tar.gz", "gz"},
      {"C:\\presets\\lead.corvane", "lead.corvane", "corvane"},
      {"mixed/dir\\file.txt", "file.txt", "txt"},
      {"plain", "plain", nullptr},
      {"trailing/", "", nullptr},
      {"dot.", "dot.", ""},
      {".hidden", ".hidden", "hidden"},
      {"", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(utGetNameFromFilepath(c.path), c.name);
    const char* extension = utGetFileExtension(c.path);
    if (c.extension) {
      ASSERT_NE(extension, nullptr);
      EXPECT_STREQ(extension, c.extension);
    } else {
      EXPECT_EQ(extension, nullptr);
    }
  }
  const char* path = "a/b";
  EXPECT_EQ(utGetNameFromFilepath(path), path + 2);  // points into the path
  EXPECT_EQ(utGetNameFromFilepath(nullptr), nullptr);
  EXPECT_EQ(utGetFileExtension(nullptr), nullptr);
}
