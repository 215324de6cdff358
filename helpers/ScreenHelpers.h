#pragma once

#include <string>

#include "engine/Geometry.h"

namespace fw {
class Node;
class Sprite;
}  // namespace fw

// Far outside the screen: where a node out of play waits.
inline constexpr fw::Vec2 kParkingPoint{1000000, 1000000};

// Opacities just under full that mark a node's state while it still looks fully opaque: a
// node that is ready to be used (an armed target, an open menu, an open reward) and one that
// is in use or done with.
inline constexpr int kMarkedReady = 254;
inline constexpr int kMarkedUsed = 253;

// A button's press: a short squeeze and back.
void pulse(fw::Node* button);

// One sound effect, not looped, at normal pitch, centred, full gain.
void playOnce(const std::string& sound);

// The sound switch: flips MUSIC, shows `onPicture` or `offPicture` on the button and sets the
// music and effects volumes to match.
void switchSound(fw::Sprite* button, const char* onPicture, const char* offPicture);
