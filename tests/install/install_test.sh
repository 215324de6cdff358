#!/usr/bin/env bash
# Installs the build into temporary folders (a DESTDIR under /usr and a plain odd prefix), runs
# the installed program headless from there without --assets, checks the desktop entry, the
# AppStream data and the manual page, and what an install with missing assets says.
#   install_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Plays the loading screen into the waiting room; stdout is the script's output, stderr kept.
play() {
  local program=$1; shift
  printf 'wait 6\nscene\nlog\n' | "$program" --headless "$@" --script - 2>"$work/stderr"
}

echo "== DESTDIR install under /usr"
dest=$work/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$work/install.log"
for f in bin/fangwick share/fangwick/AppIcon.png share/fangwick/Loading_BG.png \
         share/applications/com.fangwick.dentist.desktop \
         share/metainfo/com.fangwick.dentist.metainfo.xml share/man/man6/fangwick.6.gz \
         share/icons/hicolor/48x48/apps/fangwick.png share/icons/hicolor/128x128/apps/fangwick.png \
         share/icons/hicolor/256x256/apps/fangwick.png share/icons/hicolor/scalable/apps/fangwick.svg \
         share/doc/fangwick/copyright share/doc/fangwick/changelog.gz; do
  [ -f "$dest/usr/$f" ] || fail "the install has no usr/$f"
done
# Every asset the build made is installed, and the rounded font with its licence.
(cd "$build/assets" && ls; echo Comfortaa-Bold.ttf; echo Comfortaa-OFL.txt) | sort >"$work/built"
(cd "$dest/usr/share/fangwick" && ls) | sort >"$work/installed"
diff "$work/built" "$work/installed" || fail "installed assets differ from the built ones"

out=$(play "$dest/usr/bin/fangwick")
grep -qx 'scene=MainScreen' <<<"$out" || fail "the installed program did not reach the waiting room: $out"
if grep -i 'missing\|placeholder\|no asset' <<<"$out" "$work/stderr"; then
  fail "the installed program did not find its assets"
fi

grep -qx 'Exec=fangwick' "$dest/usr/share/applications/com.fangwick.dentist.desktop" ||
  fail "under /usr the menu should start the program by name"
desktop-file-validate "$dest/usr/share/applications/com.fangwick.dentist.desktop"
appstreamcli validate --no-net "$dest/usr/share/metainfo/com.fangwick.dentist.metainfo.xml"
# The icons are the sizes their folders say.
for size in 48 128 256; do
  got=$(identify -format '%wx%h' "$dest/usr/share/icons/hicolor/${size}x${size}/apps/fangwick.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}px icon is $got"
done
grep -q '<svg' "$dest/usr/share/icons/hicolor/scalable/apps/fangwick.svg" || fail "the scalable icon is no SVG"

echo "== manual page"
page=$(LC_ALL=C MANWIDTH=80 man -l "$dest/usr/share/man/man6/fangwick.6.gz" 2>"$work/man.err")
[ ! -s "$work/man.err" ] || fail "man complained: $(cat "$work/man.err")"
grep -q 'fangwick - a dentist game for children' <<<"$page" || fail "the page has no NAME line"
# Both forms of the command line are in the synopsis.
synopsis=$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' <<<"$page")
grep -q 'fangwick \+\[--start' <<<"$synopsis" || fail "the synopsis lacks the window form: $synopsis"
grep -q 'fangwick \+--headless' <<<"$synopsis" || fail "the synopsis lacks the headless form: $synopsis"
# Every option --help and --help-script list is on the page, and every key of the ad stand-in.
for opt in $({ "$build/fangwick" --help && "$build/fangwick" --help-script; } | grep -o -- '--[a-z][a-z-]*' | sort -u) \
  $("$build/fangwick" --help-ads | sed -n 's/^  \([a-z-]*\)  .*/\1/p'); do
  grep -q -- "$opt" <<<"$page" || fail "the manual page lacks $opt"
done
# And every command of the driver, as its own entry.
for cmd in $("$build/fangwick" --help-script | sed -n 's/^  \([a-z]*\) .*/\1/p' | sort -u); do
  grep -q -- "^       $cmd\b" <<<"$page" || fail "the manual page lacks the command $cmd"
done

echo "== plain install under another prefix"
prefix=$work/opt/fangwick
cmake --install "$build" --prefix "$prefix" >/dev/null
out=$(play "$prefix/bin/fangwick")
grep -qx 'scene=MainScreen' <<<"$out" || fail "the program under $prefix did not run"
! grep -i 'missing' <<<"$out" "$work/stderr" || fail "the program under $prefix did not find its assets"
grep -qx "Exec=$prefix/bin/fangwick" "$prefix/share/applications/com.fangwick.dentist.desktop" ||
  fail "off the PATH the menu should start the program by its full path"

echo "== an incomplete install: one picture gone"
rm "$prefix/share/fangwick/Loading_BG.png"
out=$(play "$prefix/bin/fangwick")
grep -qx 'scene=MainScreen' <<<"$out" || fail "the game stopped over a missing picture"
said=$(grep -c "missing picture 'Loading_BG.png' ($prefix/share/fangwick/Loading_BG.png)" <<<"$out" || true)
[ "$said" = 1 ] || fail "the missing picture was reported $said times: $out"
[ "$(grep -c missing <<<"$out")" = 1 ] || fail "more than the one picture reported missing: $out"

echo "== an install without its asset folder"
rm -r "$prefix/share/fangwick"
out=$(play "$prefix/bin/fangwick")
grep -qx 'scene=MainScreen' <<<"$out" || fail "the game stopped without its assets"
want="fangwick: no asset folder: looked in $prefix/bin/assets and $prefix/share/fangwick; playing with placeholders (--assets DIR names one)"
[ "$(grep -cxF "$want" "$work/stderr")" = 1 ] || fail "expected once on stderr: $want; got: $(cat "$work/stderr")"
grep -q "missing picture 'Loading_BG.png' ($prefix/share/fangwick/Loading_BG.png)" <<<"$out" ||
  fail "each missing picture names where it was looked for"

echo "== --assets still decides; the build tree's own assets still work"
out=$(play "$prefix/bin/fangwick" --assets "$build/assets")
! grep -i 'missing\|no asset' <<<"$out" "$work/stderr" || fail "--assets was not used"
out=$(play "$build/fangwick")
! grep -i 'missing\|no asset' <<<"$out" "$work/stderr" || fail "the build tree's program lost its assets"
echo "install test passed"
