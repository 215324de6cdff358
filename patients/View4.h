#pragma once

#include <memory>

#include "patients/View2.h"

namespace fw {
class Scene;
}

// The fourth patient, a hippo: the second patient's treatment without the plucker, with the
// hippo standing behind the close-up and targets of its own.
class View4 : public View2 {
 public:
  View4();
  static std::shared_ptr<fw::Scene> createScene();
  // The second patient's tables with the fourth patient's rows in place.
  static const patient::PatientData& tables();

 protected:
  void firstTap() override;
  void endOfTreatment() override;
};
