#pragma once

#include <memory>

#include "patients/PatientScene.h"

namespace fw {
class Scene;
}

// The third patient: the first patient's treatment up to the polisher, drawn from a stack of
// mouth pictures; no X-ray search and no wound popup.
class View3 : public PatientScene {
 public:
  View3();
  static std::shared_ptr<fw::Scene> createScene();
  // The third patient's layout, tools, steps and constants.
  static const patient::PatientData& tables();

  // A timer entry of this scene that nothing in the treatment schedules; it changes nothing.
  void TouchSet(float);
};
