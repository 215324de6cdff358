#!/usr/bin/env bash
# Builds the Debian package from the build folder's CPack set-up, checks what it holds, runs the
# packaged program from its unpacked files, and checks that lintian finds no error in it and
# that apt could install it here.
#   package_test.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1 work=$2 version=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/fangwick_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack did not write $(basename "$deb"): $(ls "$work")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/games/fangwick /usr/share/fangwick/AppIcon.png /usr/share/fangwick/BGSound.mp3 \
         /usr/share/applications/com.fangwick.dentist.desktop \
         /usr/share/metainfo/com.fangwick.dentist.metainfo.xml /usr/share/man/man6/fangwick.6.gz \
         /usr/share/icons/hicolor/48x48/apps/fangwick.png /usr/share/icons/hicolor/256x256/apps/fangwick.png \
         /usr/share/icons/hicolor/scalable/apps/fangwick.svg /usr/share/doc/fangwick/copyright \
         /usr/share/fangwick/Comfortaa-Bold.ttf /usr/share/fangwick/Comfortaa-OFL.txt; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
assets=$(grep -v '/Comfortaa-' "$work/contents" | grep -c '^/usr/share/fangwick/.')
built=$(ls "$build/assets" | wc -l)
[ "$assets" = "$built" ] || fail "the package holds $assets assets, the build made $built"

# The menu entry starts the program where the package puts it.
dpkg-deb -x "$deb" "$work/root"
entry=$work/root/usr/share/applications/com.fangwick.dentist.desktop
grep -qx 'Exec=/usr/games/fangwick' "$entry" || fail "the packaged menu entry does not start /usr/games/fangwick: $(grep Exec "$entry")"
desktop-file-validate "$entry"
out=$(printf 'wait 6\nscene\n' | "$work/root/usr/games/fangwick" --headless --script - 2>&1)
[ "$out" = "scene=MainScreen" ] || fail "the packaged program did not find its assets: $out"

# On a fresh install (no fonts-comfortaa: its folder hidden where a private mount allows it) a
# notice in the window is set in the packaged rounded font, not the plain one.
printf 'wait 6\ntap 455 125\nwait 1\n' >"$work/notice.fws"
notice() {
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$work/root/usr/games/fangwick" \
    --store "$work/notice-settings.txt" --script "$work/notice.fws" 2>&1 >/dev/null
}
host_fonts=/usr/share/fonts/truetype/comfortaa
mkdir -p "$work/no-fonts"
if [ -d "$host_fonts" ] && unshare -m true 2>/dev/null; then
  export -f notice; export work host_fonts
  out=$(unshare -m bash -c 'mount --bind "$work/no-fonts" "$host_fonts" && notice')
else
  [ ! -d "$host_fonts" ] || echo "package test: no private mount here; the host's fonts-comfortaa stays visible"
  out=$(notice)
fi
if grep -q 'plain font' <<<"$out"; then fail "a notice of the installed game is in the plain font: $out"; fi

# The library dependencies are worked out from the program, not written by hand.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libpugixml1v5 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done

# Errors fail; warnings and notes are printed for the log.
lintian --fail-on error "$deb" | tee "$work/lintian.txt"

if command -v apt-get >/dev/null 2>&1; then
  apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.txt" 2>&1 ||
    { cat "$work/apt.txt"; fail "apt would not install the package"; }
  grep -q '^Inst fangwick\|fangwick is already' "$work/apt.txt" || { cat "$work/apt.txt"; fail "apt did not plan to install fangwick"; }
fi
echo "package test passed: $(basename "$deb")"
