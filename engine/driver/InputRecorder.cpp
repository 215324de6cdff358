/*
 * Writes a played session as script text that the driver can run again. Stepped frames are only
 * counted, and the count goes out as one line ahead of the next event, which keeps each event
 * between the same two frames on replay. Call finish() before expectState(): the latter does not
 * write the pending count, so its checks would otherwise come before the last frames.
 */
#include "engine/driver/InputRecorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <ostream>
#include <vector>

#include "engine/CharConv.h"
#include "engine/Node.h"
#include "engine/driver/Format.h"

namespace fw {

namespace {

// A name the driver can take as a node selector: one word, not a tag, picture or member.
bool selectable(const std::string& name) {
  if (name.empty() || name[0] == '#' || name[0] == '%' || name[0] == '$' || name == "/") return false;
  // The driver splits a line at whitespace, so a name containing any would arrive as several
  // words.
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
  }
  return true;
}

// Named nodes in the driver's search order (depth first, parents before children); the
// count tells which names are shared (those cannot be checked one by one).
void collect(Node& n, std::vector<Node*>& order, std::map<std::string, int>& count) {
  // Only the first node with a name is listed; later ones just raise the count, which
  // expectState() uses to drop the name.
  if (selectable(n.getName()) && count[n.getName()]++ == 0) order.push_back(&n);
  for (const NodePtr& c : n.getChildren()) collect(*c, order, count);
}

}  // namespace

InputRecorder::InputRecorder(std::ostream& out, const RecordHeader& header,
                             const std::vector<std::string>& options)
    : out_(out) {
  out_ << recordHeaderLine(header) << '\n';
  if (!options.empty()) out_ << recordOptionsLine(options) << '\n';
  out_.flush();
}

std::string InputRecorder::formatCoordinate(float v) {
  // Infinity and NaN become 0, so the script holds only plain numbers.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  auto [ptr, ec] = toCharsFixed(buf, buf + sizeof buf, static_cast<double>(v), 3);
  if (ec != std::errc()) return "0.000";
  std::string s(buf, ptr);
  // A tiny negative such as -0.0004 rounds to "-0.000"; the sign is dropped.
  if (s == "-0.000") s = "0.000";
  return s;
}

Vec2 InputRecorder::quantize(Vec2 p) {
  auto q = [](float v) {
    // Going through the script's own text gives the exact float a replay reads: 12.34567 becomes
    // "12.346" and is parsed back from that.
    const std::string s = formatCoordinate(v);
    float out = 0;
    fromChars(s.data(), s.data() + s.size(), out);
    return out;
  };
  return {q(p.x), q(p.y)};
}

void InputRecorder::writeFrames() {
  // Events with no frame between them follow each other directly. Three frames and a touch at 10,
  // 20.5 give "frames 3", then "vdown 10.000 20.500".
  if (frames_ > 0) out_ << "frames " << frames_ << '\n';
  frames_ = 0;
}

void InputRecorder::event(const std::string& line) {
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

void InputRecorder::expectState(Node& scene) {
  std::vector<Node*> order;
  std::map<std::string, int> count;
  collect(scene, order, count);
  out_ << "# the state the game reached: a replay that differs fails below\n";
  for (Node* n : order) {
    if (count[n->getName()] != 1) continue;
    const std::string& name = n->getName();
    for (const char* prop : {"x", "y", "sx", "sy", "rotation", "opacity", "visible"}) {
      out_ << "expect " << name << ' ' << prop << ' ' << nodeProperty(*n, prop) << '\n';
    }
    const std::string picture = n->pictureName();
    // A picture name with whitespace would break the line into too many words, so it gets no
    // check.
    if (!picture.empty() && picture.find_first_of(" \t\r\n") == std::string::npos) {
      out_ << "expect " << name << " picture " << picture << '\n';
    }
  }
  out_.flush();
}

bool InputRecorder::good() const { return out_.good(); }

}  // namespace fw
