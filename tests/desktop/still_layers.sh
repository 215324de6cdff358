#!/usr/bin/env bash
# Frames drawn from a kept picture of what stayed still are the frames drawn whole, in a real
# window on SDL's OpenGL renderer (Mesa's llvmpipe under Xvfb): the bot's play of a patient,
# stepped at once to a few moments of it, each reached by half a second of frames drawn at real
# time and then shot, once with still layers kept (FW_STILL_LAYERS unset) and once without
# (FW_STILL_LAYERS=0). Where every picture is drawn at its own size (768 x 1280) the shots are
# the same pixels; where they are scaled (768 x 1024) a render target's rows are rasterized
# the other way up, and filtered pixels may round apart: at most 2 levels a channel, never more.
# Outside the frame the bands are left out: they blur the game's picture every few frames, so
# they follow the timing of the run. The frame drawn from the kept picture takes fewer draw
# calls (the drawlist's calls line), which shows that it was. A window on SDL's software
# renderer (768 x 1024) keeps its frame in memory and draws it again only where it changed:
# the same pixels as drawn whole. Each moment is then held still (redraws, no time passing):
# the whole window, bands and all, is the same as the window drawn whole, and on OpenGL it is
# shown from its kept picture (one call); the next moment's shot shows that what changes after
# it is drawn anew. Then the render targets lose their pixels as a lost device leaves them and
# the renderer says so (SDL_RENDER_TARGETS_RESET through SDL's event queue): the next frame is
# the window drawn whole.
# usage: still_layers.sh GAME BOT_FOLDER WORKDIR [VIEW...]   Exit 77 (skipped) without an X server.
# The views played by default: View1 (a close-up over a still stack) and View4 (a still
# picture whose top edge lies on pixel centres).
set -u
game=$1
bots=$2
work=$3
shift 3
views=("$@")
[ ${#views[@]} -gt 0 ] || views=(View1 View4)

. "$(dirname "$0")/xserver.sh"
fail() {
  echo "FAILED: $*"
  for f in "$work"/*.err; do [ -s "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" | tail -n 15; done
  exit 1
}
command -v compare >/dev/null 2>&1 || skip "compare is not installed (Debian package imagemagick)"
for view in "${views[@]}"; do
  [ -f "$bots/bot_$view.fws" ] || fail "no bot script $bots/bot_$view.fws"
done

rm -rf "$work"
mkdir -p "$work"
# Tall enough for a 768 x 1280 window.
xscreen=1024x1400x24
start_x

# The bot's script stepped at once to each shot but the last 30 frames before it, drawn.
script() { # DIR
  awk -v shots="$shots" -v w=30 -v dir="$1" '
    BEGIN { n = split(shots, s, " "); i = 1 }
    /^frames / {
      k = $2
      while (k > 0 && i <= n) {
        if (t < s[i] - w) { step = s[i] - w - t < k ? s[i] - w - t : k; print "skip " step }
        else { step = s[i] - t < k ? s[i] - t : k; print "frames " step }
        t += step; k -= step
        if (t == s[i]) {
          print "shot " dir "/shot-" s[i] ".png"; print "drawlist " dir "/list-" s[i]
          # Held still: kept, the whole window is shown again from its kept picture (once the
          # bands have a blur of it: the one on its way is finished, then one made anew, a
          # halving a frame).
          print "redraw 12"; print "shot " dir "/still-" s[i] ".png"
          # The render targets lose their pixels (a lost device): drawn whole again, right.
          print "losetargets"; print "redraw 1"; print "shot " dir "/lost-" s[i] ".png"
          i++
        }
      }
      if (i > n) exit
      next
    }
    i <= n' "$bot"
}

# VIEW SIZE FUZZ [DRIVER]: the patient, the window size, the difference allowed, the renderer
# (opengl unless told; software: the frame drawn into memory, kept from frame to frame and
# drawn again only where it changed, the very same pixels).
check() {
  local view=$1 size=$2 fuzz=$3 driver=${4:-opengl} bot=$bots/bot_$1.fws
  local total shots
  total=$(awk '/^frames /{ t += $2 } END { print t }' "$bot")
  shots=$(awk -v t="$total" 'BEGIN { for (i = 1; i <= 3; i++) printf "%d ", int(t * i / 4) }')
  for mode in kept whole; do
    local dir=$work/$view-$size-$driver-$mode
    mkdir -p "$dir"
    script "$dir" >"$dir.fws"
    local keep=1
    [ "$mode" = whole ] && keep=0
    FW_STILL_LAYERS=$keep FW_REDRAW_STILL=1 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=$driver SDL_RENDER_VSYNC=0 \
      XDG_CONFIG_HOME="$work/config" "$game" --start "$view" --seed 3 --window "$size" \
      --script "$dir.fws" --frame-stats "$dir.stats" >"$dir.out" 2>"$dir.err" ||
      fail "the game failed in $view at $size ($mode)"
    grep -qx "renderer=$driver" "$dir.stats" || skip "no $driver renderer here ($(grep '^renderer=' "$dir.stats"))"
  done
  local fewer=0
  for s in $shots; do
    # The frame, centred in the window (the drawlist's first line: frame W H).
    local crop
    crop=$(awk -v size="$size" 'NR == 1 { split(size, win, "x")
      printf "%dx%d+%d+%d", $2, $3, (win[1] - $2) / 2, (win[2] - $3) / 2; exit }' "$work/$view-$size-$driver-kept/list-$s")
    for mode in kept whole; do
      convert "$work/$view-$size-$driver-$mode/shot-$s.png" -crop "$crop" +repage "$work/$mode.png" ||
        fail "cannot crop the shot at $s ($size, $mode)"
    done
    local differ
    differ=$(compare -metric AE -fuzz "$fuzz" "$work/kept.png" "$work/whole.png" null: 2>&1)
    [ "$differ" = 0 ] ||
      fail "$view at $size, frame $s: $differ pixels differ by more than $fuzz from the frame drawn whole"
    # The whole window held still, bands and all.
    differ=$(compare -metric AE -fuzz "$fuzz" "$work/$view-$size-$driver-kept/still-$s.png" \
      "$work/$view-$size-$driver-whole/still-$s.png" null: 2>&1)
    [ "$differ" = 0 ] ||
      fail "$view at $size, frame $s held still: $differ pixels differ by more than $fuzz from the window drawn whole"
    differ=$(compare -metric AE -fuzz "$fuzz" "$work/$view-$size-$driver-kept/lost-$s.png" \
      "$work/$view-$size-$driver-whole/lost-$s.png" null: 2>&1)
    [ "$differ" = 0 ] ||
      fail "$view at $size, frame $s after its render targets were lost: $differ pixels differ by more than $fuzz from the window drawn whole"
    local kc wc
    kc=$(sed -n 's/^calls //p' "$work/$view-$size-$driver-kept/list-$s")
    wc=$(sed -n 's/^calls //p' "$work/$view-$size-$driver-whole/list-$s")
    [ "$kc" -lt "$wc" ] && fewer=$((fewer + 1))
    echo "$view $size $driver frame $s ($crop): same within $fuzz; calls $kc kept, $wc whole"
  done
  # Into memory the pictures are no calls of the renderer's.
  [ "$driver" = software ] || [ "$fewer" -gt 0 ] ||
    fail "$view at $size: no frame was drawn from a kept picture (no fewer draw calls)"
  # Held still, the OpenGL window was shown from its kept picture (one call), and drawn whole
  # without.
  if [ "$driver" = opengl ]; then
    grep -q '^redraw .* calls=1 ' "$work/$view-$size-$driver-kept.out" ||
      fail "$view at $size: the window held still was not shown from its kept picture ($(grep '^redraw' "$work/$view-$size-$driver-kept.out" | head -n 1))"
    ! grep -q '^redraw .* calls=1 ' "$work/$view-$size-$driver-whole.out" ||
      fail "$view at $size: drawn whole, the window was shown from a kept picture"
  fi
}

for view in "${views[@]}"; do
  check "$view" 768x1280 0
  # 1 % of 65535: 2.55 levels.
  check "$view" 768x1024 1%
  check "$view" 768x1024 0 software
done
echo "PASSED"
