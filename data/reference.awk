# Turns a help text (`PROGRAM --help-script`, `--help-ads`) into a section of help2man's
# include file: entries ("  NAME  what it does", continued further in) become tagged
# paragraphs, the rest plain text.   awk -v section=NAME -f reference.awk
function esc(t) {
  gsub(/\\/, "\\e", t)
  gsub(/-/, "\\-", t)
  # A line's first "." or "'" would be a request, its first "[" a section of the include file.
  if (t ~ /^[.'[]/) t = "\\&" t
  return t
}
function flush() {
  if (tag != "") {
    print ".TP"
    print "\\fB" esc(tag) "\\fR"
    if (text != "") print esc(text)
  }
  tag = ""
  text = ""
}
BEGIN { print "[" section "]" }
/^[ \t]*$/ { flush(); print ".PP"; next }
# An entry: two spaces in (or a capitalised name and a colon), its text after two spaces or
# on the lines below.
/^  [^ ]/ || /^[A-Z]+: / {
  flush()
  line = $0
  sub(/^ +/, "", line)
  if (match(line, /  +/)) {
    tag = substr(line, 1, RSTART - 1)
    text = substr(line, RSTART + RLENGTH)
  } else {
    tag = line
  }
  next
}
/^   +[^ ]/ && tag != "" { line = $0; sub(/^ +/, "", line); text = text (text == "" ? "" : " ") line; next }
{
  # Text after an entry starts a paragraph of its own.
  if (tag != "") {
    flush()
    print ".PP"
  }
  line = $0
  sub(/^ +/, "", line)
  print esc(line)
}
END { flush() }
