#!/usr/bin/env bash
# The real program in a real X window (Xvfb): start it on a small book, click a link with
# xdotool, read the new title, check a screenshot is not blank, quit, and check that the
# settings file was written. Usage: reader_e2e.sh PATH/TO/lectorn
set -euo pipefail
program=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/first.htm" <<'HTML'
<title>First Book</title>
<h1><a href="second.htm">GO TO THE SECOND PAGE OF THIS BOOK NOW</a></h1>
<h1><a href="second.htm">GO TO THE SECOND PAGE OF THIS BOOK NOW</a></h1>
<p>Some words to read on the first page.
HTML
cat > "$work/second.htm" <<'HTML'
<title>Second Page</title><h1>You have arrived</h1><p>The second page.
HTML
export LECTORN_INI="$work/config/lectorn.ini"
export e2e_lib="$(dirname "$(readlink -f "$0")")/lib.sh"
export program work

"${e2e_lib%/*}/with_xvfb.sh" bash -c '
  set -euo pipefail
  . "$e2e_lib"
  "$program" "$work/first.htm" > "$work/app.log" 2>&1 &
  pid=$!
  win=$(wait_window "First Book") || { echo "e2e: no window"; cat "$work/app.log"; exit 1; }
  echo "e2e: window \"$(xdotool getwindowname "$win")\""
  sleep 0.5
  xdotool mousemove --window "$win" 150 75 click 1
  title=""
  for _ in $(seq 1 50); do
    title=$(xdotool getwindowname "$win")
    case "$title" in *"Second Page"*) break ;; esac
    sleep 0.1
  done
  echo "e2e: after the click \"$title\""
  case "$title" in *"Second Page"*) ;; *) echo "e2e: the link was not followed"; exit 1 ;; esac
  xwd -id "$win" -silent > "$work/shot.xwd"
  colours=$(tail -c 200000 "$work/shot.xwd" | od -An -tu1 -v | tr -s " " "\n" | sort -u | wc -l)
  echo "e2e: screenshot has $colours distinct byte values"
  [ "$colours" -gt 8 ] || { echo "e2e: the screenshot is blank"; exit 1; }
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then echo "e2e: the program did not quit"; kill "$pid"; exit 1; fi
'
grep -q "^last=$work/second.htm$" "$LECTORN_INI" || { echo "e2e: settings not written"; cat "$LECTORN_INI" 2>/dev/null; exit 1; }
echo "e2e: settings written to $LECTORN_INI"
