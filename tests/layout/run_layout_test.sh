#!/usr/bin/env bash
# Lays out one HTML file with the program and compares the structural dump with its golden
# <name>.layout.txt (<name>.<width>.layout.txt for a width other than 400); UPDATE_GOLDENS=1
# rewrites the golden instead.
set -euo pipefail
program=$1 html=$2 width=${3:-400}
golden="${html%.html}.layout.txt"
[ "$width" = 400 ] || golden="${html%.html}.$width.layout.txt"
actual=$("$program" --dump-layout --width "$width" "$html")
if [ -n "${UPDATE_GOLDENS:-}" ]; then
  printf '%s\n' "$actual" > "$golden"
  exit 0
fi
diff -u "$golden" <(printf '%s\n' "$actual")
