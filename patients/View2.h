#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "patients/PatientScene.h"

namespace fw {
class Scene;
}

// The second patient, a monkey: the treatment up to the polisher, its close-up drawn from a
// stack of mouth pictures; no X-ray search and no wound popup.
class View2 : public PatientScene {
 public:
  View2();
  static std::shared_ptr<fw::Scene> createScene();
  // The second patient's layout, tools, steps and constants.
  static const patient::PatientData& tables();
  // Its tools, the filler placing at `fillerPlaces`.
  static std::vector<patient::ToolRow> tools(std::vector<fw::Vec2> fillerPlaces);

 protected:
  // For patients built on this one with tables of their own.
  explicit View2(const patient::PatientData& data);

  void firstTap() override;
  void finishTreatment(const patient::ToolRow& t) override;
  void endOfTreatment() override;
  std::pair<float, float> germWobble() override;

  // The close-up comes in: the chair picture goes, the first tray icons pop in; the opening
  // step is written.
  void openCloseup(std::initializer_list<int> icons, bool dishComesIn);
};
