#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UBSan (see sanitized-build.sh) and runs them:
# memory errors, leaks and undefined behaviour the plain build cannot see fail the run.
set -euo pipefail
source "$(dirname "$0")/sanitized-build.sh"
sanitized_build unit_tests
ctest --test-dir "$build" -L unit --output-on-failure -j "$(nproc)"
