#!/usr/bin/env bash
# Peak memory and wall time of rendering each test book: lectorn --render next to the same
# render through QTextDocument, with the file's size; and the whole lectorn process against
# QTextDocument's parse, layout and first paint alone (measured inside its process), as a
# ratio. Times are medians of RUNS runs (default 5). Fonts are the tests' pinned set; FONTS=system
# uses the system's font configuration instead. Build first (./test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LECTORN_BUILD_DIR:-$root/build}
runs=${RUNS:-5}
export QT_QPA_PLATFORM=offscreen
if [ "${FONTS:-pinned}" != system ]; then
  export FONTCONFIG_FILE="$root/tests/fonts.conf"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
printf '%-24s %8s %11s %11s %9s %9s %12s %6s\n' book "size KB" "lectorn KB" "QTextDoc KB" \
  "lectorn" "QTextDoc" "QTextDoc in" ratio
for book in "$root"/../shared/testdata/books/*.htm "$root"/../shared/testdata/books/*/*.htm; do
  size=$(( $(stat -c %s "$book") / 1024 ))
  : > "$out/lt"; : > "$out/qt"; : > "$out/qin"
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$out/l" "$build/src/app/lectorn" --render "$out/l.png" "$book" 2>/dev/null
    echo $(( ($(date +%s%N) - start) / 1000000 )) >> "$out/lt"
    read -r lm < "$out/l"
    /usr/bin/time -f '%M %e' -o "$out/q" "$build/bench/qtextdocument_render" "$out/q.png" "$book" \
      2>/dev/null >> "$out/qin"
    read -r qm qt < "$out/q"; echo "$qt" >> "$out/qt"
  done
  lt=$(median < "$out/lt"); qt=$(median < "$out/qt"); qin=$(median < "$out/qin")
  ratio=$(awk -v a="$qin" -v b="$lt" 'BEGIN {printf "%.1f", a / b}')
  printf '%-24s %8s %11s %11s %9s %9s %9s ms %6s\n' "$(basename "$book" | cut -c1-24)" "$size" \
    "$lm" "$qm" "$lt ms" "$qt s" "$qin" "$ratio"
done
