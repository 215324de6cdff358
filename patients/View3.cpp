#include "patients/View3.h"

#include "app/ScreenKit.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "patients/SharedRows.h"
#include "patients/View1.h"

using namespace patient;

namespace {

constexpr Parent Overview = Parent::Overview;
constexpr Parent Mouth = Parent::Mouth;
// The pause between the polisher's return and the end of the treatment.
constexpr float kEndPause = 0.3f;

// The tables are laid out like the tables they come from, one row a line.
// clang-format off
PatientData makeTables() {
  PatientData d{
      .sceneName = "View3",

      // Creation order is drawing order among siblings.
      .build = join({{
          {.make = Make::FromFile, .member = Member::background, .picture = "V1_Bg.jpg", .atVisibleCentre = true},

          {.make = Make::Layer, .member = Member::overviewLayer},
          {.member = Member::overviewChair, .picture = "V1_ZChair.png", .parent = Overview, .at = {{384, 416}}},
          {.member = Member::overviewPatient, .picture = "V3_ZChar.png", .parent = Overview, .at = {{368, 542}}, .scale = 0.5f},

          // The close-up is a stack: the patient, the back of the mouth, what lies in it, the teeth,
          // the dirt on them, then the lips and the nose on top.
          {.make = Make::Layer, .member = Member::mouthLayer, .visible = false},
          {.member = Member::chair, .picture = "V1_Chair.png", .parent = Mouth, .at = {{384, 416}}},
          {.member = Member::closeupPatient, .picture = "V3_ZChar.png", .parent = Mouth, .at = {{376, 407}}},
          {.member = Member::mouthBack, .picture = "V3_DownMouth.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = Member::tongue, .picture = "V3_Tounge.png", .parent = Mouth, .at = {{381, 463}}},
          {.member = Member::water, .picture = "V3_MWater.png", .parent = Mouth, .at = {{385, 452}}},
          {.member = Member::gumDust, .picture = "V1_GDust.png", .parent = Mouth, .at = {{359, 388}}},
          {.member = Member::germs, .picture = "V1_Germs%d.png", .numbers = {1, 2, 3}, .parent = Mouth,
           .at = {{304, 441}, {382, 492}, {470, 543}}, .wobble = true},
          {.member = Member::spikes, .picture = "V3_MouthB%d.png", .numbers = {1, 2, 3, 4}, .parent = Mouth,
           .at = {{559, 466}, {271, 447}, {492, 416}, {359, 368}}},
          {.member = Member::lowerTeeth, .picture = "V3_DTeeth%d.png", .numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, .parent = Mouth,
           .at = {{381, 463}}},
          {.member = Member::upperTeeth, .picture = "V3_UTeeth%d.png", .numbers = {1, 2, 3, 4, 5, 6, 7, 8}, .parent = Mouth,
           .at = {{381, 463}}},
          {.member = Member::toothStains, .picture = "V1_TeetB%d.png", .numbers = {1, 2}, .parent = Mouth,
           .at = {{265, 557}, {500, 597}}},
      }, decaySpotRows({{615, 398}, {208, 357}}),
      laterTargetRows({.dots = {{266, 333}, {606, 552}}, .injuries = {{135, 481}, {618, 482}},
                       .cracks = {{344, 596}, {424, 328}}, .wiperDirt = {{344, 326}, {424, 597}},
                       .polishDirt = {{277, 358}, {495, 357}}}), {
          {.member = Member::mouthFront, .picture = "V3_Mouth.png", .parent = Mouth, .at = {{381, 463}}},
          {.member = Member::nose, .picture = "V3_Nose.png", .parent = Mouth, .at = {{381, 696}}},

      }, trayAndHandTools(11,
          {.member = Member::traySpikes, .picture = "V3_MouthB%d.png", .numbers = {1, 2, 3, 4}, .parent = Parent::SpikeTray,
           .at = {{52, 138}, {262, 147}, {198, 88}, {107, 72}}, .visible = false},
          "V1_UseTool111.png", false), {

          // Only their boxes count: the probe is the tool tip; the marker is built but unused here.
          {.make = Make::FromFile, .member = Member::hitProbe, .picture = "CloseNormal.png", .at = {{0, 0}}, .visible = false},
          {.make = Make::FromFile, .member = Member::targetMarker, .picture = "CloseNormal.png", .at = {{0, 0}}, .scale = 2,
           .visible = false},
          {.make = Make::Hud},
          {.make = Make::Particle, .member = Member::sprayParticle, .picture = "Spreypar1.plist", .parent = Parent::HandTool,
           .parentIndex = 7, .at = {{102, 157}}},
      }}),

      .trayPages = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11}},

      .spikeTrayIn = {615, 247},
      .treatedPatient = "V3_ZChar1.png",
      .nextButtonStart = {901110, 880},
  };
  // The same tools and steps as the first patient's, up to the polisher, which ends the
  // treatment here with the spray's sound.
  const PatientData& first = View1::tables();
  for (const ToolRow& t : first.tools) {
    d.tools.push_back(t);
    if (t.role == Role::Polisher) break;
  }
  // This patient's own points and spike pictures.
  for (ToolRow& t : d.tools) {
    if (t.entrance) t.entrance->to = {241, 153};  // the pipe beside this mouth
    if (t.role == Role::Plucker) t.holdingPicture = "V3_UseTool1%d.png";
    if (t.role == Role::Filler) t.placeAt = {{618, 420}, {211, 380}};
  }
  ToolRow& polisher = d.tools.back();
  polisher.sound = "Trel_SpraySnd.mp3";
  polisher.next = kEnd;
  polisher.delay = 0;
  d.steps = stepsThrough(first, Role::Polisher);
  return d;
}
// clang-format on

}  // namespace

const PatientData& View3::tables() {
  static const PatientData data = makeTables();
  return data;
}

View3::View3() : PatientScene(tables()) {}

std::shared_ptr<fw::Scene> View3::createScene() {
  return sceneWithScreen<View3>("View3");
}

void View3::TouchSet(float) {}

void View3::finishTreatment(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  fw::Sprite* icon = iconOf(t);
  if (!hand || !icon) {
    endOfTreatment();
    return;
  }
  hand->runAction(fw::sequence(backToIcon(t), fw::delayTime(kEndPause),
                               fw::callFunc([this] { endOfTreatment(); })));
}
