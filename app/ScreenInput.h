#pragma once

#include <memory>

#include "engine/Engine.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"

// What every screen does first when it is built: a one-by-one touch listener that swallows
// touches and a key listener, both bound to its root layer (they go with it). A touch taken
// away (input switched off mid-drag) ends like a lifted finger, so nothing waits for a release
// that never comes.
template <class Screen>
void listenToInput(Screen* screen) {
  auto touches = std::make_shared<fw::TouchListener>();
  touches->swallowTouches = true;
  touches->onTouchBegan = [screen](const fw::Touch& t) { return screen->onTouchBegan(t); };
  touches->onTouchMoved = [screen](const fw::Touch& t) { screen->onTouchMoved(t); };
  touches->onTouchEnded = [screen](const fw::Touch& t) { screen->onTouchEnded(t); };
  touches->onTouchCancelled = [screen](const fw::Touch& t) { screen->onTouchEnded(t); };
  auto keys = std::make_shared<fw::KeyListener>();
  keys->onKeyReleased = [screen](fw::KeyCode key) { screen->onKeyReleased(key); };
  fw::EventDispatcher& input = fw::director().getEventDispatcher();
  input.addTouchListener(std::move(touches), screen);
  input.addKeyListener(std::move(keys), screen);
}

// A new scene holding a newly built screen; when building fails the screen is discarded and
// the scene comes back empty.
template <class Screen>
std::shared_ptr<fw::Scene> sceneWithScreen(const char* name) {
  auto scene = fw::Scene::create();
  auto layer = std::make_shared<Screen>();
  layer->setName(name);
  if (layer->init()) scene->addChild(std::move(layer));
  return scene;
}
