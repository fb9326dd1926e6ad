# Sourced by the test and benchmark scripts: sets $testdata to where the shared test books and
# pictures are ($LECTORN_TESTDATA when set, else ../shared/testdata beside the checkout, as
# tests/testdata.h finds them). need_testdata ends a test that needs them with ctest's skip
# code (77, the SKIP_RETURN_CODE of such tests) and the reason, when they are not there.
testdata=${LECTORN_TESTDATA:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/../shared/testdata}
testdata_missing="test books not found (set LECTORN_TESTDATA or place them at ../shared/testdata)"
need_testdata() {
  if [ ! -d "$testdata" ]; then
    echo "$testdata_missing: skipped"
    exit 77
  fi
}
