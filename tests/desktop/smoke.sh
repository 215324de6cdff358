#!/usr/bin/env bash
# The desktop demo in a real X server (Xvfb): real X input through xdotool, the window
# captured to PNG, sound through SDL's disk driver, then the recorded game replayed headless
# to the same final state. Exit 77 (skipped) when no X server can be started here.
set -u
demo=$1
probe=$2
work=$3

. "$(dirname "$0")/xserver.sh"
fail() {
  echo "FAILED: $*"
  if [ -s "$work/demo.err" ]; then sed 's/^/  demo stderr: /' "$work/demo.err"; fi
  exit 1
}

rm -rf "$work"
mkdir -p "$work/assets" "$work/config"
"$probe" assets "$work/assets" || fail "cannot write the test's pictures and sounds"

start_x

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" XDG_CONFIG_HOME="$work/config" \
  "$demo" --assets "$work/assets" --seed 4242 --record "$work/rec.txt" \
  --state-out "$work/state.txt" >"$work/demo.out" 2>"$work/demo.err" &
app_pid=$!

wid=$(timeout 15 xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1)
[ -n "$wid" ] || fail "the window did not appear"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
[ "$geometry" = "576x768" ] || fail "the window is $geometry, not 576x768"
sleep 0.5

shot() { import -window "$wid" "$work/$1.png" || fail "cannot capture the window"; }
# Colour of a window pixel in a shot: blue, green, orange, light, dim or "other R G B".
colour() {
  read -r r g b < <("$probe" pixel "$work/$1.png" "$2" "$3") || fail "cannot read $1.png"
  if [ "$r" -gt 200 ] && [ "$g" -gt 100 ] && [ "$g" -lt 180 ] && [ "$b" -lt 60 ]; then echo orange
  elif [ "$r" -lt 70 ] && [ "$g" -gt 70 ] && [ "$g" -lt 110 ] && [ "$b" -gt 170 ]; then echo blue
  elif [ "$r" -lt 80 ] && [ "$g" -gt 130 ] && [ "$g" -lt 175 ] && [ "$b" -lt 100 ]; then echo green
  elif [ "$r" -gt 220 ] && [ "$g" -gt 220 ] && [ "$b" -gt 220 ]; then echo light
  elif [ "$r" -lt 45 ] && [ "$g" -gt 60 ] && [ "$g" -lt 115 ] && [ "$b" -lt 65 ]; then echo dim-green
  else echo "other $r $g $b"; fi
}
expect_colour() {  # SHOT X Y COLOUR WHY
  local got
  got=$(colour "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1.png at ($2,$3): $got, expected $4 ($5)"
}

# The dot starts at design (384, 200): window (288, 618) at 576x768.
shot start
expect_colour start 288 618 orange "the dot before any input"
expect_colour start 150 200 blue "the backdrop"

# A click: the dot jumps there (a 0.25 s move) with a sound.
xdotool mousemove --window "$wid" 150 200 click 1
sleep 0.7
shot clicked
expect_colour clicked 150 200 orange "the dot moved to the click"
expect_colour clicked 288 618 blue "the dot left its first place"

# A drag that leaves the window and is released outside still ends in the game.
xdotool mousemove --window "$wid" 300 300 mousedown 1 sleep 0.1 \
  mousemove --window "$wid" 450 300 sleep 0.1 mousemove --window "$wid" 700 300 sleep 0.1 \
  mouseup 1
sleep 0.3
# A drag inside the window: the dot follows the finger.
xdotool mousemove --window "$wid" 200 500 mousedown 1 sleep 0.1 \
  mousemove --window "$wid" 300 520 sleep 0.1 mousemove --window "$wid" 420 560 sleep 0.1 \
  mouseup 1
sleep 0.5
shot dragged
expect_colour dragged 420 560 orange "the dot followed the drag"
expect_colour dragged 150 200 blue "the dot left the clicked place"

# Escape is the back key: the backdrop turns green.
xdotool mousemove --window "$wid" 500 60 key Escape
sleep 0.4
shot back
expect_colour back 500 60 green "the back key reached the game"

# The corner opens a message box over the game. A click beside the box does not reach the
# game (the dot stays); OK closes it. A second box is closed by Escape, which the game does
# not get either (the backdrop stays green).
xdotool mousemove --window "$wid" 30 30 click 1
sleep 0.4
shot message
expect_colour message 288 384 light "the message box"
expect_colour message 500 60 dim-green "the game dimmed behind the box"
xdotool mousemove --window "$wid" 500 700 click 1
sleep 0.4
shot message-still
expect_colour message-still 288 384 light "a click beside the box left it open"
read -r okx oky < <("$probe" find "$work/message-still.png" 96 196 88) || fail "no OK button"
xdotool mousemove --window "$wid" "$okx" "$oky" click 1
sleep 0.4
shot ok-pressed
expect_colour ok-pressed 288 384 green "OK closed the box"
expect_colour ok-pressed 500 700 green "the click beside the box stayed out of the game"
expect_colour ok-pressed 420 560 orange "the dot stayed"
xdotool mousemove --window "$wid" 30 30 click 1
sleep 0.4
xdotool mousemove --window "$wid" 500 60 key Escape
sleep 0.4
shot closed
expect_colour closed 288 384 green "Escape closed the box"
expect_colour closed 500 60 green "the box took the back key"

# Hidden and shown again: the game goes to the background and comes back.
xdotool windowunmap --sync "$wid"
sleep 0.5
xdotool windowmap --sync "$wid"
sleep 0.5
xdotool mousemove --window "$wid" 100 650 click 1
sleep 0.6
shot after-background
expect_colour after-background 100 650 orange "input after coming back"

# A resized window: the picture and the mouse follow the new size.
xdotool windowsize --sync "$wid" 384 512
sleep 0.5
xdotool mousemove --window "$wid" 300 100 click 1
sleep 0.6
shot resized
expect_colour resized 300 100 orange "a click in the resized window"
expect_colour resized 66 433 green "the dot left its place in the resized window"

# Closing: SDL turns SIGTERM into a quit, as when the window is closed.
kill -TERM "$app_pid"
wait "$app_pid"
code=$?
app_pid=""
[ "$code" -eq 0 ] || fail "the demo exited with $code"

for line in vdown vmove vup "key back" background foreground; do
  grep -q "^$line" "$work/rec.txt" || fail "the recording has no '$line' line"
done
head -n 1 "$work/rec.txt" | grep -qx '# fangwick-record seed=4242 frame=576x768' ||
  fail "the recording's first line is '$(head -n 1 "$work/rec.txt")'"
[ "$(grep -c "^vdown" "$work/rec.txt")" -eq 7 ] ||
  fail "expected 7 touches in the recording (the message box keeps its clicks)"

peak=$("$probe" peak "$work/audio.raw") || fail "no sound reached the device"
[ "$peak" -gt 3000 ] || fail "the sound device got only silence (peak $peak)"

cat "$work/rec.txt" "$work/state.txt" >"$work/replay.txt"
if ! "$demo" --headless --assets "$work/assets" --script "$work/replay.txt" \
  >"$work/replay.out" 2>"$work/replay.err"; then
  sed 's/^/  replay: /' "$work/replay.out" "$work/replay.err"
  fail "the headless replay did not reach the live game's final state"
fi
echo "window $geometry, sound peak $peak, $(grep -c . "$work/rec.txt") recorded lines replayed"
echo "PASSED"
