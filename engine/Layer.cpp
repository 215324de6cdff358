/*
 * Gives screens a full-size node and forwards touches and keys to its virtual methods. A plain
 * layer claims no touch, so a screen has to override onTouchBegan to take part in one. The
 * constructor works without an engine, but listenToInput reaches for the director at once and
 * needs one.
 */
#include "engine/Layer.h"

#include "engine/Engine.h"

namespace fw {

std::shared_ptr<Layer> Layer::create() {
  return std::make_shared<Layer>();
}

Layer::Layer() {
  // Static layers may be built before any engine exists: they take the design size.
  setContentSize(Engine::exists() ? director().getVisibleSize() : Size{768, 1024});
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(true);
}

bool Layer::onTouchBegan(const Touch&) { return false; }
void Layer::onTouchMoved(const Touch&) {}
void Layer::onTouchEnded(const Touch&) {}
void Layer::onTouchCancelled(const Touch& touch) { onTouchEnded(touch); }
void Layer::onKeyReleased(KeyCode) {}

// The callbacks capture a bare this, so the listeners are registered under this layer, and ~Node
// asks the dispatcher to drop them. Each call adds another pair.
void Layer::listenToInput() {
  auto touches = std::make_shared<TouchListener>();
  touches->swallowTouches = true;
  touches->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
  touches->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
  touches->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
  touches->onTouchCancelled = [this](const Touch& t) { onTouchCancelled(t); };
  auto keys = std::make_shared<KeyListener>();
  keys->onKeyReleased = [this](KeyCode key) { onKeyReleased(key); };
  EventDispatcher& input = director().getEventDispatcher();
  input.addTouchListener(std::move(touches), this);
  input.addKeyListener(std::move(keys), this);
}

}  // namespace fw
