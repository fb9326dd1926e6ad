#!/usr/bin/env bash
# Annotations on the real program under Xvfb with a window manager: open Moby-Dick, find its
# first sentence, highlight it with a note from the context menu, quit; start again on the last
# book, see the highlight painted again, export the book's annotations from the Books menu and
# read the Markdown back. Skipped without the shared test books.
# Usage: annotations_e2e.sh PATH/TO/lectorn
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
. "$here/../testdata.sh"
need_testdata
book=$(readlink -f "$testdata/epub/moby-dick.epub")
work=$(mktemp -d)
[ -n "${KEEP_E2E:-}" ] || trap 'rm -rf "$work"' EXIT
export LECTORN_INI="$work/config/lectorn.ini"
export e2e_lib="$here/lib.sh" shots="$here/screen_shot.py"
export program work book

"$here/with_xvfb.sh" bash -c '
  set -euo pipefail
  . "$e2e_lib"
  fail() { echo "e2e: $*"; cat "$work/app.log" 2>/dev/null || true; exit 1; }
  openbox > "$work/wm.log" 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null || true" EXIT
  sleep 0.5
  start() {
    "$program" "$@" > "$work/app.log" 2>&1 &
    pid=$!
    win=$(wait_window "Moby-Dick" 150) || fail "no window naming the book"
    sleep 1
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  }
  # The yellow of a highlight on the default white page (HighlightPaint), as found in a shot.
  yellow() {
    xwd -id "$win" -silent > "$work/$1.xwd"
    python3 "$shots" colour "$work/$1.xwd" 255 238 115
  }
  dialog() { # waits for a dialog of the program by its title and gives it the keyboard
    local d
    d=$(wait_window "^$1\$" 50) || fail "no \"$1\" window"
    xdotool windowactivate --sync "$d" 2>/dev/null || xdotool windowfocus --sync "$d"
    sleep 0.3
  }

  start "$book"
  [ "$(yellow before)" = none ] || fail "something is yellow before any highlight"
  # Find the first sentence (the find dialog opens when it has no text yet) and close it.
  xdotool key --clearmodifiers ctrl+g
  dialog Find
  xdotool type --delay 20 "Call me Ishmael."
  xdotool key --clearmodifiers Return
  sleep 0.5
  xdotool key --clearmodifiers Escape
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  sleep 0.3
  # The context menu from the keyboard: Highlight with Note, then the note.
  xdotool key --clearmodifiers shift+F10
  sleep 0.5
  xdotool key --clearmodifiers n
  dialog Note
  xdotool type --delay 20 "Ishmael names himself"
  xdotool key --clearmodifiers ctrl+Return
  sleep 0.5
  grep -q "\"exact\": \"Call me Ishmael.\"" "$work/config/annotations.json" ||
    fail "no highlight kept: $(cat "$work/config/annotations.json" 2>&1)"
  grep -q "\"note\": \"Ishmael names himself\"" "$work/config/annotations.json" ||
    fail "no note kept"
  [ "$(yellow highlighted)" != none ] || fail "the highlight is not painted"
  quit_program "$win" "$pid"

  # The last book again, at its place, the highlight found in its text and painted.
  start
  [ "$(yellow again)" != none ] || fail "no highlight after the restart"
  xdotool key --clearmodifiers ctrl+b
  sleep 0.3
  xdotool key --clearmodifiers alt+b
  sleep 0.3
  xdotool key --clearmodifiers e
  dialog "Export Annotations"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 10 "$work/notes.md"
  xdotool key --clearmodifiers Return
  for _ in $(seq 1 50); do [ -s "$work/notes.md" ] && break; sleep 0.1; done
  [ -s "$work/notes.md" ] || fail "nothing exported"
  cat "$work/notes.md"
  grep -q "^# Moby" "$work/notes.md" || fail "the export has no title"
  grep -q "^## .*Loomings" "$work/notes.md" || fail "the export has no chapter heading"
  grep -q "^> Call me Ishmael\\.$" "$work/notes.md" || fail "the export has no quote"
  grep -q "^Ishmael names himself$" "$work/notes.md" || fail "the export has no note"
  grep -q "^\*yellow highlight, $(date +%Y-%m-%d)\*$" "$work/notes.md" ||
    fail "the export has no colour and date"
  echo "e2e: the highlight and its note came back and were exported"
  quit_program "$win" "$pid"
'
