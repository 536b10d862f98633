# A virtual display with a window manager for the whole-program tests.
# Sourced by scripts/test: start_display exports DISPLAY, stop_display ends
# both processes by their ids.

start_display() {
  local fifo display_number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  MURMELBOX_XVFB_PID=$!
  read -r -t 20 display_number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "${display_number:-}" ]; then
    echo "display: Xvfb did not start" >&2
    kill "$MURMELBOX_XVFB_PID" 2>/dev/null || true
    return 1
  fi
  export DISPLAY=":$display_number"
  matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
  MURMELBOX_WM_PID=$!
  sleep 0.5
}

stop_display() {
  local pid
  for pid in ${MURMELBOX_WM_PID:-} ${MURMELBOX_XVFB_PID:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  unset MURMELBOX_WM_PID MURMELBOX_XVFB_PID
}
