#pragma once

#include <optional>
#include <string>

#include "patients/Members.h"
#include "patients/PatientTables.h"
#include "patients/Treatment.h"

// The strokes of each kind of tool: what the tool in hand does to its targets as the finger
// moves, the taps of the tools that need no stroke, the looping sounds, and what follows once a
// tool's goal is reached.
namespace patient {

class ToolTray;
class WoundPopup;

class Strokes {
 public:
  Strokes(const Nodes& nodes, ToolTray& tray, WoundPopup& popup, Treatment& scene);

  // The tool in hand has moved its tip to `p`.
  void stroke(const ToolRow& t, fw::Vec2 p);
  // A Tap tool tapped itself, or one of its targets.
  void tapAlone(const ToolRow& t);
  void tapTarget(const ToolRow& t, fw::Node* target);
  // Whether a PickDrop tool holds one of its targets.
  bool holding() const { return holdingSpike == 1; }
  void stopLoop();

  std::optional<std::string> memberValue(const std::string& name) const;
  bool setMemberValue(const std::string& name, const std::string& text);

 private:
  bool touches(fw::Node* target) const;
  void startLoop(const std::string& sound);
  void pickDrop(const ToolRow& t);
  void wipe(const ToolRow& t);
  void zap(const ToolRow& t);
  void place(const ToolRow& t);
  void find(const ToolRow& t);
  // After target `spot` has been placed on: the tool's next step or its own again.
  int stepAfterPlacing(const ToolRow& t, int spot);
  void finishTool(const ToolRow& t);

  const Nodes& nodes_;
  ToolTray& tray_;
  WoundPopup& popup_;
  Treatment& scene_;
#define PATIENT_DECLARE_STATE(type, name) type name{};
  PATIENT_STROKE_STATE(PATIENT_DECLARE_STATE)
#undef PATIENT_DECLARE_STATE
};

}  // namespace patient
