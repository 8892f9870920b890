#!/usr/bin/env bash
# The editor: the whole window as the platform callbacks draw it, off-screen
# with OpenGL, saved as a PNG in each colour theme.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${CORVANE_BUILD:-build/default}"
echo "== Editor: the window drawn by its frame entry, off-screen with OpenGL"
for theme in 0 1 2; do
  timeout 60 "$BUILD/tests/editor/corvane_editor_snapshot" "$BUILD/editor-theme$theme.png" "$theme" --gtest_brief=1 |
    grep -v '^\[' || true
  test -s "$BUILD/editor-theme$theme.png"
done
