#!/usr/bin/env bash
# Writes the source release as the dist target does, checks it carries the generated files and
# no build or git leftovers, and configures it where the asset tools and help2man cannot be
# reached: the build takes the prebuilt files.
#   dist_test.sh WORK_DIR DIST_SCRIPT ASSET_DIR ICON_DIR MANPAGE VERSION
set -euo pipefail
work=$1 dist=$2 assets=$3 icons=$4 man=$5 version=$6
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

tarball=$work/fangwick-$version.tar.gz
"$dist" "$tarball" "$assets" "$icons" "$man"
tar -tzf "$tarball" | sed "s|^fangwick-$version/||" >"$work/list"
for f in CMakeLists.txt scripts/setup assets/generate data/CMakeLists.txt prebuilt/fangwick.6 \
         prebuilt/icons/hicolor/48x48/apps/fangwick.png prebuilt/icons/hicolor/scalable/apps/fangwick.svg; do
  grep -qxF "$f" "$work/list" || fail "the release lacks $f"
done
! grep -E '^(\.git|build)(/|$)' "$work/list" || fail "the release carries git or build files"
for f in $(ls "$assets"); do
  grep -qxF "prebuilt/assets/$f" "$work/list" || fail "the release lacks the asset $f"
done

tar -xzf "$tarball" -C "$work"
src=$work/fangwick-$version
# Only the system's own tools on PATH: no python with the recipes' modules on it is needed, and
# help2man is hidden from the build.
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S "$src" -B "$src/build" "${generator[@]}" -DFW_HELP2MAN=/nonexistent/help2man >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the release does not configure"; }
cmake --build "$src/build" --target assets install-files >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "the release's assets and manual page do not build"; }
grep -q 'Making asset' "$work/build.log" && fail "the release ran the asset generator"
cmp "$src/build/assets/AppIcon.png" "$assets/AppIcon.png" || fail "the release's assets differ"
[ "$(ls "$src/build/assets" | wc -l)" = "$(ls "$assets" | wc -l)" ] || fail "the release's build has other assets"
[ -s "$src/build/data/fangwick.6.gz" ] || fail "the release's build has no manual page"
echo "dist test passed: $(du -h "$tarball" | cut -f1)"
