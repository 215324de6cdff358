#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Node;

// A number as the driver prints it: at most 3 decimals, no trailing zeros, never "-0".
inline std::string formatNumber(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// How much of a word or a line a message echoes back.
inline constexpr std::size_t kEchoLimit = 80;

// Input as a message echoes it: quoted, control characters escaped, and cut after kEchoLimit
// bytes (saying how long it was), so a huge word cannot flood the terminal.
std::string echoed(std::string_view text);

// The node properties `print` and `expect` know: x y sx sy rotation opacity visible tag z
// picture ax ay w h box wx wy actions.
const std::vector<std::string>& nodeProperties();
// What `print SEL` shows without properties.
const std::vector<std::string>& defaultNodeProperties();
bool isNodeProperty(const std::string& name);
// A property as the driver prints it (bools 0/1, opacities as integers, pictures by file
// name, "-" for none); empty for a name that is not a property.
std::string nodeProperty(const Node& node, const std::string& name);

}  // namespace fw
