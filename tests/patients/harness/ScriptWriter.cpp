#include "tests/patients/harness/ScriptWriter.h"

#include <fstream>

#include "engine/CharConv.h"
#include "engine/driver/Format.h"

namespace patienttest {

namespace {

// A coordinate as the driver prints it, and the float the driver reads back from that text.
std::string written(float v, float& back) {
  const std::string text = fw::formatNumber(static_cast<double>(v));
  double read = 0;
  fw::fromChars(text.data(), text.data() + text.size(), read);
  back = static_cast<float>(read);
  return text;
}

}  // namespace

ScriptWriter::ScriptWriter(Game& game) : g_(game) {
  // The game is touched where the replay will touch it, so both see the same numbers.
  g_.harness().onTouch = [this](const char* kind, fw::Vec2 p) {
    flushFrames();
    fw::Vec2 back;
    const std::string x = written(p.x, back.x);
    const std::string y = written(p.y, back.y);
    out_ << kind << ' ' << x << ' ' << y << '\n';
    return back;
  };
}

ScriptWriter::~ScriptWriter() {
  g_.harness().onTouch = nullptr;
}

void ScriptWriter::frame() {
  g_.frames(1);
  ++frames_;
}

void ScriptWriter::flushFrames() {
  if (frames_ > 0) out_ << "frames " << frames_ << '\n';
  frames_ = 0;
}

void ScriptWriter::line(const std::string& text) {
  flushFrames();
  out_ << text << '\n';
}

std::string ScriptWriter::text() {
  flushFrames();
  return out_.str();
}

bool ScriptWriter::save(const std::filesystem::path& file) {
  const std::filesystem::path tmp = file.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::trunc);
    f << text();
    if (!f) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  return !ec;
}

}  // namespace patienttest
