#pragma once

// What a screen needs from the program around it: its scene, the screen adaptation, and the
// way to another screen, which goes by name only. Input comes through fw::Layer's operations
// once the screen calls listenToInput(); what screens share besides is in
// helpers/ScreenHelpers.h.

#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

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

// What every screen does to its root layer when it is built, after it listens to input: the
// tall-screen squeeze, then the banner rescale now and every 0.5 s on an empty runner sprite.
void adaptScreen(fw::Layer* screen);
// Squeezes a tall-screen layer (y scale 0.8) once more to make room for the banner ad.
void rescaleForBanner(fw::Node* layer);

// A new scene of the named screen ("LoadingScreen", "MainScreen", a patient's scene), or
// null for an unknown name.
std::shared_ptr<fw::Scene> screenNamed(const std::string& name);

// The picture files the named screen may show.
std::vector<std::string> screenPictureFiles(const std::string& name);
// The picture files named by screen picture entries ("%d" for any number a file exists for,
// particle files for their pictures), sorted.
std::vector<std::string> pictureFiles(const std::vector<std::string>& entries);
// Asks for the pictures the named screen shows first (all it may show, unless it says) on
// `holder`'s time, a few each frame from the next one, so that they are decoded before they
// are drawn and no frame spends long opening files; `into` (the holder's own) keeps them while
// it lives. With `decode` false they are only sized: the screen decodes them itself in time.
void picturesAhead(fw::Node* holder, const std::string& name, fw::PictureSet& into,
                   bool decode = true);

// Replaces the running screen by the named one through a fade of `fade` seconds; false (and
// nothing changes) when there is no screen of that name.
bool goToScreen(const std::string& name, float fade);
