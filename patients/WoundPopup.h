#pragma once

#include <vector>

#include "patients/Members.h"
#include "patients/PatientTables.h"
#include "patients/Treatment.h"

// The X-ray search and the wound popup: what a Find tool's find sets going (the window settling
// on the bone, or the tool's find sequence), the popup's pages of icons and its closing.
namespace patient {

class ToolTray;

class WoundPopup {
 public:
  WoundPopup(const PatientData& data, const Nodes& nodes, ToolTray& tray, Treatment& scene);

  // The Find tool `t` has found its target.
  void found(const ToolRow& t);
  // The popup closes after the last popup tool, and the treatment ends.
  void close(const ToolRow& t);

 private:
  void xrayFound(const ToolRow& t);
  void runSequence(const ToolRow& t);
  // The popup's icons on a page of PopupData::pages (none for 0).
  std::vector<fw::Sprite*> page(int number) const;

  const PatientData& data_;
  const Nodes& nodes_;
  ToolTray& tray_;
  Treatment& scene_;
};

}  // namespace patient
