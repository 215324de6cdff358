#!/usr/bin/env bash
# The grown-ups' check in a real window (Xvfb), both ways: with --parental-gate the rate button
# shows the check and the store's page is handed to the opener only after the hold button is
# held for three seconds; without it the page is handed over at the tap. The opener is a stand-in
# that writes down the links it gets. Shots of both land in WORKDIR.
# usage: parental_gate.sh GAME WORKDIR        Exit 77 (skipped) without an X server.
set -u
game=$1
work=$2

. "$(dirname "$0")/xserver.sh"
fail() {
  echo "FAILED: $*"
  for f in "$work"/*.err; do [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" | tail -n 15; done
  exit 1
}

rm -rf "$work"
mkdir -p "$work/bin"
start_x
cat >"$work/bin/xdg-open" <<STUB
#!/bin/sh
echo "\$1" >>"$work/opened"
STUB
chmod +x "$work/bin/xdg-open"

run_game() {  # NAME SCRIPT [OPTION...]
  local name=$1 script=$2
  shift 2
  : >"$work/opened"
  PATH="$work/bin:$PATH" SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    "$game" --start MainScreen --seed 7 "$@" --script "$script" >"$work/$name.out" 2>"$work/$name.err" ||
    fail "the $name run ended with $?"
}

store=$("$game" --headless --start MainScreen --script - 2>/dev/null <<'SCRIPT' | sed -n 's/^openurl //p'
tap 580 125
log
SCRIPT
)
[ -n "$store" ] || fail "cannot learn the store's address headless"

cat >"$work/on.fws" <<SCRIPT
wait 1
tap 580 125
wait 0.3
expect \$parentalGate 1
shot $work/gate-on.png
vdown 384 426
wait 1
vup 384 426
wait 0.3
expect \$parentalGate 1
shot $work/gate-held-early.png
vdown 384 426
wait 3.2
vup 384 426
wait 0.5
expect \$parentalGate 0
SCRIPT
run_game on "$work/on.fws" --parental-gate
[ "$(cat "$work/opened")" = "$store" ] || fail "with the check, the opener got '$(cat "$work/opened")', not the store once after the hold"
grep -q "parental gate" "$work/on.err" && fail "the check's trace reached the window's log"

cat >"$work/off.fws" <<SCRIPT
wait 1
tap 580 125
wait 0.5
expect \$parentalGate 0
shot $work/gate-off.png
SCRIPT
run_game off "$work/off.fws"
[ "$(cat "$work/opened")" = "$store" ] || fail "without the check, the opener got '$(cat "$work/opened")', not the store at the tap"

echo "PASSED"
