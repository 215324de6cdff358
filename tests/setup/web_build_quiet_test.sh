#!/usr/bin/env bash
# scripts/web-build --quiet (what ./play --web runs) with stand-ins for scripts/web-deps, emcmake
# and cmake that talk as much as the real ones: the terminal gets only progress lines and the site
# folder, the log gets everything, and a failure names the log.
#   web_build_quiet_test.sh SCRIPTS_DIR WORK_DIR
set -euo pipefail
scripts=$1 work=$2
rm -rf "$work" && mkdir -p "$work/tree/scripts" "$work/bin"
fail() { echo "FAIL: $*" >&2; exit 1; }
tree=$work/tree
cp "$scripts/web-build" "$scripts/progress.sh" "$tree/scripts/"

cat >"$tree/scripts/web-deps" <<'FAKE'
#!/bin/bash
# Built once: a later run (or --cached) finds it.
prefix=$FAKE_STATE/deps
if [ -f "$prefix/.done" ]; then echo "$prefix"; exit 0; fi
[ "${1:-}" != --cached ] || exit 1
for i in $(seq 60); do echo "web-deps: compiling SDL source $i" >&2; done
mkdir -p "$prefix" && touch "$prefix/.done" && echo "$prefix"
FAKE
cat >"$work/bin/emcmake" <<'FAKE'
#!/bin/sh
echo "configure: cmake $*"
exec "$@"
FAKE
cat >"$work/bin/cmake" <<'FAKE'
#!/bin/bash
if [ "$1" = --build ]; then
  for i in $(seq 400); do echo "[$i/400] Building CXX object engine/part$i.cpp.o"; done
  if [ -n "${FAKE_FAIL:-}" ]; then echo "engine/part9.cpp:1: error: the compiler stops here"; exit 1; fi
else
  deps="" b="" webp=""
  while [ $# -gt 0 ]; do
    case $1 in -B) b=$2; shift ;; -DFW_WEB_DEPS=*) deps=${1#*=} ;; -DFW_WEB_WEBP=*) webp=${1#*=} ;; esac
    shift
  done
  for i in $(seq 40); do echo "-- Looking for something $i"; done
  mkdir -p "$b" && printf 'FW_WEB_DEPS:PATH=%s\nFW_WEB_WEBP:BOOL=%s\n' "$deps" "$webp" >"$b/CMakeCache.txt"
fi
FAKE
chmod +x "$tree/scripts/web-deps" "$work/bin"/*
export PATH=$work/bin:$PATH FAKE_STATE=$work/state FANGWICK_WEB_BUILD_DIR=$work/web FANGWICK_BUILD_DIR=$work/build
log=$work/web/web-build.log

# case | stand-ins' settings | exit | lines the terminal must show (regexes, in order)
cases=(
  "fresh||0|^web-build: building the browser's libraries|^web-build: configuring|^web-build: building 400 of 400$"
  "cached||0|^web-build: building 100 of 400$|^web-build: building 400 of 400$"
  "failing|FAKE_FAIL=1|1|^web-build: building 400 of 400$|^web-build: failed; the full log is $log$"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name env code expected <<<"$c"
  rc=0
  env $env "$tree/scripts/web-build" --quiet >"$work/$name.out" 2>"$work/$name.err" || rc=$?
  [ "$rc" = "$code" ] || { cat "$work/$name.err"; fail "$name: exit $rc, wanted $code"; }
  if [ "$code" = 0 ]; then
    [ "$(cat "$work/$name.out")" = "$work/web/site" ] || fail "$name: stdout is not the site folder: $(cat "$work/$name.out")"
  fi
  if grep -v '^web-build: ' "$work/$name.err" >"$work/$name.leaked"; then
    fail "$name: the build's own output reached the terminal: $(head -3 "$work/$name.leaked")"
  fi
  IFS='|' read -ra wanted <<<"$expected"
  for w in "${wanted[@]}"; do
    grep -qE "$w" "$work/$name.err" || { cat "$work/$name.err"; fail "$name: no line matching $w"; }
  done
  grep -q '^\[400/400\] Building' "$log" || fail "$name: the log lacks the build's lines"
  [ "$name" != failing ] || grep -q "error: the compiler stops here" "$log" || fail "failing: the log lacks the error"
  [ "$name" != fresh ] || grep -q "web-deps: compiling SDL source 60" "$log" || fail "fresh: the log lacks the libraries' build"
done
echo "web-build quiet test passed"
