#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "patients/View3.h"
#include "tests/patients/Bot.h"
#include "tests/patients/Harness.h"

// The first patient's harness started on the third patient, and small moves on top of it.
namespace v3test {

using v1test::Game;

inline View3& view(Game& g) {
  auto* v = dynamic_cast<View3*>(g.patient());
  if (!v) throw std::logic_error("View3 is not running");
  return *v;
}

inline const patient::ToolRow& row(patient::Role role) {
  for (const patient::ToolRow& t : View3::tables().tools) {
    if (t.role == role) return t;
  }
  throw std::logic_error("no such tool");
}

inline std::size_t flagIndex(const patient::ToolRow& t) {
  std::size_t f = 0;
  for (const patient::ToolRow& r : View3::tables().tools) {
    if (&r == &t) return f;
    if (r.kind != patient::Kind::Tap) ++f;
  }
  throw std::logic_error("tool has no flag");
}

inline int framesOf(double seconds) {
  return static_cast<int>(std::ceil(seconds * 60 - 1e-6));
}

template <class F>
int framesUntil(Game& g, F pred, int limit = 600) {
  for (int i = 0; i <= limit; ++i) {
    if (pred()) return i;
    g.frames(1);
  }
  return -1;
}

// Picks the armed tool from its icon and puts its tip on `target`, to and fro, until `done`
// holds or the tool leaves the hand; the finger stays down. Returns the moves made.
template <class F>
int work(Game& g, patient::Role role, fw::Vec2 target, F done, int limit = 400) {
  View3& v = view(g);
  const patient::ToolRow& t = row(role);
  if (!v.toolInHand[flagIndex(t)]) {
    g.down(v.iconOf(t)->getPosition());
    g.frames(1);
  }
  int n = 0;
  while (n < limit && v.toolInHand[flagIndex(t)] && !done()) {
    const float s = (n % 2 == 0) ? 1.0f : -1.0f;
    g.move(target + fw::Vec2{s, 0} - t.probe);
    ++n;
    if (done() || !v.toolInHand[flagIndex(t)]) break;
    g.frames(1);
  }
  return n;
}

inline int countLines(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

inline std::filesystem::path shotDir() {
  std::filesystem::path dir = V3_SHOT_DIR;
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace v3test
