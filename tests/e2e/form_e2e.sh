#!/usr/bin/env bash
# A form of a book in the real program under Xvfb: type into its edit, press its submit
# button with xdotool, and read the submit-results window (its lines copied with Ctrl+C).
# Usage: form_e2e.sh PATH/TO/lectorn
set -euo pipefail
program=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/form.htm" <<'HTML'
<title>Form Book</title>
<h1>CLICK HERE TO START FILLING IN THE FORM BELOW</h1>
<h1>CLICK HERE TO START FILLING IN THE FORM BELOW</h1>
<form action="/cgi/search" method="post"><input type="hidden" name="book" value="1">
Word: <input name="q"> <input type="submit" name="go" value="Send"></form>
HTML
export LECTORN_INI="$work/config/lectorn.ini"
export e2e_lib="$(dirname "$(readlink -f "$0")")/lib.sh"
export program work

"${e2e_lib%/*}/with_xvfb.sh" bash -c '
  set -euo pipefail
  . "$e2e_lib"
  "$program" "$work/form.htm" > "$work/app.log" 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  win=$(wait_window "Form Book") || { echo "e2e: no window"; cat "$work/app.log"; exit 1; }
  sleep 0.5
  # A click on the text gives the viewer the keys; Tab walks into the form.
  xdotool mousemove --window "$win" 150 75 click 1
  sleep 0.2
  xdotool key --clearmodifiers Tab
  xdotool type --delay 20 "lectorn"
  xdotool key --clearmodifiers Tab space
  results=$(wait_window "Submit Results" 50) || { echo "e2e: no Submit Results window"; cat "$work/app.log"; exit 1; }
  echo "e2e: window \"$(xdotool getwindowname "$results")\""
  xdotool windowactivate --sync "$results" 2>/dev/null || xdotool windowfocus --sync "$results"
  sleep 0.3
  xdotool mousemove --window "$results" 200 160 click 1
  sleep 0.2
  xdotool key --clearmodifiers ctrl+c
  sleep 0.3
  lines=$(xclip -o -selection clipboard 2>/dev/null || true)
  echo "e2e: results: $(echo "$lines" | tr "\n" " ")"
  expected=$(printf "book=1\nq=lectorn\ngo=Send")
  [ "$lines" = "$expected" ] || { echo "e2e: unexpected results"; exit 1; }
'
echo "e2e: the form was submitted"
