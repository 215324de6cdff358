/*
 * Plays a treatment by following its hint: a cycle waits for a hint, records the way it goes, then
 * taps where it stood still or drags along the way it moved. Cycles are repeated until a caller's
 * condition holds or the next button has led to the loading screen. The waiting and moving all
 * goes through the replaceable stepFrame, so a test can draw or check between frames; a
 * replacement has to advance the game itself.
 */
#include "tests/patients/harness/Bot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace patienttest {

namespace {

// A hint standing exactly here counts as hidden, even while it is visible.
constexpr fw::Vec2 kPark{1000000, 1000000};

float dist(fw::Vec2 a, fw::Vec2 b) {
  return (a - b).length();
}

// Distance of p from the segment a-b.
float fromSegment(fw::Vec2 p, fw::Vec2 a, fw::Vec2 b) {
  const fw::Vec2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  if (len2 == 0) return dist(p, a);
  // Clamped so that points beyond an end are measured to that end: for a segment (0,0)-(100,0) and
  // p (130,40), t is 1.3, cut to 1, and the distance is 50, not 40.
  const float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f);
  return dist(p, a + ab * t);
}

// The node of the member standing where the hint ends.
fw::Node* nodeAt(const PatientScene& v, patient::Member m, fw::Vec2 p) {
  fw::Node* best = nullptr;
  // A node 30 or more away does not count; with none nearer the result is null, which drag takes
  // as nothing left to work on.
  float bestD = 30;
  for (fw::Node* n : v.nodesOf(m)) {
    const float d = dist(n->getPosition(), p);
    if (d < bestD) {
      bestD = d;
      best = n;
    }
  }
  return best;
}

int shownTraySpikes(const PatientScene& v) {
  return static_cast<int>(std::count_if(v.nodes().traySpikes.begin(), v.nodes().traySpikes.end(),
                                        [](const fw::Sprite* s) { return s->isVisible(); }));
}

}  // namespace

Bot::Bot(Game& game, std::uint64_t seed) : g_(game), rng_(seed) {
  stepFrame = [this] { g_.frames(1); };
}

void Bot::frame() {
  stepFrame();
  ++stats_.frames;
}

bool Bot::nextButtonShown() const {
  const PatientScene* v = g_.patient();
  if (!v || !v->nodes().nextButton) return false;
  const fw::Vec2 p = v->nodes().nextButton->getPosition();
  // A button standing off the 768 x 1024 screen is not on offer yet.
  return p.x > 0 && p.x < 768 && p.y > 0 && p.y < 1024;
}

bool Bot::playUntil(const std::function<bool()>& stop, int maxCycles) {
  // Kept for cycle as well, so that its wait for a hint can end as soon as the condition holds.
  stop_ = stop;
  bool reached = false;
  for (int i = 0; i < maxCycles && !reached; ++i) {
    if (stop())
      reached = true;
    else if (cycle() != Outcome::Acted)
      reached = stop();
  }
  stop_ = nullptr;
  if (!reached && problem_.empty()) problem_ = "never got there";
  return reached;
}

bool playTo(Game& g, int step, std::uint64_t seed) {
  Bot bot(g, seed);
  // The chance drawn in drag is never below 0, so no tool is lifted early on the way to the step.
  bot.earlyLiftChance = 0;
  return bot.playUntil(
      [&] { return g.patient() && stateOf(*g.patient(), "step") == step && isArmed(g); });
}

bool Bot::playToEnd() {
  bool tapped = false;
  for (int i = 0; i < 600 && !tapped; ++i) {
    const Outcome o = cycle();
    if (o == Outcome::Stuck) return false;
    tapped = o == Outcome::NextTapped;
  }
  if (!tapped) {
    problem_ = "too many cycles";
    return false;
  }
  for (int i = 0; i < 180; ++i) {
    if (!g_.inTransition() && g_.sceneName() == "LoadingScreen") return true;
    frame();
  }
  problem_ = "the next button led nowhere";
  return false;
}

