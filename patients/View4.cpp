#include "patients/View4.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/Globals.h"
#include "app/ScreenInput.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"

using namespace patient;

namespace {

using Rows = std::vector<NodeRow>;

Rows::iterator find(Rows& rows, const char* member, int index = -1) {
  return std::find_if(rows.begin(), rows.end(), [&](const NodeRow& r) {
    return std::strcmp(r.member, member) == 0 && r.index == index;
  });
}

// The rows come from View2's own table; a miss is reported and its change goes nowhere.
NodeRow& row(Rows& rows, const char* member, int index = -1) {
  auto it = find(rows, member, index);
  if (it != rows.end()) return *it;
  fw::logEngine(fw::LogPriority::Error, std::string("View4: no build row ") + member);
  static NodeRow scratch;
  scratch = {};
  return scratch;
}

// Moves a row to just before `before`.
void moveBefore(Rows& rows, const char* member, const char* before) {
  auto it = find(rows, member);
  if (it == rows.end() || find(rows, before) == rows.end()) {
    fw::logEngine(fw::LogPriority::Error, std::string("View4: cannot move ") + member);
    return;
  }
  NodeRow r = *it;
  rows.erase(it);
  rows.insert(find(rows, before), std::move(r));
}

void placeSpot(Rows& rows, int k, fw::Vec2 at) {
  for (const char* overlay : {"blackOverlays", "brownOverlays", "creamOverlays"}) {
    row(rows, overlay, k).at = {at};
  }
}

// clang-format off
PatientData makeTables() {
  PatientData d = View2::tables();
  d.sceneName = "View4";
  Rows& b = d.build;

  // The chair picture stays on for good; the patient to tap is there but never drawn.
  row(b, "overviewChair").visible = false;
  row(b, "overviewPatient").visible = false;
  // The hippo stands in the scene behind the whole close-up.
  row(b, "chair").picture = "Zavaz_Chair.png";
  row(b, "chair").parent = Parent::Scene;
  row(b, "chair").at = {{384, 416}};
  row(b, "closeupPatient").picture = "Hippo_Character2.png";
  row(b, "closeupPatient").parent = Parent::Scene;
  row(b, "closeupPatient").at = {{379, 185.5f}};
  moveBefore(b, "chair", "mouthLayer");
  moveBefore(b, "closeupPatient", "mouthLayer");

  row(b, "mouthFront").picture = "Hippo_MouthF.png";
  row(b, "mouthFront").at = {{374, 462.5f}};
  // No plucker step: the spikes are never seen.
  row(b, "spikes").scale = 0;

  row(b, "germs").at =       {{511, 427}, {227, 422}, {362, 474}};
  row(b, "toothStains").at = {{480, 545}, {209, 557}, {555, 341}, {416, 310}};
  row(b, "decaySpots").at =  {{490, 317}, {265, 588}};
  placeSpot(b, 0, {490, 317});
  placeSpot(b, 1, {265, 588});
  row(b, "dots").at =        {{144, 382}, {546, 558}};
  row(b, "injuries").at =    {{280, 477}, {445, 507}};
  row(b, "cracks").at =      {{580, 405}, {176, 413}};
  row(b, "wiperDirt").at =   {{331, 314}, {334, 579}};
  row(b, "polishDirt", 0).at = {{206, 356}};
  row(b, "polishDirt", 1).at = {{410, 557}};

  d.fillPoints[0] = {500, 330};
  d.fillPoints[1] = {272, 598};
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
  openCloseup({2, 3}, false, 3);
}

void View4::endOfTreatment() {
  closeupPatient->setPicture("Hippo_Character3.png");
  mouthLayer->setVisible(false);
  SH.PlayParticleComp(this, {380, 405}, true);
  offerNextButton();
}
