#!/usr/bin/env bash
# The real program in a real X window (Xvfb): a book whose META refresh moves on after one
# second, named relative to the book while the program runs in another folder, shows the
# second book's title in the window caption. The first book also plays a background sound
# through the real sound module, with or without a sound device.
# Usage: refresh_e2e.sh PATH/TO/lectorn
set -euo pipefail
program=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/books" "$work/elsewhere"
cat > "$work/books/first.htm" <<'HTML'
<title>Waiting Room</title><meta http-equiv="refresh" content="1; URL=Second.htm">
<bgsound src="Tune.wav" loop=-1>
<p>You will be moved on in a second.
HTML
# A tenth of a second of 8 kHz 8-bit mono silence.
{
  printf 'RIFF\x44\x03\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
  printf '\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data\x20\x03\x00\x00'
  head -c 800 /dev/zero | tr '\0' '\200'
} > "$work/books/tune.wav"
cat > "$work/books/second.htm" <<'HTML'
<title>Moved On</title><h1>You have arrived</h1>
HTML
export LECTORN_INI="$work/config/lectorn.ini"
export e2e_lib="$(dirname "$(readlink -f "$0")")/lib.sh"
export program work

cd "$work/elsewhere"
"${e2e_lib%/*}/with_xvfb.sh" bash -c '
  set -euo pipefail
  . "$e2e_lib"
  "$program" "$work/books/first.htm" > "$work/app.log" 2>&1 &
  pid=$!
  win=$(wait_window "Waiting Room") || { echo "e2e: no window"; cat "$work/app.log"; kill "$pid"; exit 1; }
  echo "e2e: window \"$(xdotool getwindowname "$win")\""
  title=""
  for _ in $(seq 1 80); do
    title=$(xdotool getwindowname "$win")
    case "$title" in *"Moved On"*) break ;; esac
    sleep 0.1
  done
  echo "e2e: after the refresh \"$title\""
  kill -0 "$pid" 2>/dev/null || { echo "e2e: the program ended"; cat "$work/app.log"; exit 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  case "$title" in " Lectorn Moved On") ;; *) echo "e2e: the refresh did not move on"; cat "$work/app.log"; exit 1 ;; esac
'
