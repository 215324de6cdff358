#pragma once

#include <memory>
#include <vector>

namespace fw {
class Scene;
}

// The game's patients, one row each in patients/Patients.cpp: the registry makes their scenes
// from it, start-up deals them from it, the waiting room shows and locks them by it, and the
// tests and benchmarks go through every patient in it.
namespace patient {

struct PatientData;

struct PatientEntry {
  // The patient's number: its place in the deals and the waiting room's picture
  // "Plov_MS_Animal<number>.png".
  int number = 0;
  // The screen name of its treatment scene.
  const char* scene = "";
  // Locked in the waiting room until a video has been watched for it.
  bool videoLock = false;
  std::shared_ptr<fw::Scene> (*create)() = nullptr;
  const PatientData& (*tables)() = nullptr;
};

const std::vector<PatientEntry>& patients();
// The row of patient `number`, or null when there is no such patient.
const PatientEntry* patientNumbered(int number);
// Every patient's scene name, in the table's order.
std::vector<const char*> patientScenes();
// The waiting-room orders start-up deals from, one per draw.
const std::vector<std::vector<int>>& deals();

}  // namespace patient
