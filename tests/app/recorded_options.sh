#!/usr/bin/env bash
# A recording received from someone else sets only what the recorder writes (--start, --ads):
# an options line naming anything else is refused with one message and exit code 2, before
# any file is opened, headless and in a window alike.
# usage: recorded_options.sh PROGRAM ASSETDIR WORKDIR
set -u
program=$1 assets=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/config
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# mode | the recording's options line (after "# fangwick-options")
cases=(
  "headless|--frame-stats new.txt"
  "headless|--store keep.txt"
  "headless|--start MainScreen --store keep.txt"
  "headless|--assets new.txt"
  "headless|--script keep.txt"
  "headless|--start"
  "window|--record keep.txt"
  "window|--frame-stats new.txt"
  "window|--ads banner=90 --store new.txt"
)
for c in "${cases[@]}"; do
  mode=${c%%|*} line=${c#*|}
  printf 'untouched\n' >keep.txt
  rm -f new.txt
  printf '# fangwick-record seed=3 frame=576x960\n# fangwick-options %s\nframes 1\n' "$line" >rec.txt
  if [ "$mode" = headless ]; then
    "$program" --headless --assets "$assets" --script rec.txt >out.txt 2>err.txt
  else
    "$program" --assets "$assets" --script rec.txt >out.txt 2>err.txt
  fi
  code=$?
  [ "$code" = 2 ] || fail "$mode '$line': exit code $code, expected 2"
  [ "$(wc -l <err.txt)" = 1 ] || fail "$mode '$line': not one message: $(cat err.txt)"
  grep -q '^fangwick: rec.txt:2: ' err.txt || fail "$mode '$line': the message does not name the line: $(cat err.txt)"
  [ "$(cat keep.txt)" = untouched ] || fail "$mode '$line': keep.txt was changed"
  [ ! -e new.txt ] || fail "$mode '$line': new.txt was created"
  [ ! -e config ] || fail "$mode '$line': the settings folder was created"
  rm -rf config
done

# What the recorder writes replays.
printf '# fangwick-record seed=3 frame=576x960\n# fangwick-options --start MainScreen --ads banner=90\nscene\n' >rec.txt
"$program" --headless --assets "$assets" --script rec.txt >out.txt 2>err.txt
code=$?
[ "$code" = 0 ] || fail "a recording with --start and --ads: exit code $code: $(cat err.txt)"
grep -qx 'scene=MainScreen' out.txt || fail "the recorded first screen was not used: $(cat out.txt)"

[ "$failed" = 0 ] && echo "PASSED"
exit $failed
