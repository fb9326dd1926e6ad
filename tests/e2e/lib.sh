# Shared by the end-to-end scripts, sourced inside their Xvfb shell (the scripts export its
# path as e2e_lib).
# wait_window NAME [TENTHS]: prints the first visible window whose name matches NAME, waiting
# up to TENTHS tenths of a second (default 100); fails when none appears.
wait_window() {
  local name=$1 tries=${2:-100} w
  for _ in $(seq 1 "$tries"); do
    w=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1 || true)
    if [ -n "$w" ]; then
      echo "$w"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# quit_program WIN PID: Ctrl+Q in the window, then waits up to five seconds for the program to
# end; fails (and ends it) when it does not.
quit_program() {
  local win=$1 pid=$2
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "e2e: the program did not quit"
  kill "$pid"
  return 1
}
