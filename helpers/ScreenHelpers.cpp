/*
 * Button feedback and the sound switch, built on the engine's actions and audio, with the global
 * MUSIC holding the switch's state.
 */
#include "helpers/ScreenHelpers.h"

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"

void pulse(fw::Node* button) {
  button->runAction(fw::sequence(fw::scaleTo(0.1, 0.9f), fw::scaleTo(0.1, 1.0f)));
}

void playOnce(const std::string& sound) {
  fw::audio().playEffect(sound, false, 1.0f, 0.0f, 1.0f);
}

void switchSound(fw::Sprite* button, const char* onPicture, const char* offPicture) {
  // With MUSIC at 1, `on` is false: MUSIC becomes 0, offPicture shows and both volumes go to 0.
  const bool on = MUSIC != 1;
  MUSIC = on ? 1 : 0;
  button->setPicture(on ? onPicture : offPicture);
  fw::audio().setBackgroundMusicVolume(on ? 1.0f : 0.0f);
  fw::audio().setEffectsVolume(on ? 1.0f : 0.0f);
}
