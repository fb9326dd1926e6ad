#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: unit, layout,
# widget and end-to-end tests, the layering check, the replays of the fuzz inputs, the unit
# tests again under AddressSanitizer and UBSan, clang-format and clang-tidy, the threaded
# code's tests under ThreadSanitizer, and a short fuzzing run of every target. ctest itself
# pins the fonts and keeps settings and caches in the build folder (see
# tests/environment.cmake.in), so no test touches the user's own. A failing step does not stop
# the ones after it: every step runs, and the run fails at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
. "$root/tests/testdata.sh"

build=${LECTORN_BUILD_DIR:-$root/build}
passed=0 failed=0 skipped=0
# Adds up a ctest log's closing figures; a log without them (ctest itself failed) is a failure.
tally() {
  local summary total bad skips
  summary=$(grep -E 'tests failed out of [0-9]+' "$1" | tail -n 1 || true)
  if [ -z "$summary" ]; then
    failed=$((failed + 1))
    return
  fi
  total=$(grep -oE '[0-9]+$' <<< "$summary")
  bad=$(grep -oE '[0-9]+ tests failed' <<< "$summary" | grep -oE '^[0-9]+')
  skips=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$1" || true)
  passed=$((passed + total - bad - skips))
  failed=$((failed + bad))
  skipped=$((skipped + skips))
}

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --output-junit "$build/ctest.xml" |
  tee "$build/ctest.log" || true
tally "$build/ctest.log"
# The tests skipped for want of the test books: those whose output says so.
without_books=$(awk -v said="$testdata_missing" '
  /<testcase / { notrun = index($0, "status=\"notrun\"") > 0; counted = 0 }
  notrun && !counted && index($0, said) { n++; counted = 1 }
  END { print n + 0 }' "$build/ctest.xml" 2>/dev/null || echo 0)

# The same unit tests where memory errors, leaks and undefined behaviour are fatal.
"$root/scripts/sanitizer-tests.sh" | tee "$build/ctest-sanitized.log" || true
tally "$build/ctest-sanitized.log"

# The tree's own checks: clang-format over the C++ files, clang-tidy over src/.
"$root/scripts/lint.sh" || failed=$((failed + 1))

# The code that runs threads (the EPUB item readers, the line planner, the cover cache) under
# ThreadSanitizer: a data race fails the run.
"$root/scripts/tsan-tests.sh" || failed=$((failed + 1))

# A short fuzzing run catches crashes the unit tests do not think of; the time is shared
# among the targets. A failed run counts as one failure.
"$root/scripts/fuzz.sh" "${LECTORN_FUZZ_SECONDS:-60}" || failed=$((failed + 1))

if [ ! -d "$testdata" ]; then
  echo "$testdata_missing: $without_books tests skipped"
fi
echo "test.sh: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
