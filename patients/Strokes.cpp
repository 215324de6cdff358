/*
 * Turns the movement of the finger into work done on the targets. `stroke` places the hand tool,
 * the probe and any follower, then hands over to the routine for the tool's kind, which tests the
 * probe against the targets. The counted kinds share `progressCount`, so each must set it back to
 * 0 when its goal is reached, or the next tool would start with a false count. Reaching the goal
 * takes the tool out of the hand and passes control to the scene. Many effects run later as
 * actions that hold pointers to the tool's row, so the rows must outlive them.
 */
#include "patients/Strokes.h"

#include <algorithm>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "helpers/ScreenHelpers.h"
#include "helpers/SpriteHelper.h"
#include "patients/SceneParts.h"
#include "patients/ToolTray.h"
#include "patients/WoundPopup.h"

namespace patient {

using fw::Vec2;

namespace {

constexpr float kTargetRearm = 0.5f;  // after each target tapped

// The sum is an int and is capped before the cast: 254 + 2 becomes 255, where a bare cast of 256
// would wrap to 0. A null node is skipped.
void raise(fw::Node* n, int by) {
  if (n) n->setOpacity(static_cast<std::uint8_t>(std::min(255, n->getOpacity() + by)));
}

}  // namespace

Strokes::Strokes(const Nodes& nodes, ToolTray& tray, WoundPopup& popup, Treatment& scene)
    : nodes_(nodes), tray_(tray), popup_(popup), scene_(scene) {}

// Compares bounding boxes only and takes no account of visibility or opacity, so each caller
// checks for itself whether a target is still to be worked on.
bool Strokes::touches(fw::Node* target) const {
  fw::Sprite* probe = nodes_.hitProbe;
  return target && probe && probe->getBoundingBox().intersectsRect(target->getBoundingBox());
}

// Called on every move over a target. The flag lets only the first call start the sound; without
// it each move would add a loop, and only the last id could be stopped.
void Strokes::startLoop(const std::string& sound) {
  if (loopPlaying != 0) return;
  loopPlaying = 1;
  loopSoundId = fw::audio().playEffect(sound, true, 1.0f, 0.0f, 1.0f);
}

// Harmless when no loop is playing, which `wipe` needs: it stops the loop at a finished target and
// `finishTool` stops it again.
void Strokes::stopLoop() {
  if (loopPlaying != 1) return;
  loopPlaying = 0;
  fw::audio().stopEffect(loopSoundId);
}

void Strokes::stroke(const ToolRow& t, Vec2 p) {
  fw::Sprite* hand = tray_.handOf(t);
  // A row with probeScale 0 leaves the probe at the size it already has.
  if (t.probeScale != 0) nodes_.hitProbe->setScale(t.probeScale);
  if (hand) hand->setPosition(p + t.hand);
  // Has to come before the switch, since `touches` reads the probe's new position.
  nodes_.hitProbe->setPosition(p + t.probe);
  for (fw::Node* f : nodes_.of(t.follower)) f->setPosition(p + t.followerOffset);
  switch (t.kind) {
    case Kind::PickDrop:
      pickDrop(t);
      break;
    case Kind::Wipe:
      wipe(t);
      break;
    case Kind::Zap:
      zap(t);
      break;
    case Kind::Place:
      place(t);
      break;
    case Kind::Find:
      find(t);
      break;
    // Tap tools do their work in `tapAlone` and `tapTarget`.
    case Kind::Tap:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// PickDrop

void Strokes::pickDrop(const ToolRow& t) {
  // Alternates between two states: with holdingSpike 0 a touched target is picked up, with 1 a
  // touched dish receives it. So each pick allows exactly one drop, and only drops count towards
  // the goal.
  fw::Sprite* hand = tray_.handOf(t);
  const std::vector<fw::Node*> targets = nodes_.of(t.targets);
  const std::vector<fw::Node*> dishes = nodes_.of(t.dropInto);
  fw::Node* dish = dishes.empty() ? nullptr : dishes.front();
  for (int k = 0; k < static_cast<int>(targets.size()); ++k) {
    fw::Node* target = targets[static_cast<std::size_t>(k)];
    // A target already taken is hidden but still has a bounding box; the visibility test keeps it
    // from being picked again.
    if (touches(target) && holdingSpike == 0 && target->isVisible()) {
      holdingSpike = 1;
      target->setVisible(false);
      heldSpikeNo = k + 1;
      playOnce(t.sound);
      hand->setPicture(formatted(t.holdingPicture, k + 1));
      continue;
    }
    if (touches(dish) && holdingSpike == 1) {
      holdingSpike = 0;
      playOnce(t.dropSound ? t.dropSound : t.sound);
      hand->setPicture(t.emptyPicture);
      // heldSpikeNo counts from 1, so the third target shows element 2 of `dropShows`. A shorter
      // list is fine: `at` gives null and nothing is shown.
      if (fw::Node* shown = at(nodes_.of(t.dropShows), heldSpikeNo - 1)) shown->setVisible(true);
      scene_.burst(dish->getPosition());
      ++progressCount;
      if (progressCount == t.goal) {
        tray_.letGo(t);
        progressCount = 0;
        // Slides the dish sideways only: x goes back to where it was built, y stays as it is.
        dish->runAction(
            fw::easeBackIn(fw::moveTo(0.5, {tray_.dishHome(t).x, dish->getPositionY()})));
        tray_.returnTool(t);
        scene_.goOn(t);
        return;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Wipe, Zap

void Strokes::wipe(const ToolRow& t) {
  // Each move over a target takes `wipeBy` off its opacity and adds 2 to the picture it reveals.
  // With a wipeBy of 5, a target at 255 is down to 10 after 49 moves and counts as wiped. Its
  // revealed picture has gained just 98 by then, which is why it is set to 255 outright at the
  // end.
  const std::vector<fw::Node*> targets = nodes_.of(t.targets);
  for (std::size_t k = 0; k < targets.size(); ++k) {
    fw::Node* target = targets[k];
    if (!touches(target) || target->getOpacity() < 10) continue;
    startLoop(t.sound);
    for (fw::Node* n : nodes_.of(t.showsWhileWiping)) n->setVisible(true);
    fw::Node* revealed = at(nodes_.of(t.reveals), static_cast<int>(k));
    raise(revealed, 2);
    // Held at 0, because a negative value would wrap to a high opacity in the cast.
    const int o = std::max(0, target->getOpacity() - t.wipeBy);
    target->setOpacity(static_cast<std::uint8_t>(o));
    if (o > 10) continue;
    // Silence between targets: touching the next one starts the loop again.
    stopLoop();
    if (!t.leavesTrace) target->setOpacity(0);
    if (revealed) revealed->setOpacity(255);
    if (t.wornPicture) tray_.handOf(t)->setPicture(t.wornPicture);
    scene_.burst(target->getPosition());
    ++progressCount;
    if (progressCount == t.goal) {
      finishTool(t);
      return;
    }
  }
}

void Strokes::zap(const ToolRow& t) {
  const std::vector<fw::Node*> targets = nodes_.of(t.targets);
  for (fw::Node* target : targets) {
    // Only a target at exactly 255 can be zapped. Setting it to the mark at once, before the fade
    // has taken effect, keeps the next move from counting it again, so a mark has to be below 255.
    if (!touches(target) || target->getOpacity() != 255) continue;
    const ZapStyle& z = t.zapStyle;
    if (!z.soundFirst) scene_.burst(target->getPosition());
    ++progressCount;
    target->setOpacity(static_cast<std::uint8_t>(z.mark));
    playOnce(t.sound);
    target->runAction(fw::fadeOut(z.fade));
    if (z.soundFirst) scene_.burst(target->getPosition());
    // Shows the flash for 0.3 seconds, then hides it again.
    for (fw::Node* f : nodes_.of(z.flash)) {
      f->runAction(fw::sequence(fw::show(), fw::delayTime(0.3), fw::hide()));
    }
    if (progressCount == t.goal) {
      finishTool(t);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Place

void Strokes::place(const ToolRow& t) {
  fw::Sprite* hand = tray_.handOf(t);
  const std::vector<fw::Node*> targets = nodes_.of(t.targets);
  const std::vector<fw::Node*> shown = nodes_.of(t.reveals);
  // Target k needs its own place k for the tool, so targets beyond the shorter list are left out.
  const int spots = static_cast<int>(std::min(targets.size(), t.placeAt.size()));
  for (int k = 0; k < spots; ++k) {
    fw::Node* brown = targets[static_cast<std::size_t>(k)];
    if (!touches(brown) || brown->getOpacity() != 255) continue;
    // With `untilAllGone` nothing is counted; `stepAfterPlacing` looks at the targets' opacities
    // instead.
    if (!t.untilAllGone) ++progressCount;
    // Let go before the animation starts, so that `inHand` no longer reports the tool while the
    // actions move it.
    tray_.letGo(t);
    fw::Node* cream = at(shown, k);
    const ToolRow* row = &t;
    // Timeline: the tool arrives at 0.5 s and has tilted at 1.0 s, when the target starts its fade
    // of 0.7 s. The sparkle comes at 1.3 s, the tool is upright at 1.6 s and back at its icon at
    // 2.1 s. Only then is the next step chosen, after the fade has ended at 1.7 s.
    hand->runAction(fw::sequence(fw::moveTo(0.5, t.placeAt[static_cast<std::size_t>(k)]),
                                 fw::rotateTo(0.5, -10), fw::callFunc([row, brown, cream] {
                                   playOnce(row->sound);
                                   brown->runAction(fw::fadeOut(0.7));
                                   if (cream) {
                                     cream->runAction(fw::sequence(
                                         fw::fadeIn(0.7), fw::delayTime(0.5), fw::fadeOut(0.5)));
                                   }
                                 }),
                                 fw::delayTime(0.3), fw::callFunc([this, row, hand, brown] {
                                   scene_.burst(brown->getPosition());
                                   hand->setPicture(row->placedPicture);
                                 }),
                                 fw::rotateTo(0.3, 0), tray_.backToIcon(t, [this, row, hand, k] {
                                   hand->setPicture(row->restPicture);
                                   scene_.rearm(stepAfterPlacing(*row, k), row->delay);
                                 })));
    // The tool has left the hand: no second target on this move.
    return;
  }
}

// With `untilAllGone`, any other target not at opacity 0 keeps the tool on its own step; `spot`
// itself is passed over, being just dealt with. Otherwise the count decides: with a goal of 2, the
// first placing returns `own`, the second resets the count and returns `next`.
int Strokes::stepAfterPlacing(const ToolRow& t, int spot) {
  if (t.untilAllGone) {
    const std::vector<fw::Node*> targets = nodes_.of(t.targets);
    for (int k = 0; k < static_cast<int>(targets.size()); ++k) {
      if (k != spot && targets[static_cast<std::size_t>(k)]->getOpacity() != 0) return t.own;
    }
    return t.next;
  }
  if (progressCount == t.goal) {
    progressCount = 0;
    return t.next;
  }
  return t.own;
}

// ---------------------------------------------------------------------------------------------
// Find (what the find sets going is the popup's)

void Strokes::find(const ToolRow& t) {
  // Only the first target can be found. The tool is let go before anything is set going, so it is
  // no longer in hand when the scene or popup takes over.
  const std::vector<fw::Node*> targets = nodes_.of(t.targets);
  if (targets.empty() || !touches(targets.front())) return;
  tray_.letGo(t);
  if (t.found == Found::Next) {
    scene_.goOn(t);
  } else {
    popup_.found(t);
  }
}

// ---------------------------------------------------------------------------------------------
// Tap

void Strokes::tapAlone(const ToolRow& t) {
  // No `letGo` here, as a Tap tool has no flag in toolInHand. The targets shrink for `tapSeconds`,
  // then come the sparkles, then the tool slides to its built x at its present height, and the
  // scene goes on only after that.
  fw::Sprite* tool = tray_.handOf(t);
  playOnce(kToolTap);
  SH.ClearIndication(&scene_.layer());
  tool->setOpacity(kMarkedUsed);
  playOnce(t.sound);
  for (fw::Node* n : nodes_.of(t.targets)) n->runAction(fw::scaleTo(t.tapSeconds, 0.0f));
  const float y = tool->getPositionY();
  const ToolRow* row = &t;
  tool->runAction(fw::sequence(fw::delayTime(t.tapSeconds), fw::callFunc([this, row] {
                                 for (fw::Node* n : nodes_.of(row->tapSparkle)) {
                                   scene_.burst(n->getPosition());
                                 }
                               }),
                               fw::moveTo(0.5, {tray_.home(t).x, y}),
                               fw::callFunc([this, row] { scene_.goOn(*row); })));
}

void Strokes::tapTarget(const ToolRow& t, fw::Node* target) {
  playOnce(kToolTap);
  SH.ClearIndication(&scene_.layer());
  ++progressCount;
  playOnce(t.sound);
  scene_.holdTools();
  target->setOpacity(kMarkedUsed);
  scene_.burst(target->getPosition());
  target->runAction(fw::easeBackIn(fw::scaleTo(0.5, 0.0f)));
  if (progressCount == t.goal) {
    // Clears all targets, not only the tapped ones, so a goal smaller than their number leaves
    // none showing.
    for (fw::Node* n : nodes_.of(t.targets)) n->setOpacity(0);
    progressCount = 0;
    tray_.turnPages(t);
    scene_.goOn(t);
  } else {
    scene_.rearm(t.own, kTargetRearm);
  }
}

// ---------------------------------------------------------------------------------------------
// The goal reached

void Strokes::finishTool(const ToolRow& t) {
  // Common end of wiping and zapping. The count is reset before control passes on, so the
  // following tool starts from 0.
  stopLoop();
  tray_.letGo(t);
  progressCount = 0;
  for (fw::Node* n : nodes_.of(t.wakes)) n->setOpacity(kMarkedReady);
  // The last tool is not sent back to its icon and no page turns; the scene takes over from here.
  if (t.next == kEnd) {
    scene_.picturesForFinish();
    scene_.finishTreatment(t);
    return;
  }
  // Without `armAfterReturn` the scene goes on at once, while the tool is still on its way back.
  if (!t.armAfterReturn) {
    tray_.returnTool(t);
    tray_.turnPages(t);
    scene_.goOn(t);
    return;
  }
  const ToolRow* row = &t;
  // Such a row needs both a hand tool and an icon: without either, `returnTool` does nothing and
  // this callback never runs.
  tray_.returnTool(t, [this, row] {
    if (const Entrance* e = row->entrance ? &*row->entrance : nullptr) {
      // A patient without the entering tool has no row for it, and the entrance is simply left
      // out.
      if (const ToolRow* other = tray_.row(e->tool)) {
        if (fw::Sprite* h = tray_.handOf(*other)) {
          h->runAction(fw::easeBackOut(fw::moveTo(0.5, e->to)));
        }
      }
    }
    tray_.turnPages(*row);
    scene_.goOn(*row);
  });
}

std::optional<std::string> Strokes::memberValue(const std::string& name) const {
  // Uses the same list that declares the fields in the class, so a state added there is covered
  // here too.
  PATIENT_STROKE_STATE(PATIENT_STATE_VALUE)
  return std::nullopt;
}

bool Strokes::setMemberValue(const std::string& name, const std::string& text) {
  PATIENT_STROKE_STATE(PATIENT_STATE_SET)
  return false;
}

}  // namespace patient
