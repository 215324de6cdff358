/*
 * Turns live input into a text script and reads back the script's opening lines. An input call
 * becomes one line in event(), which first writes out the count of frames stepped since the
 * previous one, so the order of calls is the order of the replay. Touch points go through
 * formatCoordinate(), which quantize() also uses, keeping the live point and the written one the
 * same number. At the end, finish() writes the leftover frames and expectState() appends checks of
 * the scene.
 */
#include "engine/backends/sdl/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <vector>

#include "engine/Node.h"
#include "engine/backends/headless/Options.h"
#include "engine/backends/headless/Format.h"

namespace fw {

namespace {

// The writers and the parsers share these prefixes; changing one makes recordings written earlier
// unreadable.
constexpr std::string_view kHeaderStart = "# fangwick-record seed=";
constexpr std::string_view kOptionsStart = "# fangwick-options";

// A name the driver can take as a node selector: one word, not a tag, picture or member.
bool selectable(const std::string& name) {
  if (name.empty() || name[0] == '#' || name[0] == '%' || name[0] == '$' || name == "/") return false;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
  }
  return true;
}

// Named nodes in the driver's search order (depth first, parents before children); the
// count tells which names are shared (those cannot be checked one by one).
void collect(Node& n, std::vector<Node*>& order, std::map<std::string, int>& count) {
  // Only the first node of a name enters the order, but later ones still raise its count. An
  // unselectable name is not counted, yet its children are still searched.
  if (selectable(n.getName()) && count[n.getName()]++ == 0) order.push_back(&n);
  for (const NodePtr& c : n.getChildren()) collect(*c, order, count);
}

}  // namespace

std::string recordHeaderLine(const RecordHeader& h) {
  // Sizes are rounded to whole pixels, so a width of 767.6 is written, and read back, as 768.
  return std::string(kHeaderStart) + std::to_string(h.seed) +
         " frame=" + std::to_string(std::lround(h.frame.width)) + "x" +
         std::to_string(std::lround(h.frame.height));
}

std::optional<RecordHeader> parseRecordHeader(std::string_view line) {
  // A line cut at '\n' from a file with CRLF endings keeps its '\r', which would otherwise end up
  // in the height's text.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!line.starts_with(kHeaderStart)) return std::nullopt;
  line.remove_prefix(kHeaderStart.size());
  const std::size_t space = line.find(" frame=");
  if (space == std::string_view::npos) return std::nullopt;
  RecordHeader h;
  if (!parseNumber(line.substr(0, space), h.seed)) return std::nullopt;
  // Skips the 7 characters of " frame=": from "seed=7 frame=768x1024" this leaves "768x1024",
  // split at the 'x'.
  const std::string_view frame = line.substr(space + 7);
  const std::size_t x = frame.find('x');
  int w = 0;
  int hgt = 0;
  if (x == std::string_view::npos || !parseNumber(frame.substr(0, x), w) ||
      !parseNumber(frame.substr(x + 1), hgt) || w <= 0 || hgt <= 0) {
    return std::nullopt;
  }
  h.frame = {static_cast<float>(w), static_cast<float>(hgt)};
  return h;
}

std::string recordOptionsLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  std::string line(kOptionsStart);
  // Arguments are joined without quoting, so each must be non-empty and free of spaces to come
  // back as the same single argument.
  for (const std::string& a : args) line += ' ' + a;
  return line;
}

std::vector<std::string> parseRecordOptions(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!line.starts_with(kOptionsStart)) return {};
  line.remove_prefix(kOptionsStart.size());
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    // The last argument has no space after it; min() turns npos into the line's length.
    const std::size_t end = std::min(line.find(' ', i), line.size());
    args.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return args;
}

InputRecorder::InputRecorder(std::ostream& out, const RecordHeader& header,
                             const std::vector<std::string>& options)
    : out_(out) {
  out_ << recordHeaderLine(header) << '\n';
  if (!options.empty()) out_ << recordOptionsLine(options) << '\n';
  out_.flush();
}

std::string InputRecorder::formatCoordinate(float v) {
  // NaN and infinity have no fixed decimal form, so they are written as 0.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  // The longest finite float takes 44 characters here: a sign, 39 digits, the point and 3
  // decimals. Unlike stream output, to_chars ignores the locale, so the separator stays a point.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                                 std::chars_format::fixed, 3);
  if (ec != std::errc()) return "0.000";
  std::string s(buf, ptr);
  // A tiny negative such as -0.0004 rounds to "-0.000"; dropping the sign gives zero a single
  // spelling.
  if (s == "-0.000") s = "0.000";
  return s;
}

Vec2 InputRecorder::quantize(Vec2 p) {
  auto q = [](float v) {
    // Going through the text itself, rather than rounding by arithmetic, gives exactly the float
    // its digits parse to: 1.23456 becomes "1.235", then 1.235f.
    const std::string s = formatCoordinate(v);
    float out = 0;
    std::from_chars(s.data(), s.data() + s.size(), out);
    return out;
  };
  return {q(p.x), q(p.y)};
}

void InputRecorder::writeFrames() {
  if (frames_ > 0) out_ << "frames " << frames_ << '\n';
  frames_ = 0;
}

void InputRecorder::event(const std::string& line) {
  // Frames come before the event they preceded: three steps, then a touch at (10, 20.5), give
  // "frames 3" and "vdown 10.000 20.500".
  writeFrames();
  out_ << line << '\n';
  out_.flush();
}

void InputRecorder::point(const char* op, Vec2 p) {
  event(std::string(op) + ' ' + formatCoordinate(p.x) + ' ' + formatCoordinate(p.y));
}

void InputRecorder::finish() {
  writeFrames();
  out_.flush();
}

// Call finish() first: frames still counted are not written here and would land after the checks.
void InputRecorder::expectState(Node& scene) {
  std::vector<Node*> order;
  std::map<std::string, int> count;
  collect(scene, order, count);
  out_ << "# the state the game reached: a replay that differs fails below\n";
  for (Node* n : order) {
    // Can be decided only after the whole tree is counted, since a second node of the same name
    // may come late in the search.
    if (count[n->getName()] != 1) continue;
    const std::string& name = n->getName();
    out_ << "expect " << name << " x " << formatNumber(n->getPositionX()) << '\n'
         << "expect " << name << " y " << formatNumber(n->getPositionY()) << '\n'
         << "expect " << name << " sx " << formatNumber(n->getScaleX()) << '\n'
         << "expect " << name << " sy " << formatNumber(n->getScaleY()) << '\n'
         << "expect " << name << " rotation " << formatNumber(n->getRotation()) << '\n'
         << "expect " << name << " opacity " << static_cast<int>(n->getOpacity()) << '\n'
         << "expect " << name << " visible " << (n->isVisible() ? 1 : 0) << '\n';
    const std::string picture = n->pictureName();
    // Script words are separated by blanks, so a picture name containing one gets no check.
    if (!picture.empty() && picture.find_first_of(" \t\r\n") == std::string::npos) {
      out_ << "expect " << name << " picture " << picture << '\n';
    }
  }
  out_.flush();
}

// No method here clears the stream's error state, so after a failed write this stays false.
bool InputRecorder::good() const { return out_.good(); }

}  // namespace fw
