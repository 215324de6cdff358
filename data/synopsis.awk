# Turns the usage lines of `PROGRAM --help` (continuation lines joined) into help2man's
# SYNOPSIS section, one form a line:  awk -v program=NAME -f synopsis.awk
BEGIN { print "[SYNOPSIS]" }
function emit() {
  gsub(/-/, "\\-", usage)
  print usage
  print ".br"
  usage = ""
}
index($0, program " ") == 1 { if (usage != "") emit(); usage = $0; next }
usage != "" && /^ +\[/ { sub(/^ +/, " "); usage = usage $0; next }
usage != "" { emit() }
END { if (usage != "") emit() }
