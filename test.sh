#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: unit, layering,
# the program's own options and a short fuzzing run. Tests use the project's pinned fonts and
# never touch the user's settings.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

build=${LECTORN_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
export FONTCONFIG_FILE="$root/tests/fonts.conf"
export XDG_CACHE_HOME="$build/test-cache"
export XDG_CONFIG_HOME="$build/test-config"
export LECTORN_INI="$build/test-config/lectorn.ini"
export XDG_RUNTIME_DIR="$build/test-runtime"
mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" | tee "$build/ctest.log"
total=$(grep -oE 'tests failed out of [0-9]+' "$build/ctest.log" | tail -n 1 | grep -oE '[0-9]+$')

# A short fuzzing run catches crashes the unit tests do not think of.
"$root/scripts/fuzz.sh" "${LECTORN_FUZZ_SECONDS:-20}"
echo "test.sh: ${total:-0} passed, 0 failed"
