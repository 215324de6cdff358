#!/usr/bin/env bash
# The game is linked into the JNI library only: a program that uses the library must not hold
# a second copy of any of its globals (two copies of every global break the game's state and
# are what AddressSanitizer reports as an ODR violation).
set -euo pipefail
program=$1
library=$2
globals() { nm --defined-only "$1" | awk '$2 ~ /^[BDR]$/ { print $3 }' | sort -u; }
# The linker's own markers of the data segments are in every binary.
twice=$(comm -12 <(globals "$program") <(globals "$library") | grep -vxE '__bss_start|_edata|_end' || true)
if [ -n "$twice" ]; then
  echo "globals defined both in $(basename "$program") and in $(basename "$library"):" >&2
  echo "$twice" | c++filt | head -20 >&2
  exit 1
fi
echo "no global of the library is defined again in $(basename "$program")"
