/*
 * Makes sprites, hand-pointer hints and the completion sparkle, and attaches them to the parent
 * the caller passes in. Both kinds of hint go through addHint, which gives them the one tag that
 * ClearIndication later searches for. The hint then runs its own delayed, repeating action, so
 * callers need the returned pointer only for further changes.
 */
#include "helpers/SpriteHelper.h"

#include <string>

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "helpers/ScreenHelpers.h"

namespace {

// Hints carry this tag; nothing else in a parent that gets hints may.
constexpr int kHintTag = 101;
constexpr int kHintZ = 100;
// A hint's motion does end: at 0.6 s a pulse, 10000 rounds last 6000 s, or 100 minutes.
constexpr int kHintRepetitions = 10000;

fw::Sprite* addHint(fw::Node* parent, fw::Vec2 position) {
  auto hint = fw::Sprite::create("handPointer.png");
  hint->setName("hint");
  hint->setScale(1.0f);
  // The fingertip, near the picture's top-left corner, is the point placed and moved.
  hint->setAnchorPoint({0.1f, 0.9f});
  hint->setPosition(position);
  hint->setTag(kHintTag);
  return parent->addChild(hint, kHintZ);
}

}  // namespace

SpriteHelper::~SpriteHelper() = default;

SpriteHelper SH;

fw::Sprite* SpriteHelper::GetSprite(fw::Node* parent) {
  return parent->addChild(fw::Sprite::create(), 0);
}

fw::Sprite* SpriteHelper::GetSprite(fw::Node* parent, float scale, const std::string& name,
                                    fw::Vec2 position) {
  return GetSprite(parent, scale, name, position, 0);
}

fw::Sprite* SpriteHelper::GetSprite(fw::Node* parent, float scale, const std::string& name,
                                    fw::Vec2 position, int zOrder) {
  auto sprite = fw::Sprite::create(name);
  sprite->setScale(scale);
  sprite->setPosition(position);
  return parent->addChild(sprite, zOrder);
}

// The delay holds back only the pulsing, since the hint is placed at the point before its action
// starts.
fw::Sprite* SpriteHelper::SetScaleIndication(fw::Node* parent, fw::Vec2 point, float delay) {
  fw::Sprite* hint = addHint(parent, point);
  hint->runAction(fw::sequence(
      fw::delayTime(delay),
      fw::repeat(fw::sequence(fw::scaleTo(0.3, 0.8f), fw::scaleTo(0.3, 1.0f)), kHintRepetitions)));
  return hint;
}

fw::Sprite* SpriteHelper::setMoveIndication(fw::Node* parent, fw::Vec2 from, fw::Vec2 to,
                                            float delay) {
  fw::Sprite* hint = addHint(parent, kParkingPoint);
  // Each round places the hand before showing it and hides it before the next round, so the jump
  // from `to` back to `from` isn't seen. The first round has no hide before it, which is why the
  // hand starts at kParkingPoint.
  hint->runAction(
      fw::sequence(fw::delayTime(delay),
                   fw::repeat(fw::sequence(fw::place(from), fw::show(), fw::moveTo(1.0, to),
                                           fw::hide(), fw::delayTime(0.2)),
                              kHintRepetitions)));
  return hint;
}

fw::Sprite* SpriteHelper::setMoveIndication(fw::Node* parent, fw::Vec2 from, fw::Vec2 via,
                                            fw::Vec2 to, float delay) {
  fw::Sprite* hint = addHint(parent, kParkingPoint);
  // The same round with two moves of 1 s each, so one pass takes 2.2 s with the pause, against 1.2
  // s for the direct drag.
  hint->runAction(
      fw::sequence(fw::delayTime(delay),
                   fw::repeat(fw::sequence(fw::place(from), fw::show(), fw::moveTo(1.0, via),
                                           fw::moveTo(1.0, to), fw::hide(), fw::delayTime(0.2)),
                              kHintRepetitions)));
  return hint;
}

// One call takes away one hint, so a parent given two hints needs two calls.
void SpriteHelper::ClearIndication(fw::Node* parent) {
  parent->removeChildByTag(kHintTag, true);
}

// Half the content size, without the node's position: a 200 by 100 node gives {100, 50}.
fw::Vec2 SpriteHelper::GetMid(fw::Node* node) {
  const fw::Size size = node->getContentSize();
  return {size.width / 2, size.height / 2};
}

fw::ParticleSystem* SpriteHelper::PlayParticleComp(fw::Node* parent, fw::Vec2 position,
                                                   bool withVoice) {
  auto sparkle = fw::ParticleSystem::create("CompToolPar.plist");
  sparkle->setName("sparkle");
  sparkle->setPosition(position);
  fw::ParticleSystem* raw = parent->addChild(sparkle, 100);
  playOnce(fw::random().randInt(1, 2) == 1 ? "PSnd1.mp3" : "PSnd2.mp3");
  // The number drawn becomes part of the file name, so a 4 plays ExpVacNo4.mp3, on top of the
  // chime just started.
  if (withVoice) playOnce("ExpVacNo" + std::to_string(fw::random().randInt(1, 6)) + ".mp3");
  return raw;
}
