#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Texture.h"

namespace fw {
class Node;
class Scene;
class Sprite;
}  // namespace fw

// The waiting room: three patients from the queue, locks on the even-numbered ones until a
// rewarded video unlocks them, the walk to the door into the picked patient's scene, the menu
// buttons, the exit popup and the rewarded-video popup.
class MainScreen : public fw::Layer {
 public:
  ~MainScreen() override;
  // The reward check.
  void update(float dt) override;
  bool init() override;
  bool onTouchBegan(const fw::Touch& touch) override;
  void onTouchMoved(const fw::Touch& touch) override;
  void onTouchEnded(const fw::Touch& touch) override;
  void onKeyReleased(fw::KeyCode key) override;

  static std::shared_ptr<fw::Scene> createScene();
  // Every picture this screen shows.
  static std::vector<std::string> pictures();

  std::optional<std::string> memberValue(const std::string& member) const override;

 private:
  void buildPatientRow();
  void buildExitPopup();
  void buildMenu();
  void buildRewardPopup();

  // The last stage of a touch-down: p in this layer's coordinates.
  void checkPatients(fw::Vec2 p);
  void pick(int slot);
  // 5.5 s after the pick: into the patient's scene; false when there is no such scene.
  bool enterPatientScene(int patientNo);
  // The patient's scene could not be made: back to the idle waiting room.
  void undoPick(int slot);

  void openRewardPopup(int slot);
  void watch();
  void closeRewardPopup(fw::Sprite* pressed);
  void openExitPopup();
  void closeExitPopup();
  void tapTitle();
  void pressSoundButton();
  // Is the layer point inside the button?
  bool hits(const fw::Node* button, fw::Vec2 p) const;
  // Is the world point inside a button of a popup panel?
  bool hitsInPanel(const fw::Node* panel, const fw::Node* button, fw::Vec2 w) const;

  // Owned by the scene graph.
  fw::Layer* sceneryLayer = nullptr;
  fw::Sprite* backdrop = nullptr;
  fw::Sprite* waitingChair = nullptr;
  fw::Vec2 slotPositions[3];
  fw::Sprite* patientPictures[3] = {};
  fw::Sprite* patientLocks[3] = {};
  fw::Sprite* walkingPatient = nullptr;
  fw::Sprite* door = nullptr;
  bool picked = false;
  // The picked patient's pictures, decoded during the walk to the door.
  fw::PictureSet nextScreenPictures;
  int pendingSlot = 0;
  fw::Sprite* title = nullptr;
  fw::Sprite* menuSoundButton = nullptr;
  fw::Sprite* moreButton = nullptr;
  fw::Sprite* shareButton = nullptr;
  fw::Sprite* rateButton = nullptr;
  fw::Sprite* privacyButton = nullptr;
  fw::Sprite* exitDim = nullptr;
  fw::Sprite* exitPanel = nullptr;
  fw::Sprite* exitText = nullptr;
  fw::Sprite* exitYes = nullptr;
  fw::Sprite* exitNo = nullptr;
  fw::Sprite* rewardDim = nullptr;
  fw::Sprite* rewardPanel = nullptr;
  fw::Sprite* rewardText = nullptr;
  fw::Sprite* watchButton = nullptr;
  fw::Sprite* cancelButton = nullptr;

  // The queue as it was before the pick, so a pick that cannot go through loses nothing.
  std::vector<int> queueBeforePick;
};
