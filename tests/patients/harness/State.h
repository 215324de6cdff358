#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "patients/PatientScene.h"

// The patient scene's state members, read and set by name as the driver reads them.
namespace patienttest {

inline std::string textOf(const PatientScene& v, const std::string& name) {
  const auto text = v.memberValue(name);
  if (!text) throw std::logic_error("no state member " + name);
  return *text;
}

// An int or bool state member ("step", "toolBusy", ...).
inline int stateOf(const PatientScene& v, const std::string& name) {
  return std::stoi(textOf(v, name));
}

// toolInHand, one flag per tool that can be held.
inline std::vector<bool> toolsInHand(const PatientScene& v) {
  const std::string text = textOf(v, "toolInHand");
  std::vector<bool> flags;
  for (std::size_t i = 0; i < text.size(); i += 2) flags.push_back(text[i] == '1');
  return flags;
}

inline bool inHand(const PatientScene& v, std::size_t flag) {
  const std::vector<bool> flags = toolsInHand(v);
  return flag < flags.size() && flags[flag];
}

inline int heldCount(const PatientScene& v) {
  const std::vector<bool> flags = toolsInHand(v);
  return static_cast<int>(std::count(flags.begin(), flags.end(), true));
}

inline void setState(PatientScene& v, const std::string& name, int value) {
  if (!v.setMemberValue(name, std::to_string(value))) {
    throw std::logic_error("cannot set " + name);
  }
}

}  // namespace patienttest
