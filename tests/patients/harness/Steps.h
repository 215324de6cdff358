#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/Harness.h"
#include "tests/patients/harness/SceneMoves.h"

// Small moves shared by the behaviour tests.
namespace patienttest {

inline const patient::ToolRow& row(patient::Role role) {
  for (const patient::ToolRow& t : View1::tables().tools) {
    if (t.role == role) return t;
  }
  throw std::logic_error("no such tool");
}

inline int flagCount(const View1& v) {
  return heldCount(v);
}

inline bool anyInHand(const View1& v) {
  return flagCount(v) > 0;
}

// Puts the tool's tip (its probe) at `target`: one move, no time passes.
inline void tipTo(Game& g, const patient::ToolRow& t, fw::Vec2 target) {
  g.move(target - t.probe);
}

// Rubs the tip over `target` up to `limit` moves while `more` holds; returns the moves made.
template <class F>
int rub(Game& g, const patient::ToolRow& t, fw::Vec2 target, F more, int limit = 400) {
  int n = 0;
  while (n < limit && more()) {
    const float s = (n % 2 == 0) ? 1.0f : -1.0f;
    tipTo(g, t, target + fw::Vec2{s, s});
    g.frames(1);
    ++n;
  }
  return n;
}

using patienttest::countLines;
using patienttest::framesOf;
using patienttest::framesUntil;

}  // namespace patienttest
