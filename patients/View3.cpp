/*
 * Supplies the third patient as a table and leaves running it to PatientScene. The tools are the
 * first patient's up to the polisher, with points and spikes to suit this mouth, and the steps are
 * taken straight from the first patient's table, so the tool rows must keep the same step numbers.
 * The polisher carries kEnd, which ends the treatment where the first patient goes on to the X-ray
 * search. The table is built on first use and shared from then on.
 */
#include "patients/View3.h"

#include "app/ScreenKit.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "patients/SharedRows.h"
#include "patients/View1.h"

using namespace patient;

namespace {

// Both overview pictures hang from overviewLayer, so hiding that one layer takes them away
// together.
constexpr Parent Overview = Parent::Overview;
// mouthLayer starts invisible and carries the whole close-up, so the rows below it need no flag of
// their own.
constexpr Parent Mouth = Parent::Mouth;

// The tables are laid out like the tables they come from, one row a line.
// clang-format off
PatientData makeTables() {
  // The order of the joined groups puts the lips on top. mouthFront and nose come after
  // decaySpotRows and laterTargetRows and so are drawn over the targets, while the second patient
  // draws its targets over mouthFront. Moved up, these two rows would let a target near the edge
  // cover the lips. The overview and the close-up share one picture, V3_ZChar.png, at half and at
  // full scale. The teeth rows give many pictures but one point: all ten lower teeth are placed at
  // {381, 463}.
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

      // The first patient's tools up to the polisher, with this mouth's points and spikes.
      .tools = {
          //    role               tool icon  hand offset   probe offset   targets                kind            sound                          loop          goal next  delay own
          tool(Role::Plucker,      1,   1,    {0, 0},       {154, 86},     Member::spikes,        Kind::PickDrop, "Trel_PluckerSnd.mp3",         Loop::Once,   4,   3,    0.7f, 1)
              .leftLying(2).holding("V3_UseTool1%d.png", "V1_UseTool1.png")
              .droppingInto(Member::spikeTray, Member::traySpikes, {615, 247}),
          tool(Role::Toothbrush,   2,   2,    {0, 0},       {69, 146},     Member::toothStains,   Kind::Wipe,     "Trel_Brush.mp3",              Loop::Looped, 2,   4,    0.7f, 3)
              .showing(Member::brushFoam),
          tool(Role::PasteTube,    3,   3,    {-24, 100},   {-56, 296},    Member::decaySpots,    Kind::Wipe,     "Trel_TubeSfx.mp3",            Loop::Looped, 2,   5,    1.5f, 4)
              .revealing(Member::blackOverlays).pages(1, 2),
          tool(Role::Drill,        4,   4,    {-56, 56},    {-151, 204},   Member::blackOverlays, Kind::Wipe,     "Trel_TeethDrillSFX.mp3",      Loop::Looped, 2,   6,    0.7f, 5)
              .revealing(Member::brownOverlays).frames("V1_UseTool4%d.png", 1, 2, 0.2f),
          tool(Role::Filler,       5,   5,    {-70, -70},   {-74, -73},    Member::brownOverlays, Kind::Place,    "Trel_TubeSfx.mp3",            Loop::Once,   2,   7,    0.5f, 6)
              .iconInUse("V1_Tool52.png").revealing(Member::creamOverlays)
              .placing({{618, 420}, {211, 380}}, "V1_UseTool52.png", "V1_UseTool51.png"),
          tool(Role::Laser,        6,   6,    {0, 0},       {61, 97},      Member::dots,          Kind::Zap,      "Trel_LaserSfx.mp3",           Loop::Once,   2,   8,    1.3f, 7)
              .zapping(kLaserZap).waking(Member::germs).pages(2, 3),
          tool(Role::Germs,        0,   0,    {},           {},            Member::germs,         Kind::Tap,      "Trel_GermKillSnd.mp3",        Loop::Once,   3,   9,    0.5f, 8),
          tool(Role::Swab,         7,   7,    {0, 0},       {0, 0},        Member::injuries,      Kind::Wipe,     "Trel_TowelRubSnd.mp3",        Loop::Looped, 2,   10,   0.7f, 9),
          tool(Role::Spray,        8,   8,    {0, 0},       {56, 88},      Member::gumDust,       Kind::Wipe,     "Trel_SpraySnd.mp3",           Loop::Looped, 1,   11,   0.7f, 10)
              .afterReturn().bringing(Role::SuctionPipe, {241, 153}),
          tool(Role::SuctionPipe,  9,   0,    {},           {},            Member::water,         Kind::Tap,      "Trel_PipeSnd.mp3",            Loop::Once,   1,   12,   0.5f, 11)
              .tappedAlone(Member::gumDust, 1.07f),
          tool(Role::CrackSealer,  10,  9,    {0, 0},       {-85, -3},     Member::cracks,        Kind::Zap,      "Trel_TubeSfx.mp3",            Loop::Once,   2,   13,   0.7f, 12)
              .pages(3, 4).afterReturn(),
          tool(Role::Wiper,        11,  10,   {0, 0},       {-26, 235},    Member::wiperDirt,     Kind::Wipe,     "Trel_TowelRubSnd.mp3",        Loop::Looped, 2,   14,   0.7f, 13),
          // The polisher ends the treatment here, with the spray's sound.
          tool(Role::Polisher,     12,  11,   {0, 0},       {0, 186},      Member::polishDirt,    Kind::Wipe,     "Trel_SpraySnd.mp3",           Loop::Looped, 2,   kEnd, 0,    14)
              .frames("V1_UseTool121_%d.png", 1, 4, 0.1f),
      },

      // The first patient's steps, up to the polisher.
      .steps = stepsThrough(View1::tables(), Role::Polisher),

      .trayPages = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11}},

      .treatedPatient = "V3_ZChar1.png",
      .nextButtonStart = {901110, 880},
  };
  // Several counts have to agree: four spike pictures, four points in the mouth, four in the tray
  // and a goal of 4; three germs and a goal of 3. The filler's places pair with the decay spots in
  // order, {618, 420} with {615, 398} and {211, 380} with {208, 357}. A page turns with the tool
  // that holds its last icon: the paste tube, icon 3, turns 1 to 2, the laser, icon 6, turns 2 to
  // 3, and the crack sealer, icon 9, turns 3 to 4.
  return d;
}
// clang-format on

}  // namespace

const PatientData& View3::tables() {
  // The first call runs makeTables(), which reads the steps through View1::tables(); that table is
  // therefore complete even if the first patient's scene was never opened. The first patient must
  // not read this one in return, or the two initialisers would wait on each other.
  static const PatientData data = makeTables();
  return data;
}

// The argument is needed before View3 itself exists, which a static function allows. The table
// lasts until the program ends, so the reference outlives the scene.
View3::View3() : PatientScene(tables()) {}

// Hands the caller shared ownership of the new scene. The text passed is also the table's
// sceneName.
std::shared_ptr<fw::Scene> View3::createScene() {
  return sceneWithScreen<View3>("View3");
}

void View3::TouchSet(float) {}
