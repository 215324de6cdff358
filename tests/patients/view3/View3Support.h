#pragma once

#include <filesystem>
#include <stdexcept>

#include "patients/View3.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/SceneMoves.h"

// The harness started on the third patient.
namespace v3test {

using namespace patienttest;

// The running scene as the third patient.
inline View3& view3(Game& g) {
  auto* v = dynamic_cast<View3*>(g.patient());
  if (!v) throw std::logic_error("View3 is not running");
  return *v;
}

inline std::filesystem::path shotDir() {
  std::filesystem::path dir = V3_SHOT_DIR;
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace v3test
