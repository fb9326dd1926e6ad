#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) into build-fuzz/ and
# runs each for the given number of seconds (default 60) over its committed corpus, after
# replaying its regressions. Usage: scripts/fuzz.sh [SECONDS] [TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
only=${2:-}
build=${LECTORN_FUZZ_BUILD_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DLECTORN_BUILD_FUZZ=ON \
  -DLECTORN_BUILD_TESTS=OFF -DLECTORN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_targets
export QT_QPA_PLATFORM=offscreen
export FONTCONFIG_FILE="$root/tests/fonts.conf"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
for dir in "$root"/fuzz/*/; do
  target=$(basename "$dir")
  [ -n "$only" ] && [ "$only" != "$target" ] && continue
  exe="$build/fuzz/fuzz_$target"
  work=$(mktemp -d)
  cp -r "$dir/corpus/." "$work/" 2>/dev/null || true
  if compgen -G "$dir/regressions/*" >/dev/null; then
    "$exe" -runs=0 "$dir"/regressions/*
  fi
  echo "fuzz: $target for ${seconds}s"
  # Crash inputs land in build-fuzz/artifacts, never in the tree.
  mkdir -p "$build/artifacts"
  "$exe" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/" -print_final_stats=0 "$work" "$dir/corpus" 2>&1 |
    tail -n 3
  rm -rf "$work"
done
