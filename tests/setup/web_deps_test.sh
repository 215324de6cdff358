#!/usr/bin/env bash
# scripts/web-deps with stand-ins for dpkg-query, apt-get, emcmake and cmake, whose "build" takes
# a moment and fails if its sources vanish under it: runs at once share one build, a finished
# build is used as it is, and what a stopped run left is never taken for a finished build.
#   web_deps_test.sh WEB_DEPS_SCRIPT WORK_DIR
set -euo pipefail
script=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin"
fail() { echo "FAIL: $*" >&2; exit 1; }
bin=$work/bin builds=$work/builds.txt
: >"$builds"

cat >"$bin/dpkg-query" <<'FAKE'
#!/bin/sh
echo "1.0-1"
FAKE
cat >"$bin/apt-get" <<'FAKE'
#!/bin/sh
# apt-get source -qq name=version...: an unpacked source folder per package
[ "$1" = source ] || exit 0
shift
for spec in "$@"; do
  case $spec in -*) continue ;; esac
  mkdir -p "${spec%%=*}-1.0/include/freetype/config" && echo "source" >"${spec%%=*}-1.0/CMakeLists.txt"
  echo "#define FT_CONFIG_OPTION_USE_ZLIB" >"${spec%%=*}-1.0/include/freetype/config/ftoption.h"
done
FAKE
cat >"$bin/emcmake" <<'FAKE'
#!/bin/sh
exec "$@"
FAKE
cat >"$bin/cmake" <<'FAKE'
#!/bin/bash
set -eu
if [ "$1" = --build ]; then
  b=$2 src=$(cat "$2/src")
  sleep "${FAKE_BUILD_SECONDS:-1}"
  [ -f "$src/CMakeLists.txt" ] || { echo "fake build: $src vanished during the build" >&2; exit 1; }
  echo "$(basename "$src")" >>"$FAKE_BUILDS"
  echo lib >"$b/lib.a"
elif [ "$1" = --install ]; then
  b=$2 prefix=$(cat "$2/prefix") src=$(cat "$2/src")
  [ -f "$b/lib.a" ] || { echo "fake install: nothing built in $b" >&2; exit 1; }
  mkdir -p "$prefix/lib" && cp "$b/lib.a" "$prefix/lib/lib$(basename "$src").a"
else
  src="" b="" prefix=""
  while [ $# -gt 0 ]; do
    case $1 in
      -S) src=$2; shift ;;
      -B) b=$2; shift ;;
      -DCMAKE_INSTALL_PREFIX=*) prefix=${1#*=} ;;
    esac
    shift
  done
  mkdir -p "$b" && echo "$src" >"$b/src" && echo "$prefix" >"$b/prefix"
fi
FAKE
chmod +x "$bin"/*
export PATH=$bin:$PATH FAKE_BUILDS=$builds
libraries="libsdl2-1.0 libsdl2-image-1.0 libsdl2-mixer-1.0 freetype-1.0 libsdl2-ttf-1.0 pugixml-1.0"

check_prefix() { # prefix: a finished build holding every library
  [ -f "$1/.done" ] || fail "$1 has no .done"
  for lib in $libraries; do [ -f "$1/lib/lib$lib.a" ] || fail "$1 lacks lib$lib.a"; done
  leftovers=$(find "$(dirname "$1")" -mindepth 1 -maxdepth 1 ! -name "$(basename "$1")" ! -name '*.lock')
  [ -z "$leftovers" ] || fail "staging left behind: $leftovers"
}

# Two runs at once with an empty cache: both succeed with the same prefix, built once.
cache=$work/at-once
for run in 1 2; do
  FANGWICK_WEB_DEPS=$cache "$script" >"$work/out$run" 2>"$work/err$run" &
  eval "pid$run=$!"
done
wait "$pid1" || { cat "$work/err1"; fail "the first run failed"; }
wait "$pid2" || { cat "$work/err2"; fail "the second run failed"; }
prefix=$(cat "$work/out1")
[ "$(cat "$work/out2")" = "$prefix" ] || fail "the runs printed different prefixes: $prefix, $(cat "$work/out2")"
check_prefix "$prefix"
[ "$(sort "$builds")" = "$(tr ' ' '\n' <<<"$libraries" | sort)" ] ||
  fail "each library should be built once, built: $(tr '\n' ' ' <"$builds")"

# A finished build is used as it is.
: >"$builds"
[ "$(FANGWICK_WEB_DEPS=$cache "$script" 2>"$work/err3")" = "$prefix" ] || { cat "$work/err3"; fail "a later run printed another prefix"; }
[ ! -s "$builds" ] || fail "a later run built again: $(tr '\n' ' ' <"$builds")"

# A run stopped mid-build leaves no prefix that looks finished; the next run builds it whole.
cache=$work/stopped
export FANGWICK_WEB_DEPS=$cache
FAKE_BUILD_SECONDS=30 setsid "$script" >/dev/null 2>&1 </dev/null &
stopped=$!
for _ in $(seq 100); do
  [ -n "$(find "$cache" -maxdepth 1 -name 'src-*' 2>/dev/null)" ] && break
  sleep 0.1
done
kill -KILL -- "-$stopped" 2>/dev/null || true
wait "$stopped" 2>/dev/null || true
: >"$builds"
prefix=$("$script" 2>"$work/err4") || { cat "$work/err4"; fail "the run after a stopped one failed"; }
check_prefix "$prefix"
echo "web-deps test passed"
