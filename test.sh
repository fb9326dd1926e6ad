#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: unit, layout,
# widget and end-to-end tests, the layering check, the replays of the fuzz inputs, the unit
# tests again under AddressSanitizer and UBSan, and a short fuzzing run of every target. ctest
# itself pins the fonts and keeps settings and caches in the build folder (see
# tests/environment.cmake.in), so no test touches the user's own.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

build=${LECTORN_BUILD_DIR:-$root/build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" | tee "$build/ctest.log"
total=$(grep -oE 'tests failed out of [0-9]+' "$build/ctest.log" | tail -n 1 | grep -oE '[0-9]+$')

# The same unit tests where memory errors, leaks and undefined behaviour are fatal.
"$root/scripts/sanitizer-tests.sh" | tee "$build/ctest-sanitized.log"
sanitized=$(grep -oE 'tests failed out of [0-9]+' "$build/ctest-sanitized.log" | tail -n 1 |
  grep -oE '[0-9]+$')

# A short fuzzing run catches crashes the unit tests do not think of; the time is shared
# among the targets.
"$root/scripts/fuzz.sh" "${LECTORN_FUZZ_SECONDS:-60}"
echo "test.sh: $(( ${total:-0} + ${sanitized:-0} )) passed, 0 failed"
