/*
 * Puts a hold-to-pass panel on the director's overlay and, while the gate is on, runs the caller's
 * action once the hold completes. Whether a check shows is not stored: it is looked up by node
 * name on the overlay, and closing, replacing and passing all use that lookup. Touches start and
 * stop a scale action on the progress bar, and the callback at the end of that action removes the
 * panel before it calls the caller's action.
 */
#include "bridges/ParentalGate.h"

#include <memory>
#include <utility>

#include "bridges/BuildSettings.h"
#include "engine/Action.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kGateName = "parentalGate";
bool asked = false;

fw::Node* gateNode() {
  if (!fw::Engine::exists() || fw::director().getOverlay() == nullptr) return nullptr;
  return fw::director().getOverlay()->getChildByName(kGateName);
}

// The bounding box is in the parent's coordinates, so the touch is converted to that space first;
// the node must have a parent.
bool inside(const fw::Node* node, fw::Vec2 world) {
  return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

}  // namespace

void setParentalGateAsked(bool on) { asked = on; }

// Any one of the three sources is enough. The setting is read on each call, and only when an
// engine exists.
bool parentalGateOn() {
  return BuildSettings::parentalGate || asked ||
         (fw::Engine::exists() && fw::userDefaults().getBoolForKey(kParentalGateKey, false));
}

bool isParentalGateShowing() { return gateNode() != nullptr; }

bool closeParentalGate() {
  fw::Node* gate = gateNode();
  if (gate == nullptr) return false;
  fw::platform().trace("parental gate closed");
  gate->removeFromParent();
  return true;
}

void throughParentalGate(std::function<void()> leave) {
  if (!parentalGateOn()) {
    if (leave) leave();
    return;
  }
  fw::Node* top = fw::Engine::exists() ? fw::director().getOverlay() : nullptr;
  // With the gate on but no overlay to show it, the action is dropped, not run unchecked.
  if (top == nullptr) return;
  // Keeps at most one check on screen; the action waiting behind an earlier one is abandoned.
  closeParentalGate();
  fw::platform().trace("parental gate shown");

  const fw::Size size = fw::director().getVisibleSize();
  const fw::Vec2 middle{size.width / 2, size.height / 2};
  auto gate = fw::Node::create();
  gate->setName(kGateName);
  gate->setContentSize(size);
  auto dim = fw::Sprite::create("QPop_BG.png");
  dim->setPosition(middle);
  gate->addChild(dim);
  auto panelPtr = fw::Sprite::create("Gate_Panel.png");
  panelPtr->setName("gatePanel");
  panelPtr->setPosition(middle);
  fw::Sprite* panel = gate->addChild(panelPtr);
  auto textPtr = fw::Sprite::create("Gate_Text.png");
  textPtr->setPosition({250, 200});
  panel->addChild(textPtr);
  // The bar under the button fills while it is held.
  auto track = fw::DrawNode::create();
  track->setPosition({110, 26});
  track->drawSolidRect({0, 0}, {280, 14}, {0.61f, 0.44f, 0.88f, 0.25f});
  panel->addChild(track);
  auto barPtr = fw::DrawNode::create();
  barPtr->setName("gateProgress");
  barPtr->setPosition({110, 26});
  barPtr->drawSolidRect({0, 0}, {280, 14}, {0.61f, 0.44f, 0.88f, 1});
  // Starts empty and scales to full width over the hold: after 1.5 of the 3 s it covers 140 of its
  // 280 units.
  barPtr->setScaleX(0);
  fw::DrawNode* bar = panel->addChild(barPtr);
  auto holdPtr = fw::Sprite::create("Gate_Hold.png");
  holdPtr->setName("gateHold");
  holdPtr->setPosition({250, 84});
  fw::Sprite* hold = panel->addChild(holdPtr);

  fw::Node* raw = top->addChild(gate, 20);
  // Shared because the touch callbacks hold copies of the captures and must all see the same flag.
  auto held = std::make_shared<bool>(false);
  const auto letGo = [bar, hold, held] {
    if (!*held) return;
    *held = false;
    bar->stopAllActions();
    bar->setScaleX(0);
    hold->setScale(1);
  };
  auto listener = std::make_shared<fw::TouchListener>();
  // The check takes every touch while it shows.
  listener->swallowTouches = true;
  listener->onTouchBegan = [panel, hold, bar, held, leave = std::move(leave)](const fw::Touch& t) {
    if (inside(hold, t.location)) {
      *held = true;
      hold->setScale(0.95f);
      bar->runAction(fw::sequence(fw::scaleTo(kParentalGateHoldSeconds, 1.0f, 1.0f), fw::callFunc([leave] {
                                    // Removing the check ends this very action: keep what is
                                    // needed on the stack first.
                                    const std::function<void()> go = leave;
                                    fw::platform().trace("parental gate passed");
                                    if (fw::Node* g = gateNode()) g->removeFromParent();
                                    if (go) go();
                                  })));
    } else if (!inside(panel, t.location)) {
      closeParentalGate();
    }
    return true;
  };
  listener->onTouchMoved = [hold, letGo](const fw::Touch& t) {
    // Sliding off the button empties the bar; sliding back does not resume it, since only a new
    // touch starts the hold.
    if (!inside(hold, t.location)) letGo();
  };
  listener->onTouchEnded = [letGo](const fw::Touch&) { letGo(); };
  listener->onTouchCancelled = [letGo](const fw::Touch&) { letGo(); };
  fw::director().getEventDispatcher().addTouchListener(listener, raw);
}
