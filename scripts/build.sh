#!/usr/bin/env bash
# Configures and builds into build/ (or $LECTORN_BUILD_DIR) with warnings as errors in our code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LECTORN_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DLECTORN_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
