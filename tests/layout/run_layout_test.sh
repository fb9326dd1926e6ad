#!/usr/bin/env bash
# Lays out one HTML file (or plain-text .txt book) with the program and compares the
# structural dump with its golden <name>.layout.txt (<name>.<width>.layout.txt for a width
# other than 400); UPDATE_GOLDENS=1 rewrites the golden instead.
set -euo pipefail
program=$1 html=$2 width=${3:-400}
name=${html%.html} mode=()
case "$html" in *.txt) name=${html%.txt} mode=(--text) ;; esac
golden="$name.layout.txt"
[ "$width" = 400 ] || golden="$name.$width.layout.txt"
actual=$("$program" --dump-layout --width "$width" "${mode[@]}" "$html")
if [ -n "${UPDATE_GOLDENS:-}" ]; then
  printf '%s\n' "$actual" > "$golden"
  exit 0
fi
diff -u "$golden" <(printf '%s\n' "$actual")
