#!/usr/bin/env bash
# Builds the tests of the code that runs threads (the EPUB item readers, the line planner, the
# cover cache) with ThreadSanitizer into build-tsan/ (or $LECTORN_TSAN_BUILD_DIR) and runs
# them: a data race fails the run. Only those programs and the libraries below them are built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LECTORN_TSAN_BUILD_DIR:-$root/build-tsan}
programs=(epub_tests document_tests covers_tests)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DLECTORN_BUILD_TESTS=ON \
  -DLECTORN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}"

# The environment ctest gives every test (tests/environment.cmake.in), in a folder of this run.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$root/tests/fonts.conf"
export XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config"
export XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime"
export LECTORN_INI="$scratch/config/lectorn.ini"
mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
for program in "${programs[@]}"; do
  (cd "$build/tests" && "./$program" --gtest_brief=1)
done
