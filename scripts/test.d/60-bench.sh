#!/usr/bin/env bash
# Runs the cost benchmark once so that it keeps building and running, and
# prints its table. The figures are reported, never judged: this fails only
# when the benchmark cannot run.
set -euo pipefail
cd "$(dirname "$0")/../.."
timeout 600 bash scripts/bench.sh --no-time
