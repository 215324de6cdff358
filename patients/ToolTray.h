#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "patients/Members.h"
#include "patients/PatientTables.h"
#include "patients/Treatment.h"

// The tray and the hand tool: which tool is in hand, picking it from its icon or from where it
// lies, the way back to the icon, the tray's pages and the dishes that come in.
namespace patient {

class ToolTray {
 public:
  ToolTray(const PatientData& data, const Nodes& nodes, Treatment& scene);

  // Once the scene is built: each icon's own picture and where each hand tool and dish stands.
  void keepHomes();

  // The row of a tool by role, or null when this patient has no such tool.
  const ToolRow* row(Role role) const;
  // The hand tool of a row (a popup hand tool for popup tools).
  fw::Sprite* handOf(const ToolRow& t) const;
  fw::Sprite* iconOf(const ToolRow& t) const;
  // The tool's place in toolInHand, -1 for tools never held (Tap tools).
  int flagOf(const ToolRow& t) const;
  // The tool being held, or null.
  const ToolRow* inHand() const;
  void letGo(const ToolRow& t);
  // The hand tool's place as built, and the dish's.
  fw::Vec2 home(const ToolRow& t) const;
  fw::Vec2 dishHome(const ToolRow& t) const;

  // Takes the tool from its icon (the tip at `p`), or from where it was left lying.
  void pick(const ToolRow& t, fw::Vec2 p);
  void retake(const ToolRow& t, fw::Vec2 p);
  // The way back to the icon, then `after` (the icon is shown again first).
  fw::ActionPtr backToIcon(const ToolRow& t, std::function<void()> after = {});
  // Sends the hand tool back that way (nothing for a tool without hand tool or icon).
  void returnTool(const ToolRow& t, std::function<void()> after = {});

  // The first page of icons and the dishes come in when the treatment opens.
  void openFirstPage();
  void bringDishes();
  // The icons of tray page `page` (from 1) scale in or out after `delay`.
  void showPage(int page, float delay, bool in);
  void turnPages(const ToolRow& t);

  std::optional<std::string> memberValue(const std::string& name) const;
  bool setMemberValue(const std::string& name, const std::string& text);

 private:
  std::size_t index(const ToolRow& t) const;

  const PatientData& data_;
  const Nodes& nodes_;
  Treatment& scene_;
#define PATIENT_DECLARE_STATE(type, name) type name{};
  PATIENT_TRAY_STATE(PATIENT_DECLARE_STATE)
#undef PATIENT_DECLARE_STATE
  std::vector<int> flags_;                 // toolInHand index per tool row, -1 none
  std::vector<bool> framesStarted_;        // per tool row
  std::vector<std::string> iconPictures_;  // each tray icon's own picture
  std::vector<fw::Vec2> homes_;            // per tool row: its hand tool's place as built
  std::vector<fw::Vec2> dishHomes_;        // per tool row: its dish's place as built
};

}  // namespace patient
