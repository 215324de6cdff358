#!/usr/bin/env bash
# The game itself in a real X server: a patient scene played with real X input (drags from the
# tool tray into the mouth), the window checked to have changed, then the recording replayed
# headless and in the window; the recording ends with the state the game reached, so each
# replay checks itself.
# Exit 77 (skipped) when no X server can be started here.
set -u
game=$1
probe=$2
work=$3

. "$(dirname "$0")/xserver.sh"
fail() {
  echo "FAILED: $*"
  if [ -s "$work/game.err" ]; then sed 's/^/  game stderr: /' "$work/game.err" | tail -n 20; fi
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
start_x

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" XDG_CONFIG_HOME="$work/config" \
  "$game" --start View1 --seed 5 --record "$work/rec.txt" >"$work/game.out" 2>"$work/game.err" &
app_pid=$!
wid=$(timeout 15 xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1)
[ -n "$wid" ] || fail "the game's window did not appear"
[ "$(xdotool getwindowname "$wid")" = "Fangwick" ] || fail "the window is titled '$(xdotool getwindowname "$wid")'"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
[ "$geometry" = "576x960" ] || fail "the window is $geometry, not 576x960"
if command -v xprop >/dev/null 2>&1; then
  # The icon is set just after the window is mapped, so give it a moment under load.
  for _ in $(seq 50); do
    xprop -id "$wid" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL)' && break
    sleep 0.1
  done
  xprop -id "$wid" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL)' || fail "the window has no icon"
fi
# The patient waits in the chair for a first tap, then the mouth opens with the tools.
sleep 3
xdotool mousemove --window "$wid" 288 412 click 1
sleep 4
import -window "$wid" "$work/before.png" || fail "cannot capture the window"
# The bands above and below the squeezed screen continue its backdrop: never plain black.
for y in 10 950; do
  read -r r g b < <("$probe" pixel "$work/before.png" 288 "$y") || fail "cannot read the shot"
  [ $((r + g + b)) -gt 60 ] || fail "the band at y $y is black ($r $g $b)"
done
# What the game draws beyond the squeezed screen lies over the bands: the tray's orange panel
# reaches the window's bottom edge.
read -r r g b < <("$probe" pixel "$work/before.png" 288 940) || fail "cannot read the shot"
[ "$r" -gt 200 ] && [ "$g" -gt 100 ] && [ "$g" -lt 200 ] && [ "$b" -lt 130 ] ||
  fail "the tray's panel at y 940 is covered ($r $g $b, not its orange)"

# Each tool in the tray dragged up into the mouth and around, as a child would; the window is
# captured while the first tool is held in the mouth.
for x in 140 290 430; do
  xdotool mousemove --window "$wid" "$x" 862 mousedown 1 sleep 0.1 \
    mousemove --window "$wid" "$x" 750 sleep 0.1 mousemove --window "$wid" 290 525 sleep 0.3
  [ -f "$work/held.png" ] || import -window "$wid" "$work/held.png" || fail "cannot capture the window"
  xdotool mousemove --window "$wid" 200 412 sleep 0.1 mousemove --window "$wid" 380 412 sleep 0.1 \
    mousemove --window "$wid" 290 525 sleep 0.1 mouseup 1 sleep 0.6
done
sleep 1
kill -TERM "$app_pid"
wait "$app_pid"
code=$?
app_pid=""
[ "$code" -eq 0 ] || fail "the game exited with $code"

changed=$("$probe" diff "$work/before.png" "$work/held.png") || fail "cannot compare the shots"
[ "$changed" -gt 2000 ] || fail "the window hardly changed with a tool in hand ($changed pixels)"
grep -q '^vmove' "$work/rec.txt" || fail "the recording has no drags"
checks=$(grep -c '^expect' "$work/rec.txt")
peak=$("$probe" peak "$work/audio.raw") || fail "no sound reached the device"
[ "$peak" -gt 1000 ] || fail "the sound device got only silence (peak $peak)"
[ "$checks" -gt 0 ] || fail "the recording ends without the game's state"

grep -qx -- '# fangwick-options --start View1' "$work/rec.txt" || fail "the recording does not name its first screen"
if ! "$game" --headless --start View1 --script "$work/rec.txt" >"$work/replay.out" 2>"$work/replay.err"; then
  sed 's/^/  replay: /' "$work/replay.out" "$work/replay.err" | tail -n 20
  fail "the headless replay did not reach the state the game reached in the window"
fi
# And in the window at real time, as it was played.
if ! SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/replay.raw" XDG_CONFIG_HOME="$work/config" \
    "$game" --script "$work/rec.txt" >"$work/window-replay.out" 2>"$work/window-replay.err"; then
  sed 's/^/  window replay: /' "$work/window-replay.out" "$work/window-replay.err" | tail -n 20
  fail "the replay in the window did not reach the state the game reached"
fi
replay_peak=$("$probe" peak "$work/replay.raw") || fail "the replay in the window made no sound"
[ "$replay_peak" -gt 1000 ] || fail "the replay in the window was silent (peak $replay_peak)"
echo "$changed pixels changed, sound peak $peak, $checks state checks replayed headless and in the window"
echo "PASSED"
