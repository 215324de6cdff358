#pragma once

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "patients/PatientScene.h"
#include "tests/patients/harness/Harness.h"

// Small moves on top of the harness that work on whichever patient scene runs.
namespace patienttest {

using patienttest::Game;

inline PatientScene& view(Game& g) {
  PatientScene* v = g.patient();
  if (!v) throw std::logic_error("no patient scene is running");
  return *v;
}

// The running scene as one patient's (View3, ...).
template <class Patient>
Patient& viewAs(Game& g) {
  auto* v = dynamic_cast<Patient*>(g.patient());
  if (!v) throw std::logic_error("not the patient the test is about");
  return *v;
}

inline const patient::ToolRow& row(Game& g, patient::Role role) {
  const patient::ToolRow* t = view(g).toolRow(role);
  if (!t) throw std::logic_error("no such tool");
  return *t;
}

inline std::size_t flagIndex(Game& g, const patient::ToolRow& t) {
  const int f = view(g).flagOf(t);
  if (f < 0) throw std::logic_error("tool has no flag");
  return static_cast<std::size_t>(f);
}

inline int framesOf(double seconds) {
  return static_cast<int>(std::ceil(seconds * 60 - 1e-6));
}

// Frames until `pred` holds: how many, or -1 past `limit`.
template <class F>
int framesUntil(Game& g, F pred, int limit = 600) {
  for (int i = 0; i <= limit; ++i) {
    if (pred()) return i;
    g.frames(1);
  }
  return -1;
}

// Picks the tool from its icon unless it is in hand, then puts its tip on `target`, to and
// fro, a frame a move, until `done` holds or the tool leaves the hand; the finger stays down.
// Returns the moves made.
template <class F>
int work(Game& g, patient::Role role, fw::Vec2 target, F done, int limit = 400) {
  PatientScene& v = view(g);
  const patient::ToolRow& t = row(g, role);
  const std::size_t f = flagIndex(g, t);
  if (!inHand(v, f)) {
    g.down(v.iconOf(t)->getPosition());
    g.frames(1);
  }
  int n = 0;
  while (n < limit && inHand(v, f) && !done()) {
    const float s = (n % 2 == 0) ? 1.0f : -1.0f;
    g.move(target + fw::Vec2{s, 0} - t.probe);
    ++n;
    if (done() || !inHand(v, f)) break;
    g.frames(1);
  }
  return n;
}

inline int countLines(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

}  // namespace patienttest
