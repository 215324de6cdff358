#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/patients/harness/Harness.h"

namespace patienttest {

// Writes what a headless game does as a driver script that replays it: the frames that pass
// (through `frame`), every touch made through the game's harness, and any line given.
class ScriptWriter {
 public:
  explicit ScriptWriter(Game& game);
  ~ScriptWriter();
  ScriptWriter(const ScriptWriter&) = delete;
  ScriptWriter& operator=(const ScriptWriter&) = delete;

  // One frame passes in the game.
  void frame();
  void line(const std::string& text);
  std::string text();
  // Writes the script whole or not at all (through a temporary file); false on failure.
  bool save(const std::filesystem::path& file);

 private:
  void flushFrames();

  Game& g_;
  std::ostringstream out_;
  int frames_ = 0;
};

}  // namespace patienttest
