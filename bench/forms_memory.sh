#!/usr/bin/env bash
# Peak memory and wall time of whole processes on forms far larger than a screen: a memo
# holding about 50 MB of 80-character lines, the same text as one line, and 100 000 edits,
# through lectorn --dump-text (no control is ever shown) and --render (the first screen shown,
# the memo on it). Medians of RUNS runs (5 by default); the memo's growth over the same page
# with a memo of one short line is also given per byte of its text. Fonts are the tests' pinned set. Build first (./test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LECTORN_BUILD_DIR:-$root/build}
runs=${RUNS:-5}
export QT_QPA_PLATFORM=offscreen
export FONTCONFIG_FILE="$root/tests/fonts.conf"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

memo() { # LINES [END]: a memo of that many lines (ended by END, a line end by default)
  awk -v n="$1" -v end="${2:-\n}" 'BEGIN {
    printf "<title>Memo</title><p>Before the memo.<form><textarea name=t rows=10 cols=60>"
    for (i = 0; i < n; i++)
      printf "The quick brown fox jumps over the lazy dog; then it waits a while. 0123456789%s", end
    print "</textarea></form><p>After the memo."
  }'
}
memo 1 > "$out/memo-small.htm"
memo 625000 > "$out/memo.htm"
memo 625000 " " > "$out/memo-line.htm"
awk 'BEGIN {
  printf "<title>Edits</title><form action=/x>"
  for (i = 0; i < 100000; i++) printf "<input name=e%d value=v%d>\n", i, i
  print "</form>"
}' > "$out/edits.htm"
text_bytes=$(( 625000 * 80 ))

# Prints "peak-KB ms", medians over the runs, of lectorn with those arguments.
measure() {
  : > "$out/kb"; : > "$out/ms"
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%M %e' -o "$out/t" "$build/src/app/lectorn" "$@" > /dev/null 2>&1
    read -r kb s < "$out/t"
    echo "$kb" >> "$out/kb"
    awk -v s="$s" 'BEGIN {printf "%d\n", s * 1000}' >> "$out/ms"
  done
  echo "$(median < "$out/kb") $(median < "$out/ms")"
}

printf '%-24s %-11s %10s %8s %14s\n' page tool "peak KB" ms "growth/text"
for tool in dump-text render; do
  args() { if [ "$tool" = render ]; then echo --render "$out/shot.png"; else echo --dump-text; fi; }
  read -r small _ < <(measure $(args) "$out/memo-small.htm")
  for page in memo memo-line; do
    read -r kb ms < <(measure $(args) "$out/$page.htm")
    name="memo of 50 MB"
    [ "$page" = memo-line ] && name="memo of one 50 MB line"
    printf '%-24s %-11s %10s %8s %14s\n' "$name" "$tool" "$kb" "$ms" \
      "$(awk -v a="$kb" -v b="$small" -v t="$text_bytes" 'BEGIN {printf "%.2f", (a - b) * 1024 / t}')"
  done
  read -r kb ms < <(measure $(args) "$out/edits.htm")
  printf '%-24s %-11s %10s %8s %14s\n' "100 000 edits" "$tool" "$kb" "$ms" -
done
