#!/usr/bin/env bash
# The first gestures of a reader on a desktop, on the real program in a real X window (Xvfb):
# wheel notches and Space scroll the page, Edit > Find finds a word without covering it,
# Ctrl+F's search panel selects it as it is typed, Ctrl+C copies after the Edit menu was
# opened with nothing selected, and a .txt book from the command line keeps its lines.
# Usage: desktop_e2e.sh PATH/TO/lectorn
set -euo pipefail
program=$(readlink -f "$1")
shots=$(dirname "$(readlink -f "$0")")/screen_shot.py
work=$(mktemp -d)
[ -n "${KEEP_E2E:-}" ] || trap 'rm -rf "$work"' EXIT
{
  echo "<title>Desktop Book</title>"
  for i in $(seq 1 240); do
    if [ "$i" -eq 150 ]; then
      # A selection shows in the text colour: this word is the only magenta on the page.
      echo "<p>Line $i holds the <font color=#ff00ff>zebra</font> we look for."
    else
      echo "<p>Line $i: $(printf '%*s' $((i % 37)) '' | tr ' ' 'x') end $((i * 7919 % 1000))"
    fi
  done
} > "$work/book.htm"
printf 'Title line\n<p>not a tag</p>\n    indented line\n\nafter a blank line\n' > "$work/lines.txt"
export LECTORN_INI="$work/config/lectorn.ini"
export program work shots

"${shots%/*}/with_xvfb.sh" bash -c '
  set -euo pipefail
  fail() { echo "e2e: $*"; cat "$work/app.log" 2>/dev/null || true; exit 1; }
  window_of() { # the visible main window of a process
    local w=""
    for _ in $(seq 1 100); do
      w=$(xdotool search --all --onlyvisible --pid "$1" --name "Lectorn" 2>/dev/null | head -n 1 || true)
      [ -n "$w" ] && break
      sleep 0.1
    done
    echo "$w"
  }
  shot() { sleep 0.4; xwd -root -silent > "$work/$1.xwd"; }
  quit() {
    xdotool windowfocus --sync "$2"
    xdotool key --clearmodifiers ctrl+q
    for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill "$1"; fail "the program did not quit"
  }

  "$program" "$work/book.htm" > "$work/app.log" 2>&1 &
  pid=$!
  win=$(window_of $pid)
  [ -n "$win" ] || fail "no window"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The page without the menu, the status line and the bar.
  box="$((X + 20)) $((Y + 50)) $((WIDTH - 60)) $((HEIGHT - 100))"
  xdotool mousemove --window "$win" 200 150 click 1
  xdotool windowfocus --sync "$win"

  shot top
  xdotool click 5
  shot notch1
  xdotool click 5
  shot notch2
  moved1=$(python3 "$shots" shift "$work/top.xwd" "$work/notch1.xwd" $box)
  moved2=$(python3 "$shots" shift "$work/notch1.xwd" "$work/notch2.xwd" $box)
  echo "e2e: wheel notches moved the page $moved1 and $moved2 pixels"
  [ "$moved1" = 48 ] && [ "$moved2" = 48 ] || fail "a wheel notch must move the page 48 pixels"

  xdotool key Home Page_Down
  shot pagedown
  xdotool key Home space
  shot space
  [ "$(python3 "$shots" same "$work/pagedown.xwd" "$work/space.xwd" $box)" = same ] ||
    fail "Space does not page like Page Down"
  [ "$(python3 "$shots" same "$work/top.xwd" "$work/space.xwd" $box)" = different ] ||
    fail "Space did not move the page"
  echo "e2e: Space pages like Page Down"

  xdotool key Home alt+e
  sleep 0.3
  xdotool key f
  find=""
  for _ in $(seq 1 50); do
    find=$(xdotool search --all --onlyvisible --pid $pid --name "^Find$" 2>/dev/null | head -n 1 || true)
    [ -n "$find" ] && break
    sleep 0.1
  done
  [ -n "$find" ] || fail "Edit > Find shows no find dialog"
  xdotool type --delay 20 zebra
  xdotool key Return
  shot found
  match=$(python3 "$shots" colour "$work/found.xwd" 255 0 255)
  [ "$match" != none ] || fail "the match is not seen"
  eval "$(xdotool getwindowgeometry --shell "$find")"
  read -r mx my mw mh count <<< "$match"
  # Selected, it is a solid block; unselected, only the letters strokes.
  [ $((count * 2)) -ge $((mw * mh)) ] || fail "the match is not selected ($match)"
  echo "e2e: match at $mx,$my ${mw}x$mh, find dialog at $X,$Y ${WIDTH}x$HEIGHT"
  if [ $((mx + mw)) -gt "$X" ] && [ "$mx" -lt $((X + WIDTH)) ] &&
     [ $((my + mh)) -gt "$Y" ] && [ "$my" -lt $((Y + HEIGHT)) ]; then
    fail "the find dialog covers the match"
  fi
  xdotool key Escape
  xdotool windowfocus --sync "$win"
  xdotool key Home ctrl+f
  xdotool type --delay 20 zebra
  sleep 1
  shot panel
  match=$(python3 "$shots" colour "$work/panel.xwd" 255 0 255)
  [ "$match" != none ] || fail "the search panel did not bring the match into view"
  read -r mx my mw mh count <<< "$match"
  [ $((count * 2)) -ge $((mw * mh)) ] || fail "the search panel did not select the match ($match)"
  echo "e2e: the search panel selected the match as it was typed"
  xdotool key Escape
  quit $pid "$win"

  "$program" "$work/lines.txt" > "$work/app.log" 2>&1 &
  pid=$!
  win=$(window_of $pid)
  [ -n "$win" ] || fail "no window for the text book"
  xdotool mousemove --window "$win" 200 150 click 1
  xdotool windowfocus --sync "$win"
  # The Edit menu opened and closed with nothing selected, then a selection and Ctrl+C.
  xdotool key alt+e
  sleep 0.3
  xdotool key Escape
  sleep 0.2
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard > "$work/copied.txt" || fail "nothing on the clipboard"
  echo "e2e: copied $(wc -l < "$work/copied.txt") lines"
  # An empty line of a text book holds one blank in the page (its height).
  diff -Z -B "$work/lines.txt" "$work/copied.txt" || fail "the text book was not copied line by line"
  quit $pid "$win"
'
echo "e2e: done"