Bot::Outcome Bot::cycle() {
  ++stats_.cycles;
  // Wait for something to do: a hint, or the next button at the end.
  int waited = 0;
  // The condition is asked even when a hint is up, so that a play that has arrived stops before it
  // touches anything more.
  while (!g_.hint() || (stop_ && stop_())) {
    if (stop_ && stop_()) return Outcome::Stopped;
    if (nextButtonShown()) {
      // Let its entrance finish, then press it.
      for (int i = 0; i < 20; ++i) frame();
      // Meanwhile the scene may have gone (a fade asked for before the bot came).
      if (!nextButtonShown()) continue;
      const fw::Vec2 p = g_.patient()->nodes().nextButton->getPosition();
      g_.tap(p);
      ++stats_.taps;
      return Outcome::NextTapped;
    }
    if (++waited > 8 * 60) {
      problem_ = "no hint for 8 s at step " +
                 (g_.patient() ? std::to_string(stateOf(*g_.patient(), "step")) : "?");
      return Outcome::Stuck;
    }
    frame();
  }

  // Watch one round of the hint.
  std::vector<fw::Vec2> path;
  bool seen = false;
  // A round ends when a hint that was seen goes away, when it has stood on one spot for 30 frames,
  // or after 200 frames.
  for (int i = 0; i < 200; ++i) {
    fw::Node* h = g_.hint();
    if (!h) break;
    const bool shown = h->isVisible() && h->getPosition() != kPark;
    if (shown) {
      path.push_back(h->getPosition());
      seen = true;
    } else if (seen) {
      break;
    }
    if (path.size() >= 30 &&
        std::all_of(path.begin(), path.end(), [&](fw::Vec2 p) { return p == path.front(); })) {
      break;
    }
    frame();
  }
  if (path.empty()) return Outcome::Acted;

  const bool still =
      std::all_of(path.begin(), path.end(), [&](fw::Vec2 p) { return p == path.front(); });
  if (still) {
    g_.tap(path.front());
    ++stats_.taps;
    frame();
    return Outcome::Acted;
  }
  drag(path);
  return Outcome::Acted;
}

