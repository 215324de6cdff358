/*
 * Plays the animations that follow a find on the X-ray or in the wound popup, and closes the popup
 * at the end. Each find moves the hand tool through a timed sequence, swaps popup pages on the way
 * and calls goOn to arm the next step. The finger must already have lost the tool, or its moves
 * would fight these sequences; find() clears the toolInHand flag first. finishTreatment runs the
 * last stretch: tool back, popup closed, endOfTreatment.
 */
#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/DrawNode.h"
#include "engine/Sprite.h"
#include "patients/PatientScene.h"
#include "patients/SceneParts.h"

// The X-ray search and the wound popup: what the finds set going, and the popup's closing.

using namespace patient;
using fw::Vec2;

namespace {

constexpr const char* kZoom = "ZoomSFX.mp3";

}  // namespace

void PatientScene::xrayFound(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  if (redDot) {
    redDot->setPosition(targetMarker->getPosition());
    redDot->runAction(fw::sequence(fw::delayTime(0.5), fw::fadeOut(0.25)));
  }
  if (data_.xray) {
    for (fw::Node* f : nodesOf(t.follower)) f->runAction(fw::moveTo(0.5, data_.xray->settleAt));
  }
  // The callbacks run long after this call returns, so they hold a pointer to the row, which must
  // outlive them.
  const ToolRow* row = &t;
  const Vec2 handTo = data_.xray ? data_.xray->handTo : hand->getPosition();
  // Run once the popup has fully grown, so the hand and its followers stay in place during the
  // zoom.
  auto parked = [this, row, hand] {
    for (fw::Node* f : nodesOf(row->follower)) f->setPosition(kParkingPoint);
    hand->setPosition(kParkingPoint);
  };
  hand->runAction(fw::sequence(
      fw::moveTo(0.5, handTo), fw::callFunc([this, row, parked] {
        playOnce(row->sound);
        if (dimBackground) dimBackground->runAction(fw::fadeIn(0.7));
        if (popupLayer) {
          popupLayer->runAction(fw::sequence(fw::callFunc([] { playOnce(kZoom); }),
                                             fw::easeBackOut(fw::scaleTo(0.5, 1.0f)),
                                             fw::callFunc(parked)));
        }
        for (fw::Sprite* icon : popupPage(row->popupIn))
          icon->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
        // Called as the zoom starts, so the row's delay counts from there and not from the popup's
        // full size.
        goOn(*row);
      })));
}

// Needs data_.popup to be set, as cutOpen does.
void PatientScene::inject(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  const PopupData& pd = *data_.popup;
  const ToolRow* row = &t;
  std::vector<std::string> frames;
  for (int i = pd.injectFrames.first; i <= pd.injectFrames.last; ++i) {
    frames.push_back(formatted(pd.injectFrames.picture, i));
  }
  const double perFrame = pd.injectFrames.delay;
  hand->runAction(fw::sequence(
      fw::moveTo(0.5, pd.injectAt), fw::callFunc([row, hand, frames, perFrame] {
        playOnce(row->sound);
        // The animation runs beside the sequence instead of in it, so injectWait counts from its
        // first frame.
        hand->runAction(fw::animate(frames, perFrame, 1));
      }),
      fw::delayTime(pd.injectWait), fw::callFunc([this] { burst(targetMarker->getPosition()); }),
      backToIcon(t, [this, row] { goOn(*row); })));
}

void PatientScene::cutOpen(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  const PopupData& pd = *data_.popup;
  const ToolRow* row = &t;
  // Keeps pace with the hand: both start the cut at 0.5 s and end it at 1.5 s.
  cut->runAction(fw::sequence(fw::delayTime(0.5), fw::fadeIn(1.0)));
  hand->runAction(fw::sequence(
      fw::moveTo(0.5, pd.cutFrom), fw::callFunc([row] { playOnce(row->sound); }),
      fw::moveTo(1.0, pd.cutTo), fw::callFunc([this] {
        cutDrop->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
        popupShape->runAction(fw::fadeOut(0.5));
        burst(cut->getPosition());
      }),
      backToIcon(t, [this, row] {
        for (fw::Sprite* s : popupPage(row->popupOut))
          s->runAction(fw::easeBackIn(fw::scaleTo(0.5, 0.0f)));
        for (fw::Sprite* s : popupPage(row->popupIn))
          s->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
        goOn(*row);
      })));
}

// Pages and icon numbers count from 1: icon 3 is popupIcons[2]. Page 0 or one past the end gives
// an empty list, so callers need no check.
std::vector<fw::Sprite*> PatientScene::popupPage(int page) const {
  std::vector<fw::Sprite*> icons;
  if (!data_.popup || page < 1 || page > static_cast<int>(data_.popup->pages.size())) return icons;
  for (int n : data_.popup->pages[static_cast<std::size_t>(page - 1)]) {
    if (fw::Sprite* icon = at(popupIcons, n - 1)) icons.push_back(icon);
  }
  return icons;
}

void PatientScene::finishTreatment(const ToolRow& t) {
  const ToolRow* row = &t;
  returnTool(t, [this, row] { popupClosing(*row); });
}

// The stages overlap: icons shrink from 0.3 to 0.8 s, the layer from 0.7 to 1.2 s, and the
// background fades from 0.7 to 1.4 s. endOfTreatment follows the layer, at about 1.2 s.
void PatientScene::popupClosing(const ToolRow& t) {
  for (fw::Sprite* s : popupPage(t.popupOut)) {
    s->runAction(fw::sequence(fw::delayTime(0.3), fw::scaleTo(0.5, 0.0f)));
  }
  if (dimBackground) dimBackground->runAction(fw::sequence(fw::delayTime(0.7), fw::fadeOut(0.7)));
  if (popupLayer) {
    popupLayer->runAction(fw::sequence(
        fw::delayTime(0.7), fw::callFunc([] { playOnce(kZoom); }),
        fw::easeBackIn(fw::scaleTo(0.5, 0.0f)), fw::callFunc([this] { endOfTreatment(); })));
  }
}
