#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "engine/Geometry.h"
#include "engine/Node.h"

// Where a patient scene's nodes stand as it is built.
namespace patienttest {

struct Place {
  const char* name;  // node name, "member" or "member[i]"
  const char* picture;
  fw::Vec2 at;
  int opacity;
  bool visible;
  float scale;
  // Node name of the parent, "" for the scene layer itself; null: not checked.
  const char* parent = nullptr;
};

// Every place holds in `scene`; a missing node is a fatal failure (wrap the call in
// ASSERT_NO_FATAL_FAILURE).
inline void expectPlaces(fw::Node& scene, std::span<const Place> places) {
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    fw::Node* n = scene.findNodeByName(p.name);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->pictureName(), p.picture);
    EXPECT_EQ(n->getPosition(), p.at);
    EXPECT_EQ(n->getOpacity(), p.opacity);
    EXPECT_EQ(n->isVisible(), p.visible);
    EXPECT_FLOAT_EQ(n->getScale(), p.scale);
    if (p.parent) {
      ASSERT_NE(n->getParent(), nullptr);
      EXPECT_EQ(n->getParent() == &scene ? std::string() : n->getParent()->getName(), p.parent);
    }
  }
}

// A child's place in its parent's drawing order.
inline long childIndex(const fw::Node& parent, const fw::Node* child) {
  const auto& kids = parent.getChildren();
  return std::find_if(kids.begin(), kids.end(),
                      [child](const auto& c) { return c.get() == child; }) -
         kids.begin();
}

}  // namespace patienttest
