#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer, AddressSanitizer, UBSan; see sanitized-build.sh) and, for
# each, replays its regressions and then fuzzes from its committed corpus for its share of
# SECONDS (default 60 in all). Prints each target's coverage line, or the sanitizer's or
# libFuzzer's report and the input that caused it (kept in build-fuzz/artifacts/), and fails.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
only=${2:-}
source "$root/scripts/sanitized-build.sh"
sanitized_build fuzz_targets
export QT_QPA_PLATFORM=offscreen
export FONTCONFIG_FILE="$root/tests/fonts.conf"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

targets=()
for dir in "$root"/fuzz/*/; do
  target=$(basename "$dir")
  [ -n "$only" ] && [ "$only" != "$target" ] && continue
  targets+=("$target")
done
share=$(( seconds / ${#targets[@]} ))
[ "$share" -lt 1 ] && share=1
mkdir -p "$build/artifacts"

# Runs one libFuzzer command quietly; on failure shows where the report starts and fails.
run() {
  local log=$1; shift
  if ! "$@" >"$log" 2>&1; then
    echo "fuzz: FAILED: $*"
    grep -n -m 1 -E '^==[0-9]+==|runtime error|^ERROR: libFuzzer|deadly signal|^SUMMARY' "$log" |
      cut -d: -f1 | { read -r first || first=1; tail -n +"$((first > 5 ? first - 5 : 1))" "$log"; } |
      head -n 120
    return 1
  fi
}

status=0
for target in "${targets[@]}"; do
  dir="$root/fuzz/$target"
  exe="$build/fuzz/fuzz_$target"
  log="$build/fuzz-$target.log"
  regressions=("$dir"/regressions/*)
  if [ -e "${regressions[0]}" ]; then
    run "$log" "$exe" -runs=0 "${regressions[@]}" || { status=1; continue; }
  fi
  work=$(mktemp -d)
  # New inputs go to a scratch folder; crash inputs to build-fuzz/artifacts, never the tree.
  if run "$log" "$exe" -max_total_time="$share" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/artifacts/$target-" "$work" "$dir/corpus"; then
    echo "fuzz: $target ${share}s: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
  else
    status=1
  fi
  rm -rf "$work"
done
exit $status
