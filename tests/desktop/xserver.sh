# Sourced by the desktop test scripts: a private X server (Xvfb) for one run. The script sets
# $work before start_x, and $app_pid to the program that start_x's exit trap must stop.

skip() { echo "SKIPPED: $*"; exit 77; }

app_pid=""
xvfb=""
stop_x() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}

# Starts Xvfb on a display it picks itself (so parallel runs do not collide), its screen
# $xscreen (1024x1024x24 unless set), and exports DISPLAY; skips the test (exit 77) when the tools are missing or no server comes up.
start_x() {
  command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (Debian package xvfb)"
  command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed (Debian package xdotool)"
  command -v import >/dev/null 2>&1 || skip "import is not installed (Debian package imagemagick)"
  Xvfb -displayfd 3 -screen 0 "${xscreen:-1024x1024x24}" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  trap stop_x EXIT
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || skip "Xvfb could not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
  export DISPLAY=":$(head -n 1 "$work/display")"
  xdotool getdisplaygeometry >/dev/null 2>&1 || skip "the X server on $DISPLAY does not answer"
}
