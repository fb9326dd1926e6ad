#!/usr/bin/env bash
# The selection clipboard of X11 (Xvfb), which the offscreen platform of the widget tests lacks:
# the viewer's widget test of it runs here, and the real program is dragged over and double
# clicked with xdotool, what it selected read back with xclip as a middle click pastes it.
# Usage: selection_e2e.sh PATH/TO/lectorn PATH/TO/widget_tests
set -euo pipefail
program=$(readlink -f "$1")
widget_tests=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/book.htm" <<'HTML'
<title>Selection Book</title>
<h1>SELECT THESE WORDS</h1>
<p>Some words to read below the heading.
HTML
export LECTORN_INI="$work/config/lectorn.ini"
export e2e_lib="$(dirname "$(readlink -f "$0")")/lib.sh"
export program widget_tests work

"${e2e_lib%/*}/with_xvfb.sh" bash -c '
  set -euo pipefail
  . "$e2e_lib"
  test=Viewer.WhatTheMouseSelectsGoesOnTheSelectionClipboard
  out=$("$widget_tests" --gtest_filter=$test 2>&1) || { echo "$out"; exit 1; }
  case "$out" in
    *"[  PASSED  ] 1 test"*) echo "e2e: $test passed under X11" ;;
    *) echo "$out"; echo "e2e: $test did not run"; exit 1 ;;
  esac
  "$program" "$work/book.htm" > "$work/app.log" 2>&1 &
  pid=$!
  win=$(wait_window "Selection Book") || { echo "e2e: no window"; cat "$work/app.log"; exit 1; }
  sleep 0.5
  # The program owns the selection: xclip asks it, as a middle click in another program does.
  primary() { timeout 5 xclip -o -selection primary 2>/dev/null || true; }
  xdotool mousemove --window "$win" 40 75 mousedown 1 sleep 0.1 \
    mousemove --window "$win" 200 76 sleep 0.1 mousemove --window "$win" 600 75 sleep 0.1 mouseup 1
  sleep 0.3
  dragged=$(primary)
  echo "e2e: after the drag \"$dragged\""
  case "$dragged" in *"THESE WORDS"*) ;; *) echo "e2e: the drag put no selection on it"; exit 1 ;; esac
  xdotool mousemove --window "$win" 40 75 click --repeat 2 --delay 80 1
  sleep 0.3
  word=$(primary)
  echo "e2e: after the double click \"$word\""
  [ "$word" = "SELECT" ] || { echo "e2e: the double click put no word on it"; exit 1; }
  quit_program "$win" "$pid"
'
