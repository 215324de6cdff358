#include <string>
#include <vector>

#include "patients/PatientScene.h"
#include "patients/SceneParts.h"

// Every picture a treatment may show, so that the scene can have them decoded before they are
// drawn: its rows, its tools' pictures in and out of the hand, the X-ray and the popup, the
// HUD, the end and the particles. "%d" stands for any number a file exists for.

using namespace patient;

std::vector<std::string> PatientScene::picturesOf(const PatientData& data) {
  std::vector<std::string> names = {
      "handPointer.png", "CompToolPar.plist", "PC_Particle2.plist", "PC_Particle3.plist",
      "UI_Level.png",    "UI_Sound.png",      "UI_Mute.png",        "UI_Replay.png",
      "UI_NextLevel.png", "UI_Setting.png",
  };
  const auto add = [&names](const char* picture) {
    if (picture != nullptr && *picture != '\0') names.emplace_back(picture);
  };
  const auto addFrames = [&names](const Frames& f) {
    if (f.picture == nullptr) return;
    for (int i = f.first; i <= f.last; ++i) names.push_back(formatted(f.picture, i));
  };
  for (const NodeRow& row : data.build) {
    if (row.numbers.empty()) {
      add(row.picture);
    } else {
      for (int n : row.numbers) names.push_back(formatted(row.picture, n));
    }
  }
  for (const ToolRow& t : data.tools) {
    addFrames(t.pickFrames);
    add(t.inUseIcon);
    add(t.holdingPicture);
    add(t.emptyPicture);
    add(t.placedPicture);
    add(t.restPicture);
    add(t.wornPicture);
  }
  add(data.treatedPatient);
  if (data.xray) add(data.xray->picture);
  for (const ToolRow& t : data.tools) {
    for (const FindStep& s : t.sequence) addFrames(s.frames);
  }
  return names;
}
