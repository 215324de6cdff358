#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace fw {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace fw

// Builds every sprite of the game, draws the hand-pointer hints and plays the completion
// sparkle. It keeps nothing of what it makes: the nodes belong to the parents they join.
class SpriteHelper : public fw::Layer {
 public:
  ~SpriteHelper() override;

  // An empty sprite (no picture) in the parent at z-order 0.
  fw::Sprite* GetSprite(fw::Node* parent);
  fw::Sprite* GetSprite(fw::Node* parent, float scale, const std::string& name, fw::Vec2 position);
  fw::Sprite* GetSprite(fw::Node* parent, float scale, const std::string& name, fw::Vec2 position,
                        int zOrder);

  // Tap hint pulsing at the point; visible at once.
  fw::Sprite* SetScaleIndication(fw::Node* parent, fw::Vec2 point, float delay);
  // Drag hint from `from` to `to`, parked out of sight during the delay.
  fw::Sprite* setMoveIndication(fw::Node* parent, fw::Vec2 from, fw::Vec2 to, float delay);
  fw::Sprite* setMoveIndication(fw::Node* parent, fw::Vec2 from, fw::Vec2 via, fw::Vec2 to,
                                float delay);
  // Removes one hint (the first child tagged 101) from the parent, if there is one.
  void ClearIndication(fw::Node* parent);
  fw::Vec2 GetMid(fw::Node* node);

  // Sparkle at the position with a chime and, with withVoice, a word of praise.
  fw::ParticleSystem* PlayParticleComp(fw::Node* parent, fw::Vec2 position, bool withVoice);
};

// The program's one sprite factory, built when the program loads, before any engine exists;
// never put back.
extern SpriteHelper SH;
