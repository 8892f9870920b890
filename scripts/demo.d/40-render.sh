#!/usr/bin/env bash
# The GUI framework's renderer: one frame of shapes and text in the embedded
# fonts, drawn with the OpenGL backend off-screen and saved as a PNG.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${CORVANE_BUILD:-build/default}"
echo "== Vexil renderer: a frame drawn off-screen with OpenGL"
timeout 60 "$BUILD/tests/render/corvane_render_snapshot" "$BUILD/render-snapshot.png" 2
