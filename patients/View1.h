#pragma once

#include <memory>

#include "patients/PatientScene.h"

namespace fw {
class Scene;
}

// The first patient: the full treatment, ending with the X-ray search and the wound popup.
class View1 : public PatientScene {
 public:
  View1();
  static std::shared_ptr<fw::Scene> createScene();
  // The first patient's layout, tools, steps and constants.
  static const patient::PatientData& tables();

 protected:
};
