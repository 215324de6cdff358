/*
 * Works the tools on their targets and moves the treatment on when a goal is met. For a held tool,
 * stroke() places the hand and the hit probe, then hands over to the handler for the tool's kind,
 * which tests the probe against the targets. Tap tools skip the probe and enter through tapAlone
 * or tapTarget. Handlers share progressCount, which must be back at 0 before the next tool starts,
 * and a target's opacity or visibility tells whether it is still to be done. A finished tool loses
 * its toolInHand flag before its way back is animated, so that the finger no longer drags it.
 */
#include <algorithm>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"
#include "patients/PatientScene.h"
#include "patients/SceneParts.h"

// What each kind of tool does with the finger on its targets, and what follows its goal.

using namespace patient;
using fw::Vec2;

namespace {

constexpr float kTargetRearm = 0.5f;  // after each target tapped

// The sum is capped before the cast, since 254 + 2 would otherwise wrap to 0.
void raise(fw::Node* n, int by) {
  if (n) n->setOpacity(static_cast<std::uint8_t>(std::min(255, n->getOpacity() + by)));
}

}  // namespace

bool PatientScene::touches(fw::Node* target) const {
  return target && hitProbe && hitProbe->getBoundingBox().intersectsRect(target->getBoundingBox());
}

void PatientScene::stroke(const ToolRow& t, Vec2 p) {
  fw::Sprite* hand = handOf(t);
  // A probeScale of 0 leaves the probe at its present size.
  if (t.probeScale != 0) hitProbe->setScale(t.probeScale);
  if (hand) hand->setPosition(p + t.hand);
  // Must come before the switch: the handlers measure touches from the probe, not from the finger
  // or the hand.
  hitProbe->setPosition(p + t.probe);
  for (fw::Node* f : nodesOf(t.follower)) f->setPosition(p + t.followerOffset);
  switch (t.kind) {
    case Kind::PickDrop:
      pluckerStroke(t);
      break;
    case Kind::Wipe:
      wipe(t);
      break;
    case Kind::Zap:
      zap(t);
      break;
    case Kind::Place:
      fill(t);
      break;
    case Kind::Find:
      find(t);
      break;
    // Tap tools act on touch-down, so a move has nothing to do.
    case Kind::Tap:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// PickDrop

void PatientScene::pluckerStroke(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  for (int k = 0; k < static_cast<int>(targets.size()); ++k) {
    fw::Node* spike = targets[static_cast<std::size_t>(k)];
    // One spike at a time: a second is left alone while holdingSpike is 1. Hiding the spike also
    // marks it as taken.
    if (touches(spike) && holdingSpike == 0 && spike->isVisible()) {
      holdingSpike = 1;
      spike->setVisible(false);
      // Counted from 1, like the numbers in the holding pictures; the tray lookup below takes the
      // 1 off again.
      heldSpikeNo = k + 1;
      playOnce(t.sound);
      hand->setPicture(formatted(t.holdingPicture, k + 1));
      continue;
    }
    // Tested inside the loop over the spikes, hidden ones included, so the last spike can still be
    // dropped when none is left to pick. Clearing holdingSpike keeps one spike from counting
    // twice.
    if (touches(spikeTray) && holdingSpike == 1) {
      holdingSpike = 0;
      playOnce(t.dropSound ? t.dropSound : t.sound);
      hand->setPicture(t.emptyPicture);
      if (fw::Sprite* shown = at(traySpikes, heldSpikeNo - 1)) shown->setVisible(true);
      burst(spikeTray->getPosition());
      ++progressCount;
      if (progressCount == t.goal) {
        toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
        progressCount = 0;
        // Slides sideways only: the x goes home and the y stays as it is.
        spikeTray->runAction(
            fw::easeBackIn(fw::moveTo(0.5, {spikeTrayHome_.x, spikeTray->getPositionY()})));
        returnTool(t);
        goOn(t);
        return;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Wipe, Zap

void PatientScene::wipe(const ToolRow& t) {
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  for (std::size_t k = 0; k < targets.size(); ++k) {
    fw::Node* target = targets[k];
    // Below 10 a target counts as wiped, so a faint trace left on purpose is not worked again.
    if (!touches(target) || target->getOpacity() < 10) continue;
    startLoop(t.sound);
    for (fw::Node* n : nodesOf(t.showsWhileWiping)) n->setVisible(true);
    fw::Node* revealed = at(nodesOf(t.reveals), static_cast<int>(k));
    // Rises by 2 per move as a hint of what is coming; the jump to 255 follows when the target is
    // done.
    raise(revealed, 2);
    // One move takes off wipeBy. With 50, a target goes 255, 205, 155, 105, 55, 5 and is done on
    // the fifth move.
    const int o = std::max(0, target->getOpacity() - t.wipeBy);
    target->setOpacity(static_cast<std::uint8_t>(o));
    if (o > 10) continue;
    stopLoop();
    if (!t.leavesTrace) target->setOpacity(0);
    if (revealed) revealed->setOpacity(255);
    if (t.wornPicture) handOf(t)->setPicture(t.wornPicture);
    burst(target->getPosition());
    ++progressCount;
    if (progressCount == t.goal) {
      finishTool(t);
      return;
    }
  }
}

void PatientScene::zap(const ToolRow& t) {
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  for (fw::Node* target : targets) {
    // Full opacity means not yet hit. The mark set below takes the target off 255 before the fade
    // begins, so the next move does not count it again; this needs a mark other than 255.
    if (!touches(target) || target->getOpacity() != 255) continue;
    const ZapStyle& z = t.zapStyle;
    if (!z.soundFirst) burst(target->getPosition());
    ++progressCount;
    target->setOpacity(static_cast<std::uint8_t>(z.mark));
    playOnce(t.sound);
    target->runAction(fw::fadeOut(z.fade));
    if (z.soundFirst) burst(target->getPosition());
    for (fw::Node* f : nodesOf(z.flash)) {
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

void PatientScene::fill(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  const std::vector<fw::Node*> shown = nodesOf(t.reveals);
  // A spot needs both a target and a place for the hand, so the shorter list sets the limit.
  const int spots = static_cast<int>(std::min(targets.size(), t.placeAt.size()));
  for (int k = 0; k < spots; ++k) {
    fw::Node* brown = targets[static_cast<std::size_t>(k)];
    if (!touches(brown) || brown->getOpacity() != 255) continue;
    if (fillCounts()) ++progressCount;
    // Cleared at once, so that further moves leave the hand to the sequence below.
    toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
    fw::Node* cream = at(shown, k);
    const ToolRow* row = &t;
    // The sound and the fades start at 1.0 s, after the move and the tilt. The burst and the
    // placed picture come at 1.3 s, while the target is still fading, and the hand is upright
    // again at 1.6 s.
    hand->runAction(fw::sequence(
        fw::moveTo(0.5, t.placeAt[static_cast<std::size_t>(k)]), fw::rotateTo(0.5, -10),
        fw::callFunc([row, brown, cream] {
          playOnce(row->sound);
          brown->runAction(fw::fadeOut(0.7));
          if (cream) {
            cream->runAction(fw::sequence(fw::fadeIn(0.7), fw::delayTime(0.5), fw::fadeOut(0.5)));
          }
        }),
        fw::delayTime(0.3), fw::callFunc([this, row, hand, brown] {
          burst(brown->getPosition());
          hand->setPicture(row->placedPicture);
        }),
        fw::rotateTo(0.3, 0), backToIcon(t, [this, row, hand, k] {
          hand->setPicture(row->restPicture);
          // Chosen only when the tool is back at its icon, so the next step cannot be armed while
          // the hand is still out.
          step = stepAfterFill(*row, k);
          armAfter(row->delay);
        })));
    // The filler has left the hand: no second spot on this move.
    return;
  }
}

// With a goal of 3, the first two fills return the tool's own step, so it is armed again; the
// third resets the count and moves on.
int PatientScene::stepAfterFill(const ToolRow& t, int) {
  if (progressCount == t.goal) {
    progressCount = 0;
    return t.next;
  }
  return t.own;
}

// ---------------------------------------------------------------------------------------------
// Find (what the find sets going is in PatientPopup)

void PatientScene::find(const ToolRow& t) {
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  if (targets.empty() || !touches(targets.front())) return;
  // Clearing the flag first makes the find happen once, even if the finger keeps moving over the
  // target.
  toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
  switch (t.found) {
    case Found::Next:
      goOn(t);
      break;
    case Found::XrayWindow:
      xrayFound(t);
      break;
    case Found::Injection:
      inject(t);
      break;
    case Found::Cut:
      cutOpen(t);
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Tap

void PatientScene::tapAlone(const ToolRow& t) {
  fw::Sprite* tool = handOf(t);
  playOnce(kToolTap);
  SH.ClearIndication(this);
  tool->setOpacity(kMarkedUsed);
  playOnce(t.sound);
  for (fw::Node* n : nodesOf(t.targets)) n->runAction(fw::scaleTo(t.tapSeconds, 0.0f));
  const float y = tool->getPositionY();
  const ToolRow* row = &t;
  // The wait matches the targets' shrinking, so the sparkle comes as they vanish. With tapSeconds
  // at 1, the next step is asked for at 1.5 s, after the slide back.
  tool->runAction(fw::sequence(fw::delayTime(t.tapSeconds), fw::callFunc([this, row] {
                                 for (fw::Node* n : nodesOf(row->tapSparkle)) burst(n->getPosition());
                               }),
                               fw::moveTo(0.5, {homes_[rowIndex(t)].x, y}),
                               fw::callFunc([this, row] { goOn(*row); })));
}

void PatientScene::tapTarget(const ToolRow& t, fw::Node* target) {
  playOnce(kToolTap);
  SH.ClearIndication(this);
  ++progressCount;
  playOnce(t.sound);
  // Blocks further taps until the step is armed again.
  toolBusy = true;
  target->setOpacity(kMarkedUsed);
  burst(target->getPosition());
  target->runAction(fw::easeBackIn(fw::scaleTo(0.5, 0.0f)));
  if (progressCount == t.goal) {
    // Also clears targets left untapped when the goal is smaller than their number.
    for (fw::Node* n : nodesOf(t.targets)) n->setOpacity(0);
    progressCount = 0;
    turnPages(t);
    goOn(t);
  } else {
    step = t.own;
    armAfter(kTargetRearm);
  }
}

// ---------------------------------------------------------------------------------------------
// The goal reached

void PatientScene::finishTool(const ToolRow& t) {
  stopLoop();
  toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
  progressCount = 0;
  for (fw::Node* n : nodesOf(t.wakes)) n->setOpacity(kMarkedReady);
  // finishTreatment brings the tool back itself, so returnTool must not be called here as well.
  if (t.next == kEnd) {
    finishTreatment(t);
    return;
  }
  // Without armAfterReturn the next step's delay runs while the tool is still on its way back;
  // otherwise it starts when the tool has arrived.
  if (!t.armAfterReturn) {
    returnTool(t);
    turnPages(t);
    goOn(t);
    return;
  }
  const ToolRow* row = &t;
  returnTool(t, [this, row] {
    // The other tool's entrance and the row's delay start together, and the slide takes 0.5 s of
    // that delay.
    if (const Entrance* e = row->entrance ? &*row->entrance : nullptr) {
      if (const ToolRow* other = toolRow(e->tool)) {
        if (fw::Sprite* h = handOf(*other)) h->runAction(fw::easeBackOut(fw::moveTo(0.5, e->to)));
      }
    }
    turnPages(*row);
    goOn(*row);
  });
}
