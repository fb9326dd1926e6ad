#!/usr/bin/env bash
# Runs a command on files of the shared test data, named @TESTDATA@/PATH in its arguments;
# the test is skipped (see testdata.sh) when the test data is not there.
# Usage: with_testdata.sh COMMAND [ARG...]
set -euo pipefail
. "$(dirname "$0")/testdata.sh"
need_testdata
exec "${@//@TESTDATA@/$testdata}"
