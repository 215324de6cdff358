#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Small pieces the files of the patient scene share.
namespace patient {

inline constexpr const char* kToolTap = "ToolTapSFX.mp3";

// A picture or file name with "%d" filled in.
inline std::string formatted(const char* format, int n) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

// Element i, or null when there is none.
template <class T>
T* at(const std::vector<T*>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace patient
