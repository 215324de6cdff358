#include "app/GameHooks.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/driver/Format.h"
#include "engine/driver/Options.h"

namespace {

std::string joined(const auto& values) {
  std::string out;
  for (const auto& v : values) {
    if (!out.empty()) out += ',';
    out += std::to_string(static_cast<int>(v));
  }
  return out;
}

std::optional<std::string> globalValue(const std::string& name) {
  if (name == "MUSIC") return std::to_string(MUSIC);
  if (name == "MULTILANGNO") return std::to_string(MULTILANGNO);
  if (name == "LEVEL") return std::to_string(LEVEL);
  if (name == "IPhone5") return IPhone5 ? "1" : "0";
  if (name == "ResSize") {
    return fw::formatNumber(ResSize.width) + "," + fw::formatNumber(ResSize.height);
  }
  if (name == "ResHeight") return fw::formatNumber(ResHeight);
  if (name == "ISREWARDLOADED") return ISREWARDLOADED ? "1" : "0";
  if (name == "REMOVE_AD_FLAG") return REMOVE_AD_FLAG ? "1" : "0";
  if (name == "LVLVIDCHK") return joined(LVLVIDCHK);
  if (name == "CURRENTCHARNO") return joined(CURRENTCHARNO);
  return std::nullopt;
}


std::string adsCommand(const std::vector<std::string>& args) {
  DesktopJavaSide& side = desktopJavaSide();
  if (args.size() == 1 && args[0] == "grant") {
    side.grant();
    return {};
  }
  if (args.size() == 2 && args[0] == "reward") {
    side.sendReward(args[1]);
    return {};
  }
  if (args.size() == 2) {
    int value = 0;
    if (!fw::parseNumber(args[1], value)) return "ads " + args[0] + " needs a whole number";
    if (!side.setKnob(args[0], value)) return "unknown ads key " + fw::echoed(args[0]);
    return {};
  }
  return "usage: ads KEY V, ads grant or ads reward PLACEMENT";
}

}  // namespace

fw::DriverHooks gameDriverHooks() {
  fw::DriverHooks hooks;
  hooks.globalValue = globalValue;
  hooks.adsKeys = DesktopJavaSide::knobNames();
  hooks.ads = adsCommand;
  return hooks;
}

void useHeadlessAdsDefaults() {
  desktopJavaSide().reset(AdKnobs{}, false);
}

void useDesktopAdsDefaults() {
  AdKnobs knobs;
  knobs.rewarded = true;
  desktopJavaSide().reset(knobs, true);
}

std::string applyAdsOption(const std::string& keyValues) {
  if (keyValues.empty()) return {};
  std::string bad;
  const auto parts = fw::splitAdsList(keyValues, &bad);
  if (!parts) return "expected KEY=NUMBER, got " + fw::echoed(bad);
  const auto& names = DesktopJavaSide::knobNames();
  for (const auto& [key, value] : *parts) {
    if (std::find(names.begin(), names.end(), key) == names.end()) {
      return "unknown key " + fw::echoed(key);
    }
  }
  for (const auto& [key, value] : *parts) desktopJavaSide().setKnob(key, value);
  return {};
}
