# Sourced by the set-up scripts. fw_progress NAME reads a Ninja build's output (which it passes
# on, to the log), and says "NAME: building n of N" through `say` each quarter of the way, and
# once when the pictures and sounds are being made.
fw_progress() {
  local name=$1 step=0 assets=0 line n total=0
  while IFS= read -r line; do
    printf '%s\n' "$line"
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      n=${BASH_REMATCH[1]}
      [ "$total" = "${BASH_REMATCH[2]}" ] || step=0
      total=${BASH_REMATCH[2]}
      if [ "$n" -gt 0 ] && [ $((n * 4 / total)) -gt "$step" ]; then
        step=$((n * 4 / total))
        say "$name: building $n of $total"
      fi
    fi
    if [ "$assets" -eq 0 ] && [[ $line == *"Making asset"* || $line == *"prebuilt assets"* ]]; then
      assets=1
      say "$name: making the pictures and sounds"
    fi
  done
}

# fw_quiet LOG NAME: from here on the script's output goes to LOG (emptied first), `say` speaks
# on the terminal's stderr, fd 4 is the script's own stdout, and a failure names the log.
fw_quiet() {
  fw_log=$1 fw_name=$2
  mkdir -p "$(dirname "$fw_log")"
  : >"$fw_log"
  exec 3>&2 4>&1 >>"$fw_log" 2>&1
  say() { echo "$*" >&3; }
  trap 'code=$?; [ "$code" -eq 0 ] || say "$fw_name: failed; the full log is $fw_log"' EXIT
}
