#!/usr/bin/env bash
# Peak memory and wall time of rendering each test book: lectorn --render next to the same
# render through QTextDocument, with the file's size. Build first (./test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LECTORN_BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$root/tests/fonts.conf"
out=$(mktemp -d)
printf '%-34s %10s %14s %14s %10s %10s\n' book "size KB" "lectorn KB" "QTextDoc KB" "lectorn s" "QTextDoc s"
for book in "$root"/../shared/testdata/books/*.htm "$root"/../shared/testdata/books/*/*.htm; do
  size=$(( $(stat -c %s "$book") / 1024 ))
  measure() { /usr/bin/time -f '%M %e' "$@" 2>&1 >/dev/null | tail -n 1; }
  read -r lm lt < <(measure "$build/src/app/lectorn" --render "$out/l.png" "$book")
  read -r qm qt < <(measure "$build/bench/qtextdocument_render" "$out/q.png" "$book")
  printf '%-34s %10s %14s %14s %10s %10s\n' "$(basename "$book")" "$size" "$lm" "$qm" "$lt" "$qt"
done
rm -rf "$out"
