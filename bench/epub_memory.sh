#!/usr/bin/env bash
# Peak memory and wall time of opening moby-dick.epub to its first screen (lectorn --render)
# next to the same novel's HTML edition, medians of RUNS runs (default 5), with the ratios.
# Build first (./test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LECTORN_BUILD_DIR:-$root/build}
runs=${RUNS:-5}
. "$root/tests/testdata.sh"
export QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$root/tests/fonts.conf"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() { # BOOK -> "KB ms"
  : > "$out/m"; : > "$out/t"
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$out/k" "$build/src/app/lectorn" --render "$out/s.png" "$1" 2>/dev/null
    echo $(( ($(date +%s%N) - start) / 1000000 )) >> "$out/t"
    cat "$out/k" >> "$out/m"
  done
  echo "$(median < "$out/m") $(median < "$out/t")"
}
read -r ek et <<< "$(measure "$testdata/epub/moby-dick.epub")"
read -r hk ht <<< "$(measure "$testdata/books/moby-dick_2701-h.htm")"
printf '%-10s %10s %8s\n' book "peak KB" "ms"
printf '%-10s %10s %8s\n' epub "$ek" "$et" html "$hk" "$ht"
awk -v a="$ek" -v b="$hk" -v c="$et" -v d="$ht" \
  'BEGIN {printf "ratio      %10.2f %8.2f\n", a / b, c / d}'
