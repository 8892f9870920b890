#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Idempotent: packages already present are skipped, fetched files are kept.
# Each stage of the project adds its needs as a script in scripts/setup.d/,
# sourced in name order with the helpers below.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
APT_UPDATED=0

apt_update_once() {
  if [ $APT_UPDATED = 0 ]; then $SUDO apt-get update -qq; APT_UPDATED=1; fi
}

# need_packages PKG...: installs the Debian packages not yet installed.
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    apt_update_once
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Native toolchain, tests, benchmarks, sanitizers and fuzzing.
need_packages build-essential cmake ninja-build pkg-config git \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev zlib1g-dev libstb-dev

for stage in scripts/setup.d/*.sh; do
  [ -e "$stage" ] || continue
  # shellcheck source=/dev/null
  source "$stage"
done

echo "setup: done"
