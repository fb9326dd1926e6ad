# Sourced by scripts/fuzz.sh and scripts/sanitizer-tests.sh: `sanitized_build TARGET...`
# configures build-fuzz/ (or $LECTORN_FUZZ_BUILD_DIR) with clang, AddressSanitizer and UBSan
# on all of our code, every finding fatal (undefined behaviour included), plus libFuzzer's
# coverage, and builds the targets. Sets $build and the sanitizers' run-time options.
sanitized_build() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${LECTORN_FUZZ_BUILD_DIR:-$root/build-fuzz}
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DLECTORN_BUILD_FUZZ=ON \
    -DLECTORN_BUILD_TESTS=ON -DLECTORN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "$@"
  export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1"
}
