#!/usr/bin/env bash
# The game's `drawlist` dump as another program reads it: a fade over the loading screen and
# the first patient's close-up. Every line parses, every quad names a picture the asset folder
# ships, and LÖVE's reader (when LÖVE is installed) finds the same items and every picture.
# usage: drawlist.sh GAME ASSETS LOVEDIR WORK
set -u
game=$1 assets=$2 lovedir=$3 work=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAILED: $*"; exit 1; }

printf 'wait 3.1\nscene\ndrawlist fade.list\n' >"$work/fade.fws"
printf 'frames 71\ntap 383 566\nwait 3\ndrawlist close-up.list\n' >"$work/close-up.fws"
(cd "$work" && "$game" --headless --script fade.fws >fade.out 2>fade.err) ||
  fail "the fade's dump: $(cat "$work/fade.err")"
grep -qx 'scene=MainScreen transition=1' "$work/fade.out" || fail "no fade at 3.1 s: $(cat "$work/fade.out")"
(cd "$work" && "$game" --headless --start View1 --seed 3 --script close-up.fws >close-up.out 2>close-up.err) ||
  fail "the close-up's dump: $(cat "$work/close-up.err")"

# One awk pass a list: malformed lines, pictures the asset folder lacks, and what it holds.
check() {
  awk -v assets="$assets" '
    function num(s) { return s ~ /^-?[0-9]+(\.[0-9]+)?$/ }
    function bad(why) { print FILENAME ":" FNR ": " why ": " $0; errors++ }
    function colour(from,   i) { for (i = from; i < from + 4; i++) if (!num($i) || $i < 0 || $i > 255) return 0; return 1 }
    FNR == 1 { if ($0 != "frame 768 1024") bad("the first line is not the frame size"); next }
    $1 == "quad" {
      quads++
      if (NF != 23) { bad("a quad has " NF " fields, not 23"); next }
      if ($2 != "normal" && $2 != "additive" && $2 != "none") bad("unknown blending")
      if (!colour(3)) bad("bad colour")
      for (i = 7; i <= 22; i++) if (!num($i)) bad("field " i " is not a number")
      for (i = 9; i <= 22; i += 4) if ($i < 0 || $i > 1 || $(i + 1) < 0 || $(i + 1) > 1) bad("texture coordinates outside the picture")
      if (!($23 in seen)) { seen[$23] = 1; if (system("test -f \"" assets "/" $23 "\"") != 0) bad("no such picture in " assets) }
      next
    }
    $1 == "rect" { rects++; if (NF != 13 || !colour(2)) bad("bad rectangle"); next }
    $1 == "fill" { fills++; if (NF != 5 || !colour(2)) bad("bad fill"); else if ($5 > 0 && $5 < 255) fades++; next }
    $1 == "clear" { if (NF != 5 || !colour(2)) bad("bad clear"); next }
    $1 == "clip" { clips++; if (!($2 == "none" && NF == 2) && !(NF == 5 && num($2) && num($3) && num($4) && num($5))) bad("bad clip"); next }
    $1 == "blended" { if (NF != 2 || !num($2)) bad("bad blended"); next }
    { bad("unknown line") }
    END { printf "quads=%d rects=%d fills=%d fades=%d clips=%d errors=%d\n", quads, rects, fills, fades, clips, errors }
  ' "$1"
}
fade=$(check "$work/fade.list")
close=$(check "$work/close-up.list")
printf 'fade: %s\nclose-up: %s\n' "$fade" "$close"
[[ $fade == *errors=0 && $close == *errors=0 ]] || fail "malformed lines (above)"
[[ $fade =~ fades=[1-9] ]] || fail "the fade's frame lists no translucent fill"
[[ $fade =~ quads=[1-9] ]] || fail "the fade's frame lists no pictures"
quads=$(sed -n 's/.*quads=\([0-9]*\).*/\1/p' <<<"$close")
[ "$quads" -ge 20 ] || fail "the close-up lists only $quads pictures"
[[ $close =~ clips=[1-9] ]] || fail "the close-up lists no clip"

if ! command -v love >/dev/null 2>&1; then
  echo "LÖVE is not installed (Debian package love): its reading of the lists is not checked"
  exit 0
fi
for list in fade close-up; do
  got=$(XDG_DATA_HOME="$work/love" love "$lovedir" --check "$work/$list.list" "$assets" 2>"$work/love-$list.err") ||
    fail "LÖVE could not read $list.list: $got $(cat "$work/love-$list.err")"
  want_quads=$(grep -c '^quad' "$work/$list.list")
  want_fills=$(grep -c '^fill' "$work/$list.list")
  [[ $got == *" quads=$want_quads "* && $got == *" fills=$want_fills "* && $got == *" missing=0" ]] ||
    fail "LÖVE read $list.list as: $got (want quads=$want_quads fills=$want_fills missing=0)"
  echo "LÖVE $list: $got"
done
