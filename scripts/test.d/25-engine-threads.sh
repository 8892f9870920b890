#!/usr/bin/env bash
# The engine's thread tests under ThreadSanitizer: the busy-caller queue, the
# pending-list hand-off and the held-notes sequence lock must be race-free.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=build/tsan-engine
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$BUILD" -j 8 --target corvane_engine_tests
TSAN_OPTIONS="halt_on_error=1" timeout 600 "$BUILD/tests/engine/corvane_engine_tests" --gtest_filter='EngineThreads.*'
