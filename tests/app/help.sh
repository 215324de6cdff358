#!/usr/bin/env bash
# The program's help: --help is the short list a player needs; every option and the driver's
# commands are in --help-script, the ad stand-in's keys in --help-ads. And --start takes a
# screen's name in any case.
# usage: help.sh PROGRAM ASSETDIR WORKDIR
set -u
program=$1 assets=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for topic in --help --help-script --help-ads; do
  "$program" "$topic" >"${topic#--}.txt" 2>err.txt
  code=$?
  [ "$code" = 0 ] || fail "$topic: exit code $code"
  [ ! -s err.txt ] || fail "$topic: $(cat err.txt)"
  # Every line fits a terminal.
  long=$(awk 'length > 92' "${topic#--}.txt")
  [ -z "$long" ] || fail "$topic has lines over 92 columns: $long"
done

# topic | must have (one per case) | must not have
cases=(
  "--help|--start SCREEN|"
  "--help|--window WxH|"
  "--help|--fullscreen|"
  "--help|--store FILE|"
  "--help|--record FILE|"
  "--help|./play --web|"
  "--help|--help-script|"
  "--help|--help-ads|"
  "--help||--frame WxH"
  "--help||--seed N"
  "--help||--frame-stats"
  "--help||drag X1 Y1 X2 Y2 N"
  "--help||interstitial"
  "--help||unity-fullscreen"
  "--help-script|fangwick [--start SCREEN]|"
  "--help-script|[--script FILE|-]|"
  "--help-script|fangwick --headless [--start SCREEN]|"
  "--help-script|--frame-stats FILE|"
  "--help-script|drag X1 Y1 X2 Y2 N|"
  "--help-script|redraw N|"
  "--help-script|Exit code: 0 done|"
  "--help-script|fangwick --help-ads|"
  "--help-script||unity-fullscreen"
  "--help-ads|  interstitial  |"
  "--help-ads|  unity-fullscreen  |"
  "--help-ads|  banner  |"
  "--help-ads|ads reward PLACEMENT|"
  "--help-ads||drag X1"
)
for c in "${cases[@]}"; do
  # The middle field may hold "|" itself: the first and the last are split off.
  topic=${c%%|*} rest=${c#*|}
  want=${rest%|*}
  refuse=${rest##*|}
  if [ -n "$want" ] && ! grep -qF -- "$want" "${topic#--}.txt"; then fail "$topic lacks '$want'"; fi
  if [ -n "$refuse" ] && grep -qF -- "$refuse" "${topic#--}.txt"; then fail "$topic shows '$refuse'"; fi
done
[ "$(wc -l <help.txt)" -le 24 ] || fail "--help is $(wc -l <help.txt) lines, not a short list"

# A screen's name in any case.
for name in view1 VIEW1 View1 mainscreen; do
  printf 'scene\n' | "$program" --headless --assets "$assets" --start "$name" --script - >out.txt 2>err.txt
  code=$?
  [ "$code" = 0 ] || fail "--start $name: exit code $code: $(cat err.txt)"
  want=$(case $name in [vV]*) echo View1 ;; *) echo MainScreen ;; esac)
  grep -qx "scene=$want" out.txt || fail "--start $name: $(cat out.txt)"
done
"$program" --headless --assets "$assets" --start view9 --script - </dev/null >out.txt 2>err.txt
code=$?
[ "$code" = 2 ] || fail "--start view9: exit code $code"
grep -q "unknown screen 'view9'" err.txt || fail "--start view9: $(cat err.txt)"

[ "$failed" = 0 ] && echo "PASSED"
exit $failed
