#!/usr/bin/env bash
# Sound over a long play, in a real X server with SDL's disk audio driver: the game plays a
# driver script in its window at real time (the main screen's popups, title and buttons over
# and over, about two effects a second on top of the music) for SECONDS (default 40).
# Checks: the device file grows all through the run (sampled every second, it never stalls),
# the last seconds still sound (the music never died), no sample reaches full scale, and the
# game still answers at the end. Then a short run whose device file may not grow past about
# three seconds: the device is lost (as with a full disk, a restarted sound server or an
# unplugged card) and the sound must come back.
# usage: soak.sh GAME PROBE WORKDIR [SECONDS]        Exit 77 (skipped) without an X server.
set -u
game=$1
probe=$2
work=$3
seconds=${4:-40}

. "$(dirname "$0")/xserver.sh"
fail() {
  echo "FAILED: $*"
  for f in "$work"/*.err; do
    [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" | grep -v 'CRITICAL' | tail -n 15
  done
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
start_x

# One round (3.9 s, 7 effects): a locked patient's reward popup opened and cancelled, the exit
# popup opened and closed with "no", the title tapped.
write_script() {
  local rounds=$1
  echo "wait 4"
  for _ in $(seq "$rounds"); do
    cat <<'ROUND'
tap 130 750
wait 0.7
vdown 282 430
vup 282 430
wait 0.7
key back
wait 0.7
vdown 494 434
vup 494 434
wait 0.7
tap 425 335
wait 1.1
ROUND
  done
  echo "expect \$LEVEL 1"
  echo "scene"
}
rounds=$(( (seconds - 4 + 3) * 10 / 39 ))
[ "$rounds" -ge 1 ] || rounds=1
write_script "$rounds" >"$work/soak.fws"

run_game() {  # OUTFILE NAME SCRIPT
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$1" XDG_CONFIG_HOME="$work/config" \
    "$game" --seed 1 --script "$3" >"$work/$2.out" 2>"$work/$2.err"
}

bytes_per_second=$((44100 * 8))
run_game "$work/soak.raw" soak "$work/soak.fws" &
app_pid=$!
sizes=()
while kill -0 "$app_pid" 2>/dev/null; do
  sleep 1
  sizes+=("$(stat -c %s "$work/soak.raw" 2>/dev/null || echo 0)")
done
wait "$app_pid"
code=$?
app_pid=""
[ "$code" -eq 0 ] || fail "the soak script ended with $code"
grep -qx 'scene=MainScreen' "$work/soak.out" || fail "the game did not answer at the end"

# Every second of the run (after the first, while the device opens) added sound.
for ((i = 2; i < ${#sizes[@]} - 1; i++)); do
  grown=$(( sizes[i] - sizes[i - 1] ))
  [ "$grown" -gt $((bytes_per_second / 2)) ] ||
    fail "the device file stalled in second $i of the run (grew by $grown bytes)"
done
heard=$(( $(stat -c %s "$work/soak.raw") / bytes_per_second ))
# The disk driver keeps time by sleeping, so over a long run it falls a little behind.
[ "$heard" -ge $((seconds * 97 / 100 - 1)) ] || fail "only $heard s of sound in a $seconds s run"
tail_peak=$("$probe" peak "$work/soak.raw" 2) || fail "cannot read the sound"
[ "$tail_peak" -gt 1000 ] || fail "the last seconds are silent (peak $tail_peak): the sound died"
peak=$("$probe" peak "$work/soak.raw")
clipped=$("$probe" clipped "$work/soak.raw")
[ "$clipped" -eq 0 ] || fail "$clipped samples at full scale (peak $peak of 32767)"
[ "$peak" -lt 32767 ] || fail "the sound reached full scale"

# The lost device: writes past about three seconds fail (SIGXFSZ ignored, so the write just
# fails, as on a full disk); SDL gives the device up and the game must open it again.
write_script 2 >"$work/lost.fws"
( trap '' XFSZ; ulimit -f 1024; run_game "$work/lost.raw" lost "$work/lost.fws" ) ||
  fail "the run with a lost device ended with $?"
grep -q 'the sound device was lost; opening it again' "$work/lost.err" ||
  fail "the device was never lost (or the loss went unnoticed)"
lost_tail=$("$probe" peak "$work/lost.raw" 0.5)
[ "$lost_tail" -gt 1000 ] || fail "no sound after the device was lost (peak $lost_tail)"
reopens=$(grep -c 'the sound device was lost' "$work/lost.err")

echo "soak ${seconds} s: ${heard} s of sound, peak $peak of 32767 ($(awk -v p="$peak" \
  'BEGIN { printf "%.2f", 20 * log(p / 32767) / log(10) }') dBFS), $clipped clipped samples;" \
  "lost device opened again $reopens times"
echo "PASSED"
