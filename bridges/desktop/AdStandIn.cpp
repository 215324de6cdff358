/*
 * Draws make-believe ads as nodes on the director's overlay. The nodes are found again by name,
 * not through a stored pointer, so the overlay itself is the record of what is showing. A
 * full-screen ad carries its own timer, a sequence that waits, removes the node and then runs the
 * caller's callback. The banner has no timer and stays until a later call resizes or removes it.
 */
#include "bridges/desktop/AdStandIn.h"

#include <memory>
#include <utility>

#include "engine/Action.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/View.h"

namespace {

constexpr const char* kAdName = "adStandIn";
constexpr const char* kBannerName = "adBanner";

fw::Node* overlay() {
  return fw::director().getOverlay();
}

void fill(fw::DrawNode& node, fw::Rect r, fw::Color4F c) {
  node.drawSolidRect(r.origin, {r.maxX(), r.maxY()}, c);
}

}  // namespace

void showAdStandIn(AdStandInKind kind, double seconds, std::function<void()> onEnd) {
  fw::Node* top = overlay();
  // Without an overlay nothing is drawn and onEnd is not called.
  if (top == nullptr) return;
  if (fw::Node* old = top->getChildByName(kAdName)) old->removeFromParent();

  const fw::Size size = fw::director().getVisibleSize();
  auto ad = fw::DrawNode::create();
  ad->setName(kAdName);
  ad->setContentSize(size);
  const bool video = kind == AdStandInKind::Video;
  // A dimmed game, a bright card and a bar that runs down while the ad plays.
  fill(*ad, {0, 0, size.width, size.height}, {0, 0, 0, 0.8f});
  // On a 1000 by 800 view the card spans x 100 to 900 and y 200 to 600.
  const fw::Rect card{size.width * 0.1f, size.height * 0.25f, size.width * 0.8f,
                      size.height * 0.5f};
  fill(*ad, card, video ? fw::Color4F{0.25f, 0.55f, 0.95f, 1} : fw::Color4F{0.98f, 0.62f, 0.2f, 1});
  if (video) {
    // A drawn picture, so the play sign's edges are smooth.
    auto play = fw::Sprite::create("VideoStandIn_Play.png");
    play->setName("adPlaySign");
    play->setPosition({card.midX(), card.midY() + 30});
    ad->addChild(play);
  } else {
    // Three bars like lines of text, 50 apart: their lower edges lie 60 and 10 above the card's
    // middle and 40 below it.
    for (int i = 0; i < 3; ++i) {
      fill(*ad,
           {card.minX() + 60, card.midY() + 60 - 50.0f * static_cast<float>(i),
            card.size.width - 120, 24},
           {1, 1, 1, 0.9f});
    }
  }
  const fw::Rect track{card.minX() + 40, card.minY() + 40, card.size.width - 80, 20};
  fill(*ad, track, {0, 0, 0, 0.35f});
  auto bar = fw::DrawNode::create();
  bar->setName("adProgress");
  // The bar is drawn from its node's own origin and the node is moved to the track, so scaling x
  // down to 0 keeps the left end in place.
  bar->setPosition(track.origin);
  bar->drawSolidRect({0, 0}, {track.size.width, track.size.height}, {1, 1, 1, 1});
  fw::DrawNode* barRaw = ad->addChild(bar);
  barRaw->runAction(fw::scaleTo(seconds, 0.0f, 1.0f));

  fw::DrawNode* raw = top->addChild(ad, 10);
  // A full-screen ad takes every touch while it shows.
  auto listener = std::make_shared<fw::TouchListener>();
  listener->onTouchBegan = [](const fw::Touch&) { return true; };
  listener->swallowTouches = true;
  fw::director().getEventDispatcher().addTouchListener(listener, raw);

  raw->runAction(fw::sequence(fw::delayTime(seconds), fw::callFunc([raw, end = std::move(onEnd)] {
                                // Removing the node ends this very action: keep what is needed on
                                // the stack first.
                                fw::Node* self = raw;
                                const std::function<void()> done = end;
                                self->removeFromParent();
                                // The node is already gone when the callback runs, so the callback
                                // sees no ad showing and may start another.
                                if (done) done();
                              })));
}

bool isAdStandInShowing() {
  // The overlay is reached through the director, so without an engine the answer is false before
  // the director is asked.
  const fw::Node* top = fw::Engine::exists() ? overlay() : nullptr;
  return top != nullptr && top->getChildByName(kAdName) != nullptr;
}

void showBannerStandIn(int heightPixels) {
  fw::Node* top = overlay();
  if (top == nullptr) return;
  fw::Node* existing = top->getChildByName(kBannerName);
  const fw::View* view = fw::director().getView();
  const fw::Size size = fw::director().getVisibleSize();
  // Without a view the design height stands in for the frame height, which makes one pixel one
  // design unit.
  const float frameHeight = view != nullptr ? view->getFrameSize().height : size.height;
  // The frame height is the divisor below, so a window without height is treated like a request
  // for no banner.
  if (heightPixels <= 0 || frameHeight <= 0) {
    if (existing != nullptr) existing->removeFromParent();
    return;
  }
  // Exact fit: frame pixels map onto the design height in proportion.
  const float h = static_cast<float>(heightPixels) * size.height / frameHeight;
  // A banner that already has this size is kept, so repeated calls with the same height rebuild
  // nothing. For 100 pixels in a frame 1600 high and a design height of 800, h is 50.
  if (existing != nullptr && existing->getContentSize() == fw::Size{size.width, h}) return;
  if (existing != nullptr) existing->removeFromParent();
  auto banner = fw::DrawNode::create();
  banner->setName(kBannerName);
  banner->setContentSize({size.width, h});
  banner->drawSolidRect({0, 0}, {size.width, h}, {0.93f, 0.93f, 0.96f, 1});
  banner->drawSolidRect({0, h - 3}, {size.width, h}, {0.55f, 0.6f, 0.7f, 1});
  banner->drawSolidRect({size.width * 0.05f, h * 0.25f}, {size.width * 0.05f + h * 0.5f, h * 0.75f},
                        {0.98f, 0.62f, 0.2f, 1});
  banner->drawSolidRect({size.width * 0.05f + h * 0.7f, h * 0.4f}, {size.width * 0.7f, h * 0.6f},
                        {0.6f, 0.63f, 0.7f, 1});
  top->addChild(banner, 5);
}
