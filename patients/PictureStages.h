#pragma once

#include <set>
#include <string>
#include <vector>

#include "patients/PatientTables.h"

namespace patient {

// Which pictures a treatment holds at each stage of its life, read from its tables: the steps
// in table order, then the last goal reached (the way back, the popup closing) and the end.
// A stage holds what it may show and what the stage after it shows first, so that is decoded a
// step ahead; what no stage from now on shows can be let go. The tools, the tray's pages, the
// overview, the close-up, the X-ray and the popup each show in their own stages; any other
// picture (the background, the HUD, sparkles, hints) is held throughout.
class PictureStages {
 public:
  // `pictures`: every picture file the treatment may show, as its screen names them.
  PictureStages(const PatientData& data, const std::vector<std::string>& pictures);

  int finishing() const { return steps_; }
  int end() const { return steps_ + 1; }
  // The stage of an armed step; -1 for a step the table does not have.
  int ofStep(int step) const;
  // The pictures held in a stage, sorted.
  std::vector<std::string> held(int stage) const;
  const std::vector<std::string>& all() const { return all_; }

 private:
  // `ahead`: decoded in the stage before the first (what shows as the stage begins); else
  // only in the stage itself (what a tool shows once it is at work).
  void showIn(const std::string& picture, int first, int last, bool ahead = true);
  void showIn(const std::string& picture, int stage) { showIn(picture, stage, stage); }
  // Every picture of `all_` a name stands for ("%d": any number).
  std::vector<std::string> filesOf(const char* name) const;

  const PatientData& data_;
  int steps_ = 0;
  std::vector<std::string> all_;
  // Per stage, the pictures it may show, and those of them decoded the stage before; pictures
  // of no group are in `always_`.
  std::vector<std::set<std::string>> shows_;
  std::vector<std::set<std::string>> ahead_;
  std::set<std::string> always_;
};

}  // namespace patient
