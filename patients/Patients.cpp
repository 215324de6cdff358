/*
 * Keeps the patients in one constant table, which the lookup by number and the scene name list
 * both scan. A new row reaches both without further change. The deal orders repeat the patient
 * numbers by hand.
 */
#include "patients/Patients.h"

#include "patients/View1.h"
#include "patients/View2.h"
#include "patients/View3.h"
#include "patients/View4.h"

namespace patient {

// Built on the first call and kept until exit, so pointers to its rows stay valid.
const std::vector<PatientEntry>& patients() {
  // clang-format off
  static const std::vector<PatientEntry> table = {
      // number  scene    video lock  scene                 tables
      {1,        "View1", false,      &View1::createScene,  &View1::tables},
      {2,        "View2", true,       &View2::createScene,  &View2::tables},
      {3,        "View3", false,      &View3::createScene,  &View3::tables},
      {4,        "View4", true,       &View4::createScene,  &View4::tables},
  };
  // clang-format on
  return table;
}

// Each order holds every number in the patient table exactly once.
const std::vector<std::vector<int>>& deals() {
  // The patients' order for each draw of 1 to 3.
  static const std::vector<std::vector<int>> orders = {
      {3, 2, 1, 4},
      {4, 2, 1, 3},
      {3, 1, 4, 2},
  };
  return orders;
}

// A linear scan: 3 gives the View3 row, 5 gives null.
const PatientEntry* patientNumbered(int number) {
  for (const PatientEntry& p : patients()) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

std::vector<const char*> patientScenes() {
  std::vector<const char*> names;
  for (const PatientEntry& p : patients()) names.push_back(p.scene);
  return names;
}

}  // namespace patient
