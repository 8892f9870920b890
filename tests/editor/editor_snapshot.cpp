// Draws the whole editor through the platform callbacks into Mesa's
// off-screen context and writes it as a PNG: a picture of what a user sees
// when the editor opens. Usage: corvane_editor_snapshot <out.png> [theme 0-2]
#include <stdio.h>
#include <stdlib.h>

#include "editor/chord_identify.h"
#include "tests/editor/editor_fixture.h"

namespace {
const char* outputPath = nullptr;
int theme = 0;
}  // namespace

TEST_F(EditorFixture, Snapshot) {
  instance->guiTheme = theme;
  // Named by the editor's own identification, as a played chord would be.
  const i32 chord[] = {60, 64, 67, 71};
  IdentifyChord(instance->lastChordText, chord, 4);
  Open();
  Frame(3);  // the fonts are built at the first frame start
  ASSERT_TRUE(SavePng(outputPath)) << outputPath;
  printf("%s: %d x %d pixels, theme %d\n", outputPath, pixelWidth, pixelHeight, theme);
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    fprintf(stderr, "usage: %s <out.png> [theme 0-2]\n", argv[0]);
    return 2;
  }
  outputPath = argv[1];
  theme = argc > 2 ? atoi(argv[2]) : 0;
  if (theme < 0 || theme > 2) {
    fprintf(stderr, "theme must be 0, 1 or 2\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
