#!/usr/bin/env bash
# Huckleberry Finn's pictures: peak memory of the first screen and of a scroll through the
# whole book, our viewer against QTextDocument loading the same pictures, and the time to the
# first screen with pictures on and off. Build first (./test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LECTORN_BUILD_DIR:-$root/build}
. "$root/tests/testdata.sh"
book=${1:-$testdata/books/huck-finn_76-h/76-h.htm}
export QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$root/tests/fonts.conf"
printf '%-14s %14s %14s %10s\n' mode "first KB" "scrolled KB" open
for mode in lectorn lectorn-off qtextdocument; do
  result=$("$build/bench/pictures_memory" "$mode" "$book" 2>"$build/pictures-open.txt")
  printf '%-14s %14s %14s %10s\n' "$mode" $result "$(grep -o '[0-9]* ms' "$build/pictures-open.txt")"
done
