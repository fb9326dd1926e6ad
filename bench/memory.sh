#!/usr/bin/env bash
# How lectorn compares with QTextDocument on each test book.
# The headline, like against like inside one process: opening the book in the viewer (parse,
# layout and first paint of an 800 x 600 view) against QTextDocument's parse, layout and first
# paint, from the benchmark program (medians of RUNS repetitions), and re-layout at a new width
# of the largest book the same way. Then whole processes against whole processes: peak memory
# and wall time of lectorn --render against the same render through QTextDocument
# (qtextdocument_render), medians of RUNS runs. RUNS defaults to 5. Fonts are the tests'
# pinned set; FONTS=system uses the system's font configuration instead. Build first
# (./test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LECTORN_BUILD_DIR:-$root/build}
. "$root/tests/testdata.sh"
books=$testdata/books
runs=${RUNS:-5}
export QT_QPA_PLATFORM=offscreen
if [ "${FONTS:-pinned}" != system ]; then
  export FONTCONFIG_FILE="$root/tests/fonts.conf"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

# name,iterations,real_time,cpu_time,time_unit,... for every *_median row, times in ms.
"$build/bench/lectorn_bench" --benchmark_filter='^(ViewerOpen|TextDocumentOpen)/|Relayout$' \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_time_unit=ms --benchmark_format=csv 2>/dev/null |
  awk -F, '$1 ~ /_median"?$/ {gsub(/"/, "", $1); sub(/_median$/, "", $1); print $1, $3}' \
  > "$out/bench"
inproc() { awk -v n="$1" '$1 == n {printf "%.1f", $2}' "$out/bench"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a > 0 && b > 0) printf "%.1f", a / b; else print "-"}'; }

echo "In one process (the headline): open = parse, layout and first paint"
printf '%-24s %8s %12s %12s %7s\n' book "size KB" "viewer ms" "QTextDoc ms" ratio
for book in "$books"/*.htm "$books"/*/*.htm; do
  name=${book#"$books"/}
  v=$(inproc "ViewerOpen/$name"); q=$(inproc "TextDocumentOpen/$name")
  [ -n "$v" ] || continue
  printf '%-24s %8s %12s %12s %7s\n' "$(basename "$book" | cut -c1-24)" \
    $(( $(stat -c %s "$book") / 1024 )) "$v" "$q" "$(ratio "$q" "$v")"
done
v=$(inproc ViewerRelayout); q=$(inproc TextDocumentRelayout)
printf '%-24s %8s %12s %12s %7s\n' "re-layout (largest)" "" "$v" "$q" "$(ratio "$q" "$v")"

echo
echo "Whole processes: render of the first view, peak memory and wall time"
printf '%-24s %8s %11s %11s %10s %11s %7s\n' book "size KB" "lectorn KB" "QTextDoc KB" \
  "lectorn ms" "QTextDoc ms" ratio
for book in "$books"/*.htm "$books"/*/*.htm; do
  : > "$out/lt"; : > "$out/qt"
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$out/l" "$build/src/app/lectorn" --render "$out/l.png" "$book" \
      2>/dev/null
    ms "$start" >> "$out/lt"
    read -r lm < "$out/l"
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$out/q" "$build/bench/qtextdocument_render" "$out/q.png" "$book" \
      >/dev/null 2>&1
    ms "$start" >> "$out/qt"
    read -r qm < "$out/q"
  done
  lt=$(median < "$out/lt"); qt=$(median < "$out/qt")
  printf '%-24s %8s %11s %11s %10s %11s %7s\n' "$(basename "$book" | cut -c1-24)" \
    $(( $(stat -c %s "$book") / 1024 )) "$lm" "$qm" "$lt" "$qt" "$(ratio "$qt" "$lt")"
done
