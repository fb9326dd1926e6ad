#!/usr/bin/env bash
# An EPUB book in the real program under Xvfb: open moby-dick.epub from the command line, check
# the caption names the book, press End and click (which notes the place), quit; start again
# on the saved last book and check that the window shows the same place (the same pixels).
# Skipped without the shared test books. Usage: epub_e2e.sh PATH/TO/lectorn
set -euo pipefail
program=$(readlink -f "$1")
shots=$(dirname "$(readlink -f "$0")")/screen_shot.py
. "${shots%/*}/../testdata.sh"
need_testdata
book=$(readlink -f "$testdata/epub/moby-dick.epub")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LECTORN_INI="$work/config/lectorn.ini"
export e2e_lib="$(dirname "$(readlink -f "$0")")/lib.sh"
export program work book shots

"${e2e_lib%/*}/with_xvfb.sh" bash -c '
  set -euo pipefail
  . "$e2e_lib"
  # Starts the program (on the book given, or on the last one), waits for its window.
  start() {
    "$program" "$@" > "$work/app.log" 2>&1 &
    pid=$!
    win=$(wait_window "Moby-Dick" 150) ||
      { echo "e2e: no window naming the book"; cat "$work/app.log"; exit 1; }
    echo "e2e: window \"$(xdotool getwindowname "$win")\""
    sleep 1
  }
  quit() {
    xdotool windowfocus --sync "$win"
    xdotool key --clearmodifiers ctrl+q
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then echo "e2e: the program did not quit"; kill "$pid"; exit 1; fi
  }
  shot() { xwd -id "$win" -silent > "$work/$1.xwd"; }
  # A band of the text; the status line (which says when a place is noted) is left out.
  same() { python3 "$shots" same "$work/$1.xwd" "$work/$2.xwd" 20 60 500 250; }

  start "$book"
  shot top
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers End
  sleep 1
  # A click in the view notes the place, which the next start goes back to.
  xdotool mousemove --window "$win" 300 300 click 1
  sleep 0.5
  shot end
  [ "$(same top end)" != same ] || { echo "e2e: End did not move the view"; exit 1; }
  quit
  grep -q "^last=$book$" "$LECTORN_INI" || { echo "e2e: the book was not kept"; cat "$LECTORN_INI"; exit 1; }
  start
  shot again
  [ "$(same end again)" = same ] || { echo "e2e: the book opened at another place"; exit 1; }
  echo "e2e: opened again at the same place"
  quit
'
