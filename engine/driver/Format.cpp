/*
 * Turns node state and echoed input into the text the driver prints. A single table pairs each
 * property name with the function that formats its value. The list of names, the name test and the
 * value lookup all go back to that table, so they cannot disagree and one new row is enough to add
 * a property.
 */
#include "engine/driver/Format.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Printable.h"

namespace fw {

namespace {

struct Property {
  const char* name;
  std::string (*value)(const Node& n);
};

// Where the node's position lies in the view.
Vec2 viewPosition(const Node& n) {
  // A position is given in the parent's space, so the parent has to convert it; without a parent
  // it is returned as it is.
  const Node* parent = n.getParent();
  return parent ? parent->convertToWorldSpace(n.getPosition()) : n.getPosition();
}

const Property kProperties[] = {
    {"x", [](const Node& n) { return formatNumber(n.getPositionX()); }},
    {"y", [](const Node& n) { return formatNumber(n.getPositionY()); }},
    {"sx", [](const Node& n) { return formatNumber(n.getScaleX()); }},
    {"sy", [](const Node& n) { return formatNumber(n.getScaleY()); }},
    {"rotation", [](const Node& n) { return formatNumber(n.getRotation()); }},
    {"opacity", [](const Node& n) { return std::to_string(n.getOpacity()); }},
    {"visible", [](const Node& n) { return std::string(n.isVisible() ? "1" : "0"); }},
    {"tag", [](const Node& n) { return std::to_string(n.getTag()); }},
    {"z", [](const Node& n) { return std::to_string(n.getLocalZOrder()); }},
    {"picture",
     [](const Node& n) {
       // A node without a picture prints "-", so the value is still a word that a script line can
       // name.
       const std::string p = n.pictureName();
       return p.empty() ? std::string("-") : p;
     }},
    {"ax", [](const Node& n) { return formatNumber(n.getAnchorPoint().x); }},
    {"ay", [](const Node& n) { return formatNumber(n.getAnchorPoint().y); }},
    {"w", [](const Node& n) { return formatNumber(n.getContentSize().width); }},
    {"h", [](const Node& n) { return formatNumber(n.getContentSize().height); }},
    {"box",
     [](const Node& n) {
       // Joined without spaces to stay one word: a box at 10, 20 of size 30 by 40.5 prints
       // "10,20,30,40.5".
       const Rect b = n.getBoundingBox();
       return formatNumber(b.minX()) + ',' + formatNumber(b.minY()) + ',' +
              formatNumber(b.size.width) + ',' + formatNumber(b.size.height);
     }},
    {"wx", [](const Node& n) { return formatNumber(viewPosition(n).x); }},
    {"wy", [](const Node& n) { return formatNumber(viewPosition(n).y); }},
    {"actions", [](const Node& n) { return std::to_string(n.getNumberOfRunningActions()); }},
};

}  // namespace

std::string echoed(std::string_view text) {
  // Cut before escaping: the limit counts bytes of the input, and the escaped text may come out
  // longer.
  const std::size_t cut = cutAt(text, kEchoLimit);
  return "'" + printable(text.substr(0, cut)) + "'" + cutNote(text, cut);
}

const std::vector<std::string>& nodeProperties() {
  // Built from the table on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Property& p : kProperties) out.emplace_back(p.name);
    return out;
  }();
  return names;
}

const std::vector<std::string>& defaultNodeProperties() {
  static const std::vector<std::string> names = {"picture", "x",       "y",      "sx",
                                                 "sy",      "opacity", "visible"};
  return names;
}

bool isNodeProperty(const std::string& name) {
  const auto& names = nodeProperties();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string nodeProperty(const Node& node, const std::string& name) {
  for (const Property& p : kProperties) {
    if (name == p.name) return p.value(node);
  }
  // No row formats to empty text, so an empty result can only mean an unknown name.
  return {};
}

}  // namespace fw
