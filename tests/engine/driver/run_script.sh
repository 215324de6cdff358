#!/usr/bin/env bash
# Runs one driver script through the demo program and checks it against the expectations the
# script carries in its own comments:
#   #$ ARGS...      more options for the program
#   #stdin          the script is fed on standard input (--script -)
#   #> LINE         the next expected line of standard output
#   #! LINE         the next expected line of standard error
#   #= N            the expected exit code (default 0)
#   #< FILE LINE    a line appended to FILE in the work folder before the run
#   #png FILE WxH   after the run FILE is a PNG of that size
#   #nofile FILE    after the run FILE does not exist
# usage: run_script.sh PROGRAM ASSETDIR SCRIPT WORKDIR
set -u
demo=$1 assets=$2 script=$3 work=$4
rm -rf "$work" && mkdir -p "$work" || exit 1

extra=() want_out="" want_err="" want_code=0 stdin=0 pngs=() nofiles=()
while IFS= read -r line || [ -n "$line" ]; do
  rest=${line#\#*[ ]}
  case "$line" in
    '#$ '*) read -r -a more <<<"$rest"; extra+=("${more[@]}") ;;
    '#stdin') stdin=1 ;;
    '#>') want_out+=$'\n' ;;
    '#> '*) want_out+="$rest"$'\n' ;;
    '#!') want_err+=$'\n' ;;
    '#! '*) want_err+="$rest"$'\n' ;;
    '#= '*) want_code=$rest ;;
    '#< '*) file=${rest%% *}; text=${rest#"$file"}; printf '%s\n' "${text# }" >>"$work/$file" ;;
    '#png '*) pngs+=("$rest") ;;
    '#nofile '*) nofiles+=("$rest") ;;
  esac
done <"$script"

if [ $stdin = 1 ]; then
  (cd "$work" && "$demo" --headless --assets "$assets" "${extra[@]}" --script - \
    <"$script" >stdout 2>stderr)
else
  (cd "$work" && "$demo" --headless --assets "$assets" "${extra[@]}" --script "$script" \
    >stdout 2>stderr)
fi
code=$?

failed=0
if [ "$code" != "$want_code" ]; then
  echo "exit code $code, expected $want_code"; failed=1
fi
if ! diff -u --label expected --label stdout <(printf '%s' "$want_out") "$work/stdout"; then
  failed=1
fi
if ! diff -u --label expected --label stderr <(printf '%s' "$want_err") "$work/stderr"; then
  failed=1
fi
for spec in "${pngs[@]}"; do
  file=${spec%% *} size=${spec#* }
  path="$work/$file"
  if [ ! -f "$path" ]; then echo "no file $file"; failed=1; continue; fi
  read -r -a b <<<"$(od -An -tu1 -N24 "$path" | tr -s " \n" "  ")"
  if [ "${b[*]:0:8}" != "137 80 78 71 13 10 26 10" ]; then echo "$file is not a PNG"; failed=1; continue; fi
  w=$(( (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19] ))
  h=$(( (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23] ))
  if [ "${w}x${h}" != "$size" ]; then echo "$file is ${w}x${h}, expected $size"; failed=1; fi
done
for file in "${nofiles[@]}"; do
  if [ -e "$work/$file" ]; then echo "$file should not exist"; failed=1; fi
done
exit $failed
