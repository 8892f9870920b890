#!/usr/bin/env bash
# The plug-in core on its own: one instance created as an adapter would, and
# the parameter table a host sees.
set -euo pipefail
cd "$(dirname "$0")/../.."
echo "== Corvane core: the parameter table of a new instance"
timeout 30 build/default/tools/corvane_params
