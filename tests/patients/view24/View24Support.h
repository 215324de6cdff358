#pragma once

#include <filesystem>

#include "patients/View2.h"
#include "patients/View4.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/SceneMoves.h"

// The harness started on the second or fourth patient.
namespace v24test {

using namespace patienttest;

inline std::filesystem::path shotDir() {
  std::filesystem::path dir = V24_SHOT_DIR;
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace v24test
