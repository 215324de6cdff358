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

// The cast to int prints flags as digits: true, false, true gives "1,0,1", and an empty list gives
// an empty string.
std::string joined(const auto& values) {
  std::string out;
  for (const auto& v : values) {
    if (!out.empty()) out += ',';
    out += std::to_string(static_cast<int>(v));
  }
  return out;
}

// A global's value as the driver prints it.
std::string shown(int v) {
  return std::to_string(v);
}
std::string shown(bool v) {
  return v ? "1" : "0";
}
std::string shown(float v) {
  return fw::formatNumber(v);
}
std::string shown(fw::Size v) {
  return fw::formatNumber(v.width) + "," + fw::formatNumber(v.height);
}
std::string shown(const VideoFlags& v) {
  return joined(v);
}
std::string shown(const std::vector<int>& v) {
  return joined(v);
}

std::optional<std::string> globalValue(const std::string& name) {
// Expands to one comparison for each entry of the list, and the global's type picks the overload
// of shown(). A new type in FW_GLOBALS therefore needs an overload above this point.
#define FW_GLOBAL_VALUE(type, global, start) \
  if (name == #global) return shown(global);
  FW_GLOBALS(FW_GLOBAL_VALUE)
#undef FW_GLOBAL_VALUE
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
  // Reached only when the first word is not `reward`, so that word cannot serve as a knob name
  // here.
  if (args.size() == 2) {
    int value = 0;
    switch (fw::adSettingFault(args[0], args[1], DesktopJavaSide::knobNames(), &value)) {
      case fw::AdSettingFault::UnknownKey: return "unknown ads key " + fw::echoed(args[0]);
      case fw::AdSettingFault::NotANumber: return "ads " + args[0] + " needs a whole number";
      case fw::AdSettingFault::None: break;
    }
    side.setKnob(args[0], value);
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
  // Every key is checked before a knob is set, so an unknown second key leaves the first one
  // unapplied too.
  for (const auto& [key, value] : *parts) {
    if (!fw::isAdKey(key, names)) return "unknown key " + fw::echoed(key);
  }
  for (const auto& [key, value] : *parts) desktopJavaSide().setKnob(key, value);
  return {};
}
