#!/usr/bin/env bash
# A reader's evening on the real program under Xvfb with a window manager: open War and Peace
# from the command line, page far into it, quit, start again with the book on the command line,
# and find the same lines at the top of the page. Skipped without the shared test books.
# Usage: reading_e2e.sh PATH/TO/lectorn
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
shots=$here/screen_shot.py
. "$here/../testdata.sh"
need_testdata
book=$(readlink -f "$testdata/books/war-and-peace_2600-h.htm")
[ -f "$book" ] || { echo "e2e: no test book at $book"; exit 1; }
work=$(mktemp -d)
[ -n "${KEEP_E2E:-}" ] || trap 'rm -rf "$work"' EXIT
export LECTORN_INI="$work/config/lectorn.ini"
export program work shots book

"$here/with_xvfb.sh" bash -c '
  set -euo pipefail
  fail() { echo "e2e: $*"; cat "$work/app.log" 2>/dev/null || true; exit 1; }
  openbox > "$work/wm.log" 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null || true" EXIT
  sleep 0.5
  window_of() { # the visible main window of a process
    local w=""
    for _ in $(seq 1 150); do
      w=$(xdotool search --all --onlyvisible --pid "$1" --name "Lectorn" 2>/dev/null | head -n 1 || true)
      [ -n "$w" ] && break
      sleep 0.1
    done
    echo "$w"
  }
  # The top lines of the page, below the menu bar and left of the scroll bar.
  shot() { sleep 0.6; xwd -id "$2" -silent > "$work/$1.xwd"; }
  top_lines() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "10 40 $((WIDTH - 60)) 60"
  }
  quit() {
    xdotool windowactivate --sync "$2" 2>/dev/null || xdotool windowfocus --sync "$2"
    xdotool key --clearmodifiers ctrl+q
    for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill "$1"; fail "the program did not quit"
  }

  "$program" "$book" > "$work/app.log" 2>&1 &
  pid=$!
  win=$(window_of $pid)
  [ -n "$win" ] || fail "no window"
  sleep 1
  shot start "$win"
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers --delay 15 --repeat 400 Next
  shot far "$win"
  box=$(top_lines "$win")
  [ "$(python3 "$shots" same "$work/start.xwd" "$work/far.xwd" $box)" = different ] ||
    fail "paging did not move the book"
  quit $pid "$win"
  [ -s "$work/config/positions" ] || fail "no positions file"

  "$program" "$book" > "$work/app.log" 2>&1 &
  pid=$!
  win=$(window_of $pid)
  [ -n "$win" ] || fail "no window after the restart"
  sleep 1.5
  shot again "$win"
  [ "$(top_lines "$win")" = "$box" ] || fail "the window came back at another size"
  [ "$(python3 "$shots" same "$work/far.xwd" "$work/again.xwd" $box)" = same ] ||
    fail "the top lines differ after the restart"
  echo "e2e: the book reopened with the same lines at the top"
  quit $pid "$win"
'
