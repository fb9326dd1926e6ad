#!/usr/bin/env bash
# The library in the real program under Xvfb: a folder of test books named in the library's
# file beside the settings, Ctrl+L, the filter typed, Enter, and the book open in the window
# (its caption). The facts the scan read are kept in the file; Down and Delete take a book off.
# Skipped without the shared test books. Usage: library_e2e.sh PATH/TO/lectorn
set -euo pipefail
program=$(readlink -f "$1")
here=$(dirname "$(readlink -f "$0")")
. "$here/../testdata.sh"
need_testdata
work=$(mktemp -d)
[ -n "${KEEP_E2E:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work/books/shelf" "$work/config"
cp "$testdata/epub/moby-dick.epub" "$testdata/formats/notes-sample.fb2" "$work/books/"
cp "$testdata/formats/war-of-the-worlds.mobi" "$work/books/shelf/"
cat > "$work/config/library" <<JSON
{"folders": [{"folder": "$work/books", "added": 1, "time": 1}]}
JSON
export LECTORN_INI="$work/config/lectorn.ini"
export e2e_lib="$here/lib.sh"
export program work

"$here/with_xvfb.sh" bash -c '
  set -euo pipefail
  . "$e2e_lib"
  fail() { echo "e2e: $*"; cat "$work/app.log" 2>/dev/null || true; exit 1; }
  "$program" > "$work/app.log" 2>&1 &
  pid=$!
  win=$(wait_window "Lectorn" 150) || fail "no window"
  sleep 0.5
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers ctrl+l
  library=$(wait_window "^Library$" 100) || fail "Ctrl+L showed no library"
  sleep 1
  xdotool windowfocus --sync "$library"
  # Its title or its file name, whichever the scan has read by now.
  xdotool type --delay 30 "war"
  sleep 0.3
  xdotool key --clearmodifiers Return
  book=$(wait_window "War of the Worlds" 150) ||
    fail "the book did not open: \"$(xdotool getwindowname "$win")\""
  echo "e2e: opened \"$(xdotool getwindowname "$book")\" from the library"
  # Once the scan is done (it goes on behind the book), the facts it read are kept.
  for _ in $(seq 1 100); do
    grep -q "\"title\": \"Notes on a Small River\"" "$work/config/library" && break
    sleep 0.1
  done
  grep -q "\"title\": \"Notes on a Small River\"" "$work/config/library" ||
    fail "the facts read were not kept: $(cat "$work/config/library")"
  # The welcome page the first start showed is no book of the library.
  ! grep -q "license.html" "$work/config/library" ||
    fail "the welcome page is in the library: $(cat "$work/config/library")"
  # Down from the filter to the book it leaves, Delete: it is off the library, its file kept.
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers ctrl+l
  library=$(wait_window "^Library$" 100) || fail "Ctrl+L showed no library again"
  sleep 1
  xdotool windowfocus --sync "$library"
  xdotool type --delay 30 "notes"
  xdotool key --clearmodifiers Down Delete
  removed() { # whether the library file has the book off the library
    python3 -c "import json, sys
books = json.load(open(sys.argv[1]))[\"books\"]
sys.exit(0 if any(b[\"book\"].endswith(sys.argv[2]) and b.get(\"removed\") for b in books) else 1)" \
      "$work/config/library" "$1"
  }
  for _ in $(seq 1 50); do
    removed /notes-sample.fb2 && break
    sleep 0.1
  done
  removed /notes-sample.fb2 ||
    fail "Delete did not take the book off: $(cat "$work/config/library")"
  [ -f "$work/books/notes-sample.fb2" ] || fail "Delete took the file"
  echo "e2e: Delete took a book off the library and left its file"
  quit_program "$win" "$pid"
'
