#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "app/ScreenKit.h"
#include "engine/Texture.h"
#include "patients/Hud.h"
#include "patients/Members.h"
#include "patients/PatientTables.h"
#include "patients/PictureStages.h"
#include "patients/Strokes.h"
#include "patients/ToolTray.h"
#include "patients/Treatment.h"
#include "patients/WoundPopup.h"

namespace fw {
class Scene;
}

// The treatment scene every patient shares. A patient scene hands in its tables (PatientData)
// and overrides the few hooks where its treatment differs; what sets a tool apart is in its row
// (ToolRow), and the machinery never asks which tool it is.
//
// The scene keeps the step cycle (the step, whether tools wait, the arming of each step) and
// owns the parts that do the rest, each with its own state: the tray and the hand tool
// (ToolTray), the strokes (Strokes), the X-ray search and the wound popup (WoundPopup) and the
// HUD (Hud). Its nodes are listed once in patients/Members.h; the state is read by name
// (memberValue), as the driver reads it.
class PatientScene : public fw::Layer, private patient::Treatment {
 public:
  using Sprites = patient::Sprites;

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

  // The state members by name ("step", "toolInHand", ...), as the driver shows them.
  std::optional<std::string> memberValue(const std::string& name) const override;
  // Sets a state member from text in the same form; false (nothing changes) for an unknown
  // name or a value that does not read.
  bool setMemberValue(const std::string& name, const std::string& text);

  const patient::PatientData& data() const { return data_; }
  // The scene's nodes, by member.
  const patient::Nodes& nodes() const { return nodes_; }
  std::vector<fw::Node*> nodesOf(patient::Member m) const { return nodes_.of(m); }
  // Every picture a patient with these tables may show (see ScreenKit's picturesAhead).
  static std::vector<std::string> picturesOf(const patient::PatientData& data);
  // The picture files it shows first (its first stage, see PictureStages), decoded ahead by
  // the screen before it.
  static std::vector<std::string> firstPicturesOf(const patient::PatientData& data);
  // The row of a tool by role, or null when this patient has no such tool.
  const patient::ToolRow* toolRow(patient::Role role) const { return tray_.row(role); }
  // The hand tool of a row (a popup hand tool for popup tools).
  fw::Sprite* handOf(const patient::ToolRow& t) const { return tray_.handOf(t); }
  fw::Sprite* iconOf(const patient::ToolRow& t) const { return tray_.iconOf(t); }
  // The tool's place in toolInHand, -1 for tools never held (Tap tools).
  int flagOf(const patient::ToolRow& t) const { return tray_.flagOf(t); }

  // The current step's row, or null when the table has none (the treatment is over).
  const patient::StepRow* currentStep() const;
  // The node the current step marks ready, or null (a step that arms no node).
  fw::Node* armedNode() const;
  // The stage whose pictures are held now (see PictureStages).
  int pictureStage() const { return pictureStage_; }
  const patient::PictureStages& pictureStages() const { return *stages_; }

 protected:
  // --- where the patients differ ---
  // The tap on the patient in the chair that opens the treatment (step 0).
  virtual void firstTap();
  // A tool whose goal ends the treatment (next == kEnd): its way back and what follows (the
  // wound popup closing, when there is one).
  void finishTreatment(const patient::ToolRow& t) override;
  // The end of treatment: the patient in the chair again and the next button.
  void endOfTreatment() override;
  // How long a germ takes to rock each way (drawn once per germ).
  virtual std::pair<float, float> germWobble();

  // --- what the hooks build on ---
  patient::ToolTray& tray() { return tray_; }
  patient::Hud& hud() { return hud_; }
  void goOn(const patient::ToolRow& t) override;
  void rearm(int step, float delay) override;
  void holdTools() override;
  void burst(fw::Vec2 at) override;
  // Writes the step without arming it.
  void setStep(int s) { step = s; }
  void armAfter(float delay);

 private:
  fw::Layer& layer() override { return *this; }
  void picturesForFinish() override;
  void picturesForEnd() override;
  // Holds the stage's pictures (decoding what is not yet decoded) and lets the others go
  // once they are no longer on show, from the next frame on and again now and then.
  void picturesFor(int stage);
  void letPicturesGo();

  // Touch-down on the tools, and the tool let go.
  void toolTouch(const fw::Touch& touch, fw::Vec2 p);
  bool ready(fw::Node* node, fw::Vec2 p) const;
  void release(const patient::ToolRow& t, fw::Vec2 p);
  fw::Vec2 onScreen(fw::Vec2 p) const;

  // PatientBuild.cpp: the nodes from the rows.
  void buildRow(const patient::NodeRow& row);
  fw::Node* parentNode(const patient::NodeRow& row) const;

  const patient::PatientData& data_;
  patient::Nodes nodes_;
#define PATIENT_DECLARE_STATE(type, name) type name{};
  PATIENT_CYCLE_STATE(PATIENT_DECLARE_STATE)
#undef PATIENT_DECLARE_STATE
  patient::ToolTray tray_;
  patient::WoundPopup popup_;
  patient::Strokes strokes_;
  patient::Hud hud_;
  fw::PictureSet latePictures_;  // every picture it names, sized from the start
  std::unique_ptr<patient::PictureStages> stages_;
  int pictureStage_ = -1;
  fw::PictureSet heldPictures_;         // the stage's
  std::vector<std::string> letGo_;      // what the stage does not hold
};

// A patient whose treatment needs nothing but its tables (no hooks of its own), as a screen.
template <const patient::PatientData& (*Tables)()>
class TablePatient : public PatientScene {
 public:
  TablePatient() : PatientScene(Tables()) {}
  static std::shared_ptr<fw::Scene> createScene() {
    return sceneWithScreen<TablePatient>(Tables().sceneName);
  }
};
