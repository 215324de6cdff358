#include "patients/View4.h"

#include <algorithm>
#include <string>

#include "app/Globals.h"
#include "app/ScreenKit.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"

using namespace patient;

namespace {

using Rows = std::vector<NodeRow>;

Rows::iterator find(Rows& rows, Member member, int index = -1) {
  return std::find_if(rows.begin(), rows.end(),
                      [&](const NodeRow& r) { return r.member == member && r.index == index; });
}

// The rows come from View2's own table; a miss is reported and its change goes nowhere.
NodeRow& row(Rows& rows, Member member, int index = -1) {
  auto it = find(rows, member, index);
  if (it != rows.end()) return *it;
  fw::logEngine(fw::LogPriority::Error, std::string("View4: no build row ") + memberName(member));
  static NodeRow scratch;
  scratch = {};
  return scratch;
}

// Moves a row to just before `before`.
void moveBefore(Rows& rows, Member member, Member before) {
  auto it = find(rows, member);
  if (it == rows.end() || find(rows, before) == rows.end()) {
    fw::logEngine(fw::LogPriority::Error, std::string("View4: cannot move ") + memberName(member));
    return;
  }
  NodeRow r = *it;
  rows.erase(it);
  rows.insert(find(rows, before), std::move(r));
}

void placeSpot(Rows& rows, int k, fw::Vec2 at) {
  for (Member overlay : {Member::blackOverlays, Member::brownOverlays, Member::creamOverlays}) {
    row(rows, overlay, k).at = {at};
  }
}

// clang-format off
PatientData makeTables() {
  PatientData d = View2::tables();
  d.sceneName = "View4";
  // No plucker: the first tap goes straight to the toothbrush.
  d.openingStep = 3;
  Rows& b = d.build;

  // The chair picture stays on for good; the patient to tap is there but never drawn.
  row(b, Member::overviewChair).visible = false;
  row(b, Member::overviewPatient).visible = false;
  // The hippo stands in the scene behind the whole close-up.
  row(b, Member::chair).picture = "Zavaz_Chair.png";
  row(b, Member::chair).parent = Parent::Scene;
  row(b, Member::chair).at = {{384, 416}};
  row(b, Member::closeupPatient).picture = "Hippo_Character2.png";
  row(b, Member::closeupPatient).parent = Parent::Scene;
  row(b, Member::closeupPatient).at = {{379, 185.5f}};
  moveBefore(b, Member::chair, Member::mouthLayer);
  moveBefore(b, Member::closeupPatient, Member::mouthLayer);

  row(b, Member::mouthFront).picture = "Hippo_MouthF.png";
  row(b, Member::mouthFront).at = {{374, 462.5f}};
  // No plucker step: the spikes are never seen.
  row(b, Member::spikes).scale = 0;

  row(b, Member::germs).at =       {{511, 427}, {227, 422}, {362, 474}};
  row(b, Member::toothStains).at = {{480, 545}, {209, 557}, {555, 341}, {416, 310}};
  row(b, Member::decaySpots).at =  {{490, 317}, {265, 588}};
  placeSpot(b, 0, {490, 317});
  placeSpot(b, 1, {265, 588});
  row(b, Member::dots).at =        {{144, 382}, {546, 558}};
  row(b, Member::injuries).at =    {{280, 477}, {445, 507}};
  row(b, Member::cracks).at =      {{580, 405}, {176, 413}};
  row(b, Member::wiperDirt).at =   {{331, 314}, {334, 579}};
  row(b, Member::polishDirt, 0).at = {{206, 356}};
  row(b, Member::polishDirt, 1).at = {{410, 557}};

  d.tools = View2::tools({{500, 330}, {272, 598}});
  // At the end the close-up patient smiles.
  d.treatedPatient = "Hippo_Character3.png";
  return d;
}
// clang-format on

}  // namespace

const PatientData& View4::tables() {
  static const PatientData data = makeTables();
  return data;
}

View4::View4() : View2(tables()) {}

std::shared_ptr<fw::Scene> View4::createScene() {
  return sceneWithScreen<View4>("View4");
}

void View4::firstTap() {
  // Straight to the toothbrush: no plucker icon, the dish stays away.
  openCloseup({2, 3}, false);
}

void View4::endOfTreatment() {
  nodes().closeupPatient->setPicture(data().treatedPatient);
  nodes().mouthLayer->setVisible(false);
  SH.PlayParticleComp(this, {380, 405}, true);
  hud().offerNextButton();
}
