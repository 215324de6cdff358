#include "engine/backends/sdl/InputRecorder.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace fw {

namespace {

constexpr std::string_view kHeaderStart = "# fangwick-record seed=";

template <class T>
bool parseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

std::string recordHeaderLine(const RecordHeader& h) {
  return std::string(kHeaderStart) + std::to_string(h.seed) +
         " frame=" + std::to_string(std::lround(h.frame.width)) + "x" +
         std::to_string(std::lround(h.frame.height));
}

std::optional<RecordHeader> parseRecordHeader(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!line.starts_with(kHeaderStart)) return std::nullopt;
  line.remove_prefix(kHeaderStart.size());
  const std::size_t space = line.find(" frame=");
  if (space == std::string_view::npos) return std::nullopt;
  RecordHeader h;
  if (!parseWhole(line.substr(0, space), h.seed)) return std::nullopt;
  const std::string_view frame = line.substr(space + 7);
  const std::size_t x = frame.find('x');
  int w = 0;
  int hgt = 0;
  if (x == std::string_view::npos || !parseWhole(frame.substr(0, x), w) ||
      !parseWhole(frame.substr(x + 1), hgt) || w <= 0 || hgt <= 0) {
    return std::nullopt;
  }
  h.frame = {static_cast<float>(w), static_cast<float>(hgt)};
  return h;
}

InputRecorder::InputRecorder(std::ostream& out, const RecordHeader& header) : out_(out) {
  out_ << recordHeaderLine(header) << '\n';
  out_.flush();
}

std::string InputRecorder::formatCoordinate(float v) {
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                                 std::chars_format::fixed, 3);
  if (ec != std::errc()) return "0.000";
  std::string s(buf, ptr);
  if (s == "-0.000") s = "0.000";
  return s;
}

Vec2 InputRecorder::quantize(Vec2 p) {
  auto q = [](float v) {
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

bool InputRecorder::good() const { return out_.good(); }

}  // namespace fw
