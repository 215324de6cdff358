#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Texture.h"
#include "patients/PatientTables.h"

namespace fw {
class ClippingNode;
class DrawNode;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace fw

// The treatment scene every patient shares: the step cycle, the tool tray, the strokes and the
// wipe rule, returns and releases, the HUD and the end of treatment. A patient scene hands in
// its tables (PatientData) and overrides the few hooks where its treatment differs. What sets a
// tool apart is in its row (ToolRow); the machinery never asks which tool it is.
//
// Node members point into the scene graph, which owns the nodes; they stay valid for the life
// of the scene.
class PatientScene : public fw::Layer {
 public:
  using Sprites = std::vector<fw::Sprite*>;

  explicit PatientScene(const patient::PatientData& data);
  ~PatientScene() override;

  bool init() override;

  // Arms the current step; only ever run as a one-shot timer (the argument is unused).
  void AllTouchSet(float);
  // Unlocks the HUD; run 0.5 s after the settings button was worked.
  void SetTouch(float);
  // Builds the HUD buttons.
  void setsetting();

  // The screen's input, from fw::Layer (listenToInput in init).
  bool onTouchBegan(const fw::Touch& touch) override;
  void onTouchMoved(const fw::Touch& touch) override;
  void onTouchEnded(const fw::Touch& touch) override;
  void onKeyReleased(fw::KeyCode key) override;

  std::optional<std::string> memberValue(const std::string& name) const override;

  const patient::PatientData& data() const { return data_; }
  // Every picture a patient with these tables may show (see ScreenKit's picturesAhead).
  static std::vector<std::string> picturesOf(const patient::PatientData& data);
  // The row of a tool by role, or null when this patient has no such tool.
  const patient::ToolRow* toolRow(patient::Role role) const;
  // The hand tool of a row (a popup hand tool for popup tools).
  fw::Sprite* handOf(const patient::ToolRow& t) const;
  fw::Sprite* iconOf(const patient::ToolRow& t) const;
  // The tool's place in toolInHand, -1 for tools never held (Tap tools).
  int flagOf(const patient::ToolRow& t) const;

  // --- members: every node and piece of state, listed once in patients/Members.h ---
#define PATIENT_DECLARE(type, name) type name{};
  PATIENT_NODES(PATIENT_DECLARE)
  PATIENT_STATE(PATIENT_DECLARE)
#undef PATIENT_DECLARE

  // The nodes of a member: all elements of an array, the node of a single member, none.
  std::vector<fw::Node*> nodesOf(patient::Member m) const;
  // The current step's row, or null when the table has none (the treatment is over).
  const patient::StepRow* currentStep() const;
  // The node the current step marks ready, or null (a step that arms no node).
  fw::Node* armedNode() const;

 protected:
  // --- where the patients differ ---
  // The tap on the patient in the chair that opens the treatment (step 0).
  virtual void firstTap();
  // The step after a spot has been filled (spot 0 or 1); also keeps progressCount.
  virtual int stepAfterFill(const patient::ToolRow& t, int spot);
  // Whether a touch of a brown spot counts towards the filler's goal.
  virtual bool fillCounts() const { return true; }
  // A tool whose goal ends the treatment (next == kEnd): its way back and what follows.
  virtual void finishTreatment(const patient::ToolRow& t);
  // The end of treatment: the patient in the chair again and the next button.
  virtual void endOfTreatment();
  // How long a germ takes to rock each way (drawn once per germ).
  virtual std::pair<float, float> germWobble();

  // --- the machinery the hooks build on ---
  void burst(fw::Vec2 at);
  void startLoop(const std::string& sound);
  void stopLoop();
  // Sends the tool back to its icon, then runs `after` (the icon is shown again first).
  void returnTool(const patient::ToolRow& t, std::function<void()> after = {});
  // The way back of returnTool, for the end of a longer sequence (the tool must have an icon).
  fw::ActionPtr backToIcon(const patient::ToolRow& t, std::function<void()> after = {});
  // Writes the next step and schedules the arming, or ends the treatment.
  void goOn(const patient::ToolRow& t);
  void armAfter(float delay);
  void turnPages(const patient::ToolRow& t);
  void showPage(int page, float delay, bool in);
  // Brings the next button on and adds the end particle, once per scene.
  void offerNextButton();
  void leaveTo(std::shared_ptr<fw::Scene> scene, float fade, bool lockHud = true);

 private:
  // PatientScene.cpp: touch-down, picks and lets go.
  void toolTouch(const fw::Touch& touch, fw::Vec2 p);
  bool ready(fw::Node* node, fw::Vec2 p) const;
  void pick(const patient::ToolRow& t, fw::Vec2 p);
  void retake(const patient::ToolRow& t, fw::Vec2 p);
  void release(const patient::ToolRow& t, fw::Vec2 p);
  fw::Vec2 onScreen(fw::Vec2 p) const;
  const patient::ToolRow* inHand() const;
  std::size_t rowIndex(const patient::ToolRow& t) const;

  // PatientBuild.cpp and Members.cpp: the nodes from the rows.
  void buildRow(const patient::NodeRow& row);
  fw::Node* parentNode(const patient::NodeRow& row) const;
  // Puts the node into the member (element `index` of an array) and names it after the member,
  // with "[index]" when `indexed`.
  void bind(patient::Member m, fw::Node* node, int index = 0, bool indexed = false);

  // PatientStrokes.cpp: the strokes per kind and the goal reached.
  bool touches(fw::Node* target) const;
  void stroke(const patient::ToolRow& t, fw::Vec2 p);
  void pluckerStroke(const patient::ToolRow& t);
  void wipe(const patient::ToolRow& t);
  void zap(const patient::ToolRow& t);
  void fill(const patient::ToolRow& t);
  void find(const patient::ToolRow& t);
  void tapAlone(const patient::ToolRow& t);
  void tapTarget(const patient::ToolRow& t, fw::Node* target);
  void finishTool(const patient::ToolRow& t);

  // PatientPopup.cpp: the X-ray search and the wound popup.
  void xrayFound(const patient::ToolRow& t);
  void inject(const patient::ToolRow& t);
  void cutOpen(const patient::ToolRow& t);
  void popupClosing(const patient::ToolRow& t);
  // The wound popup's icons on a page of PopupData::pages (none for 0).
  std::vector<fw::Sprite*> popupPage(int page) const;

  // PatientHud.cpp.
  bool hudTouch(fw::Vec2 p);
  void openMenu();
  void closeMenu();
  void pressSoundButton();

  const patient::PatientData& data_;
  std::vector<std::string> iconPictures_;  // each tray icon's own picture
  std::vector<bool> framesStarted_;        // per tool row
  fw::PictureSet latePictures_;            // decoded with the scene, shown later
  fw::PictureSet nextScreenPictures_;      // the loading screen's, once the end is offered
  std::vector<int> flags_;                 // toolInHand index per tool row, -1 none
  std::vector<fw::Vec2> homes_;            // per tool row: its hand tool's place as built
  fw::Vec2 spikeTrayHome_;
};