void Bot::drag(const std::vector<fw::Vec2>& path) {
  ++stats_.drags;
  const fw::Vec2 from = path.front();
  const fw::Vec2 to = path.back();
  std::optional<fw::Vec2> via;
  float far = 0;
  for (fw::Vec2 p : path) {
    const float d = fromSegment(p, from, to);
    if (d > far) {
      far = d;
      via = p;
    }
  }
  // The point farthest off the straight line is a stop on the way: a path from (0,0) over (50,60)
  // to (100,0) gives (50,60). Less than 20 off counts as straight.
  if (far < 20) via.reset();

  g_.down(from);
  frame();
  PatientScene* v = g_.patient();
  if (!v) return;

  // Which tool came into the hand: the one whose hand tool now sits at the finger.
  const patient::ToolRow* tool = nullptr;
  for (const patient::ToolRow& t : v->data().tools) {
    if (t.kind == patient::Kind::Tap) continue;
    const fw::Sprite* hand = v->handOf(t);
    if (hand && dist(hand->getPosition(), from + t.hand) < 0.5f) {
      tool = &t;
      break;
    }
  }
  if (!tool) {
    g_.up(from);
    return;
  }
  fw::Sprite* hand = v->handOf(*tool);
  fw::Vec2 finger = from;
  bool lifted = false;
  const bool liftEarly = std::uniform_real_distribution<double>(0, 1)(rng_) < earlyLiftChance;
  int untilLift = std::uniform_int_distribution<int>(3, 60)(rng_);

  // False once the tool is no longer where the finger carries it; this ends both glide and rub.
  auto following = [&] { return dist(hand->getPosition(), finger + tool->hand) < 0.5f; };
  auto moveTo = [&](fw::Vec2 p) {
    finger = p;
    g_.move(p);
    ++stats_.moves;
    frame();
  };
  auto glide = [&](fw::Vec2 goal) {
    const int n = std::uniform_int_distribution<int>(6, 16)(rng_);
    const fw::Vec2 start = finger;
    for (int i = 1; i <= n && following(); ++i) {
      moveTo(start + (goal - start) * (static_cast<float>(i) / static_cast<float>(n)));
    }
  };
  // Rubs around the goal until `done` holds or the tool leaves the hand.
  auto rub = [&](fw::Vec2 goal, const std::function<bool()>& done) {
    const float wobble = std::uniform_real_distribution<float>(1, 4)(rng_);
    for (int i = 0; i < 600 && following() && !done(); ++i) {
      if (liftEarly && !lifted && --untilLift <= 0) {
        lifted = true;
        ++stats_.earlyLifts;
        return;
      }
      const float s = (i % 2 == 0) ? wobble : -wobble;
      // With a wobble of 2 the offsets run (2,2), (-2,-2), (2,-2), (-2,2), so the finger moves on
      // every frame yet stays by the goal.
      moveTo(goal + fw::Vec2{s, (i % 4 < 2) ? s : -s});
    }
  };

  if (via && tool->kind == patient::Kind::PickDrop) {
    fw::Node* spike = nodeAt(*v, patient::Member::spikes, *via);
    glide(*via - tool->probe);
    rub(*via - tool->probe, [&] { return !spike || !spike->isVisible(); });
  } else if (via) {
    glide(*via - tool->probe);
  }
  if (!lifted) {
    // The probe, not the finger, has to reach the hint's end: with a probe of (10,-40) and an end
    // at (300,500) the finger goes to (290,540).
    const fw::Vec2 goal = to - tool->probe;
    glide(goal);
    fw::Node* target = nodeAt(*v, tool->targets, to);
    const int shown = shownTraySpikes(*v);
    std::function<bool()> done;
    switch (tool->kind) {
      case patient::Kind::PickDrop:
        // The drop has worked once one more spike shows in the tray than before the rubbing.
        done = [&] { return shownTraySpikes(*v) > shown; };
        break;
      case patient::Kind::Wipe:
        done = [&] { return !target || target->getOpacity() <= 10; };
        break;
      case patient::Kind::Zap:
        done = [&] { return !target || target->getOpacity() != 255; };
        break;
      default:
        // No sign of success to look for: rubbing goes on until the tool leaves the hand, an early
        // lift comes, or 600 moves are made.
        done = [] { return false; };
        break;
    }
    rub(goal, done);
  }
  g_.up(finger);
  frame();
}

void watch(Game& g, Bot& bot, Watch& w) {
  bot.stepFrame = [&g, &w] {
    g.frames(1);
    const PatientScene* v = g.patient();
    if (!v) return;
    w.worstInHand = std::max(w.worstInHand, heldCount(*v));
    const patient::ToolRow* plucker = v->toolRow(patient::Role::Plucker);
    // The one step back that is allowed: from the plucker's lying step to its own step. Other
    // falls clear stepsOnlyRise.
    const bool putDown =
        plucker && w.lastStep == plucker->lyingStep && stateOf(*v, "step") == plucker->own;
    if (stateOf(*v, "step") < w.lastStep && !putDown) w.stepsOnlyRise = false;
    w.lastStep = stateOf(*v, "step");
    w.seen.insert(stateOf(*v, "step"));
  };
}

void expectShot(Game& g, const std::filesystem::path& file) {
  // A failed assertion returns from here, so the size is asked only of a shot that was reported as
  // taken.
  ASSERT_TRUE(g.runner().shot(file)) << file;
  EXPECT_GT(std::filesystem::file_size(file), 10000u) << file;
}

}  // namespace patienttest
