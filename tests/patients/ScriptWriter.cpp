/*
 * Writes down a play of the game as script text: touches reported by the harness and lines added
 * by the caller go out in order, and the frames run between them are counted and written as one
 * "frames" entry just ahead of whatever comes next.
 */
#include "tests/patients/ScriptWriter.h"

#include <cstdio>
#include <fstream>

namespace patienttest {

namespace {

// Enough digits that the driver reads back the very same float.
std::string exact(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

ScriptWriter::ScriptWriter(Game& game) : g_(game) {
  g_.harness().onTouch = [this](const char* kind, fw::Vec2 p) {
    flushFrames();
    out_ << kind << ' ' << exact(p.x) << ' ' << exact(p.y) << '\n';
  };
}

ScriptWriter::~ScriptWriter() {
  // The hook holds this writer's address, so it must not outlive the writer.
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
    // The stream closes with this block, before the finished file is renamed into place.
    std::ofstream f(tmp, std::ios::trunc);
    f << text();
    if (!f) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  return !ec;
}

}  // namespace patienttest
