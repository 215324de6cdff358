/*
 * Turns the patient's table rows into scene nodes. buildRow finds the parent through parentNode
 * and branches on the row's make: the HUD, layers, particles and the X-ray window are built on the
 * spot, while sprite rows call makeSprite once per sprite. The nodes are bound into nodes_ by
 * member, and parentNode reads nodes_ in turn, so a row must come after the row that makes its
 * parent.
 */
#include <algorithm>
#include <string>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"
#include "patients/PatientScene.h"
#include "patients/SceneParts.h"

// Building the scene from its rows.

using namespace patient;
using fw::Vec2;

namespace {

// Node i of a sprite row, made and set up as the row says (null when its picture is missing).
fw::Sprite* makeSprite(const NodeRow& row, int i, fw::Node* parent) {
  // A short number list repeats its last entry: numbers {3, 5} with i = 2 gives 5. With no numbers
  // the name is used unformatted.
  const std::string picture =
      row.numbers.empty()
          ? std::string(row.picture)
          : formatted(row.picture, row.numbers[static_cast<std::size_t>(std::min<int>(
                                       i, static_cast<int>(row.numbers.size()) - 1))]);
  Vec2 pos;
  if (row.atVisibleCentre) {
    const fw::Size v = fw::director().getVisibleSize();
    pos = {v.width / 2, v.height / 2};
  } else if (!row.at.empty()) {
    // Clamped like the numbers, so one position can serve a whole row of sprites.
    pos = row.at[std::min<std::size_t>(static_cast<std::size_t>(i), row.at.size() - 1)];
  }
  fw::Sprite* s = nullptr;
  if (row.make == Make::FromFile) {
    auto made = fw::Sprite::create(picture);
    made->setScale(row.scale);
    made->setPosition(pos);
    s = parent->addChild(made, row.z);
  } else if (row.z == 0) {
    s = SH.GetSprite(parent, row.scale, picture, pos);
  } else {
    s = SH.GetSprite(parent, row.scale, picture, pos, row.z);
  }
  if (!s) return nullptr;
  // The cast keeps the low eight bits, so the row's opacity must lie in 0 to 255; 256 would become
  // 0.
  if (row.opacity != 255) s->setOpacity(static_cast<std::uint8_t>(row.opacity));
  if (!row.visible) s->setVisible(false);
  if (row.flipY) s->setFlippedY(true);
  if (row.anchor) s->setAnchorPoint(*row.anchor);
  return s;
}

}  // namespace

fw::Node* PatientScene::parentNode(const NodeRow& row) const {
  fw::Node* p = nullptr;
  switch (row.parent) {
    case Parent::Scene:
      return const_cast<PatientScene*>(this);
    case Parent::Overview:
      p = nodes_.overviewLayer;
      break;
    case Parent::Mouth:
      p = nodes_.mouthLayer;
      break;
    case Parent::Popup:
      p = nodes_.popupLayer;
      break;
    case Parent::SpikeTray:
      p = nodes_.spikeTray;
      break;
    case Parent::HandTool:
      p = at(nodes_.handTools, row.parentIndex);
      break;
    case Parent::Clip:
      p = nodes_.xrayClip;
      break;
  }
  // The row is still built when its parent is missing, but its position then counts in the scene's
  // coordinates.
  if (!p) {
    fw::logEngine(fw::LogPriority::Error,
                  std::string(data_.sceneName) + ": no parent for " + memberName(row.member));
    return const_cast<PatientScene*>(this);
  }
  return p;
}

void PatientScene::buildRow(const NodeRow& row) {
  fw::Node* parent = row.make == Make::Hud ? this : parentNode(row);
  switch (row.make) {
    case Make::Hud:
      setsetting();
      return;
    case Make::Layer: {
      auto layer = fw::Layer::create();
      layer->setVisible(row.visible);
      layer->setScale(row.scale);
      if (!row.at.empty()) layer->setPosition(row.at.front());
      bindNode(nodes_, row.member, parent->addChild(layer, row.z), data_.sceneName);
      return;
    }
    case Make::Particle: {
      auto ps = fw::ParticleSystem::create(row.picture);
      if (!row.at.empty()) ps->setPosition(row.at.front());
      bindNode(nodes_, row.member, parent->addChild(ps, row.z), data_.sceneName);
      return;
    }
    case Make::XrayWindow: {
      if (!data_.xray) return;
      const XrayData& x = *data_.xray;
      // The clip draws its children only where the stencil draws, so moving the stencil moves the
      // window over the picture. It is bound under its own member for that.
      auto stencil = fw::DrawNode::create(2);
      stencil->drawSolidRect(x.corner1, x.corner2, fw::Color4F{0, 1, 0, 1});
      stencil->setPosition(kParkingPoint);
      bindNode(nodes_, Member::xrayStencil, stencil.get(), data_.sceneName);
      auto clip = fw::ClippingNode::create(stencil);
      clip->setPosition(x.clipAt);
      bindNode(nodes_, row.member, parent->addChild(clip, row.z), data_.sceneName);
      auto pic = fw::Sprite::create(x.picture);
      pic->setPosition(x.pictureAt);
      // Reads back the clip bound just above, which works only if the row's member is xrayClip.
      bindNode(nodes_, Member::skeleton, nodes_.xrayClip->addChild(pic, 0), data_.sceneName);
      return;
    }
    case Make::Sprite:
    case Make::FromFile:
      break;
  }

  // An indexed row makes one sprite; otherwise the longer list decides. Three numbers and one
  // position give three sprites at the same place.
  const int count = row.index >= 0 ? 1
                                   : static_cast<int>(std::max<std::size_t>(
                                         {row.numbers.size(), row.at.size(), std::size_t{1}}));
  for (int i = 0; i < count; ++i) {
    fw::Sprite* s = makeSprite(row, i, parent);
    // A missing picture leaves its index unbound; the later sprites keep their own indexes.
    if (!s) continue;
    if (row.wobble) {
      const auto [d1, d2] = germWobble();
      s->runAction(fw::repeatForever(fw::sequence(fw::rotateTo(d1, -10), fw::rotateTo(d2, 10))));
    }
    bindNode(nodes_, row.member, s, data_.sceneName, row.index >= 0 ? row.index : i,
             row.index >= 0 || count > 1);
  }
}

// Each direction takes 0.5 to 0.7 s, so a full rock lasts 1.0 to 1.4 s and germs drift out of
// step.
std::pair<float, float> PatientScene::germWobble() {
  const float d1 = fw::random().randReal(0.5f, 0.7f);
  const float d2 = fw::random().randReal(0.5f, 0.7f);
  return {d1, d2};
}
