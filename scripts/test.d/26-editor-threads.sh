#!/usr/bin/env bash
# The editor beside a host thread under ThreadSanitizer: the on-screen
# keyboard, the display of what sounds and the custom chord presets against
# a host that plays and loads state at the same time must be race-free.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=build/tsan-editor
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$BUILD" -j 8 --target corvane_editor_tests
# llvmpipe's own threads are not ours to check: Mesa draws on the calling thread.
LP_NUM_THREADS=0 TSAN_OPTIONS="halt_on_error=1" timeout 600 "$BUILD/tests/editor/corvane_editor_tests" \
  --gtest_filter='EditorThreads.*'
