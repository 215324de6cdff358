#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Texture.h"
#include "patients/Members.h"
#include "patients/PatientTables.h"
#include "patients/Treatment.h"

namespace fw {
class Scene;
}

// The HUD: the settings button and its menu, the ways out of the scene, the sound switch and
// the next button offered at the end.
namespace patient {

class Hud {
 public:
  Hud(const PatientData& data, Nodes& nodes, Treatment& scene);

  // The tall-screen squeeze: the HUD row and the next button move up.
  void raise(int by);
  // Builds the buttons.
  void build();
  // A touch-down at `p`: true when a button took it.
  bool touch(fw::Vec2 p);
  // The buttons work again.
  void unlock();
  // Fades to `scene`; with `lockHud` no button works any more. Without a scene nothing happens.
  void leaveTo(std::shared_ptr<fw::Scene> scene, float fade, bool lockHud = true);
  // Brings the next button on and adds the end particle, once per scene.
  void offerNextButton();

  std::optional<std::string> memberValue(const std::string& name) const;
  bool setMemberValue(const std::string& name, const std::string& text);

 private:
  void openMenu();
  void closeMenu();
  void pressSoundButton();

  const PatientData& data_;
  Nodes& nodes_;
  Treatment& scene_;
#define PATIENT_DECLARE_STATE(type, name) type name{};
  PATIENT_HUD_STATE(PATIENT_DECLARE_STATE)
#undef PATIENT_DECLARE_STATE
  fw::PictureSet nextScreenPictures_;  // the loading screen's, once the end is offered
};

}  // namespace patient
