/*
 * Turns a tool's find into timed actions on the scene's nodes. found picks one of three routes,
 * and each leads to scene_.goOn with the tool's row: at once, when the hand has reached the
 * settled X-ray window, or from the callback given to backToIcon. close shrinks the popup and ends
 * the treatment from its last action. The callbacks hold this object and a pointer to the row, so
 * both must outlive the actions still running.
 */
#include "patients/WoundPopup.h"

#include <functional>

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "helpers/ScreenHelpers.h"
#include "patients/SceneParts.h"
#include "patients/ToolTray.h"

namespace patient {

using fw::Vec2;

namespace {

constexpr const char* kZoom = "ZoomSFX.mp3";

}  // namespace

// All four are kept as references, so they must outlive this object.
WoundPopup::WoundPopup(const PatientData& data, const Nodes& nodes, ToolTray& tray,
                       Treatment& scene)
    : data_(data), nodes_(nodes), tray_(tray), scene_(scene) {}

void WoundPopup::found(const ToolRow& t) {
  switch (t.found) {
    case Found::Next:
      scene_.goOn(t);
      return;
    case Found::XrayWindow:
      xrayFound(t);
      return;
    case Found::Sequence:
      runSequence(t);
      return;
  }
}

void WoundPopup::xrayFound(const ToolRow& t) {
  fw::Sprite* hand = tray_.handOf(t);
  // The dot jumps to the marker, waits out the hand's 0.5 s move and is gone at 0.75 s.
  if (fw::Sprite* redDot = nodes_.redDot) {
    redDot->setPosition(nodes_.targetMarker->getPosition());
    redDot->runAction(fw::sequence(fw::delayTime(0.5), fw::fadeOut(0.25)));
  }
  if (data_.xray) {
    for (fw::Node* f : nodes_.of(t.follower)) f->runAction(fw::moveTo(0.5, data_.xray->settleAt));
  }
  const ToolRow* row = &t;
  // Without X-ray data the hand moves to where it already is. That still takes 0.5 s, so the steps
  // after it keep their timing.
  const Vec2 handTo = data_.xray ? data_.xray->handTo : hand->getPosition();
  // Runs once the popup has grown to full size, about 0.5 s after goOn was called.
  auto parked = [this, row, hand] {
    for (fw::Node* f : nodes_.of(row->follower)) f->setPosition(kParkingPoint);
    hand->setPosition(kParkingPoint);
  };
  hand->runAction(fw::sequence(fw::moveTo(0.5, handTo), fw::callFunc([this, row, parked] {
                                 playOnce(row->sound);
                                 if (fw::Sprite* dim = nodes_.dimBackground)
                                   dim->runAction(fw::fadeIn(0.7));
                                 if (fw::Layer* popup = nodes_.popupLayer) {
                                   popup->runAction(
                                       fw::sequence(fw::callFunc([] { playOnce(kZoom); }),
                                                    fw::easeBackOut(fw::scaleTo(0.5, 1.0f)),
                                                    fw::callFunc(parked)));
                                 }
                                 for (fw::Sprite* icon : page(row->popupIn))
                                   icon->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
                                 scene_.goOn(*row);
                               })));
}

// Splits the steps in two kinds. HandTo and Wait take time and go on the hand's timeline; the
// others gather in `together` and fire as one group between them. Sound, HandTo, Burst, FadeIn,
// Wait becomes: Sound now, then the move, Burst with FadeIn, the wait, and the way back to the
// icon.
void WoundPopup::runSequence(const ToolRow& t) {
  fw::Sprite* hand = tray_.handOf(t);
  const ToolRow* row = &t;
  // The steps that happen at once, for the hand tool `hand`.
  auto instant = [this, row, hand](const FindStep& s) {
    // Only the member's first node is used; without one, a burst, fade or pop is passed over.
    fw::Node* node = at(nodes_.of(s.node), 0);
    switch (s.act) {
      // The loop below puts these two on the timeline, so they never reach this point.
      case Act::HandTo:
      case Act::Wait:
        return;
      case Act::Sound:
        playOnce(row->sound);
        return;
      case Act::Animate: {
        std::vector<std::string> frames;
        // Both ends count: first 1 and last 3 give three pictures.
        for (int i = s.frames.first; i <= s.frames.last; ++i) {
          frames.push_back(formatted(s.frames.picture, i));
        }
        // Runs beside the hand's timeline, so the next move does not wait for the last picture.
        hand->runAction(fw::animate(std::move(frames), double{s.frames.delay}, 1));
        return;
      }
      case Act::Burst:
        if (node) scene_.burst(node->getPosition());
        return;
      case Act::FadeIn:
        if (node) {
          node->runAction(s.delay > 0 ? fw::sequence(fw::delayTime(s.delay), fw::fadeIn(s.seconds))
                                      : fw::fadeIn(s.seconds));
        }
        return;
      case Act::FadeOut:
        if (node) node->runAction(fw::fadeOut(s.seconds));
        return;
      case Act::PopIn:
        if (node) node->runAction(fw::easeBackOut(fw::scaleTo(s.seconds, 1.0f)));
        return;
    }
  };
  std::vector<fw::ActionPtr> timeline;
  std::vector<const FindStep*> together;
  bool moved = false;
  auto flush = [&] {
    if (together.empty()) return;
    if (!moved) {
      // Before the hand's first move or wait: straight away.
      for (const FindStep* s : together) instant(*s);
    } else {
      // The list is copied because it is cleared right after; its pointers lead into
      // row->sequence.
      timeline.push_back(fw::callFunc([instant, steps = together] {
        for (const FindStep* s : steps) instant(*s);
      }));
    }
    together.clear();
  };
  for (const FindStep& s : row->sequence) {
    if (s.act == Act::HandTo || s.act == Act::Wait) {
      flush();
      moved = true;
      timeline.push_back(s.act == Act::HandTo ? fw::moveTo(s.seconds, s.at)
                                              : fw::delayTime(s.seconds));
    } else {
      together.push_back(&s);
    }
  }
  // Steps after the last move or wait are still gathered here and would otherwise be lost.
  flush();
  timeline.push_back(tray_.backToIcon(t, [this, row] {
    for (fw::Sprite* s : page(row->popupOut)) s->runAction(fw::easeBackIn(fw::scaleTo(0.5, 0.0f)));
    for (fw::Sprite* s : page(row->popupIn)) s->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
    scene_.goOn(*row);
  }));
  hand->runAction(fw::sequence(std::move(timeline)));
}

// Pages and icons both count from 1: icon 1 is popupIcons[0]. A number past the last page also
// gives an empty list, so the callers' loops do nothing.
std::vector<fw::Sprite*> WoundPopup::page(int number) const {
  std::vector<fw::Sprite*> icons;
  if (!data_.popup || number < 1 || number > static_cast<int>(data_.popup->pages.size())) {
    return icons;
  }
  for (int n : data_.popup->pages[static_cast<std::size_t>(number - 1)]) {
    if (fw::Sprite* icon = at(nodes_.popupIcons, n - 1)) icons.push_back(icon);
  }
  return icons;
}

void WoundPopup::close(const ToolRow& t) {
  for (fw::Sprite* s : page(t.popupOut)) {
    s->runAction(fw::sequence(fw::delayTime(0.3), fw::scaleTo(0.5, 0.0f)));
  }
  if (fw::Sprite* dim = nodes_.dimBackground) {
    dim->runAction(fw::sequence(fw::delayTime(0.7), fw::fadeOut(0.7)));
  }
  if (fw::Layer* popup = nodes_.popupLayer) {
    popup->runAction(fw::sequence(fw::delayTime(0.7), fw::callFunc([] { playOnce(kZoom); }),
                                  fw::easeBackIn(fw::scaleTo(0.5, 0.0f)),
                                  fw::callFunc([this] { scene_.endOfTreatment(); })));
  }
}

}  // namespace patient
