#!/usr/bin/env bash
# Runs a command with DISPLAY set to an X server of its own (Xvfb, 1024x768 in 24 bits). Xvfb
# takes a free display number itself and says which (-displayfd), so scripts started side by
# side never pick the same one, as the guesses of xvfb-run -a can. It never resets: a server
# that resets when its last client leaves drops a client that connects meanwhile, as a
# script's second program can.
# Usage: with_xvfb.sh COMMAND [ARG...]
set -euo pipefail
dir=$(mktemp -d)
server=
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop EXIT
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/display" \
  >"$dir/xvfb.log" 2>&1 &
server=$!
# The number is written once the server takes clients.
display=
for _ in $(seq 1 600); do
  display=$(cat "$dir/display")
  [[ $display =~ ^[0-9]+$ ]] && break
  display=
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$display" ]; then
  echo "e2e: Xvfb did not start"
  cat "$dir/xvfb.log"
  exit 1
fi
DISPLAY=:$display "$@"
