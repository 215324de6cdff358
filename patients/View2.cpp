/*
 * Gives the second patient its table and the few moments where it departs from the base scene.
 * firstTap() swaps the overview for the close-up and arms the opening step. From there the tool
 * and step rows drive the treatment until the polisher, whose next is kEnd; finishTreatment() then
 * puts the tool back and leads to endOfTreatment(), which offers the next button. The steps are
 * borrowed from the first patient, so the tool rows here have to keep the same step numbers.
 */
#include "patients/View2.h"

#include "app/Globals.h"
#include "app/ScreenKit.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"
#include "patients/SharedRows.h"
#include "patients/View1.h"

using namespace patient;

namespace {

// The mouth is the one layer named here. The overview chair and patient have no layer of their
// own, so openCloseup() hides each of them itself.
constexpr Parent Mouth = Parent::Mouth;
// Every mouth picture is full size, laid on the others at one point.
constexpr fw::Vec2 kMouthStack{374, 450};
// One past the polisher's own step, 14. The borrowed steps end with the polisher, so 15 has no row
// here; in the first patient's table it belongs to the X-ray scanner.
constexpr int kTreated = 15;

// The tables are laid out like the tables they come from, one row a line.
// clang-format off
PatientData makeTables() {
  // toothStains lists the pictures {1, 2, 2, 2}, one of them three times, which with four points
  // makes four stains; the toothbrush's goal of 4 depends on that. The borrowed drag hints name
  // members rather than points, so they aim at this patient's own targets.
  PatientData d{
      .sceneName = "View2",

      // Creation order is drawing order among siblings.
      .build = join({{
          {.make = Make::FromFile, .member = Member::background, .picture = "V1_Bg.jpg", .atVisibleCentre = true},
          {.member = Member::overviewChair, .picture = "Zavaz_ChairBig.png", .at = {{384, 415}}},
          {.member = Member::overviewPatient, .picture = "Zavaz_Character1.png", .at = {{384, 566}}},

          {.make = Make::Layer, .member = Member::mouthLayer, .visible = false},
          {.member = Member::chair, .picture = "Zavaz_ChairBig.png", .parent = Mouth, .at = {{384, 415}}},
          {.member = Member::closeupPatient, .picture = "Zavaz_Character3.png", .parent = Mouth, .at = {{384, 280}}},
          {.member = Member::mouthBack, .picture = "Zavaz_MouthB.png", .parent = Mouth, .at = {kMouthStack}},
          {.member = Member::tongue, .picture = "Zavaz_MouthTounge.png", .parent = Mouth, .at = {kMouthStack}},
          {.member = Member::water, .picture = "Zavaz_MouthWater.png", .parent = Mouth, .at = {{378, 359}}},
          {.member = Member::gumDust, .picture = "V1_GDust.png", .parent = Mouth, .at = {{376, 361}}},
          {.member = Member::lowerTeeth, .picture = "Zavaz_MouthTeethD%d.png", .numbers = {1, 2, 3, 4, 5, 6, 7, 8},
           .parent = Mouth, .at = {kMouthStack}},
          {.member = Member::upperTeeth, .picture = "Zavaz_MouthTeethU%d.png", .numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
           .parent = Mouth, .at = {kMouthStack}},
          {.member = Member::mouthFront, .picture = "Zavaz_MouthF.png", .parent = Mouth, .at = {kMouthStack}},
          // The targets lie above the front of the mouth.
          {.member = Member::germs, .picture = "V1_Germs%d.png", .numbers = {1, 2, 3}, .parent = Mouth,
           .at = {{388, 475}, {497, 480}, {250, 466}}, .wobble = true},
          {.member = Member::spikes, .picture = "Zavaz_Spike%d.png", .numbers = {1, 2, 3, 4}, .parent = Mouth,
           .at = {{224, 569}, {186, 393}, {501, 318}, {419, 605}}},
          {.member = Member::toothStains, .picture = "V1_TeetB%d.png", .numbers = {1, 2, 2, 2}, .parent = Mouth,
           .at = {{319, 549}, {489, 573}, {418, 305}, {258, 313}}},
      }, decaySpotRows({{340, 595}, {339, 316}}),
      laterTargetRows({.dots = {{597, 538}, {603, 381}}, .injuries = {{129, 453}, {624, 476}},
                       .cracks = {{159, 542}, {195, 334}}, .wiperDirt = {{418, 576}, {560, 351}},
                       .polishDirt = {{271, 347}, {270, 557}}, .flipSecondPolish = true}),
      trayAndHandTools(11,
          {.member = Member::traySpikes, .picture = "Zavaz_Spike%d.png", .numbers = {1, 2, 3, 4}, .parent = Parent::SpikeTray,
           .at = {{55, 135}, {199, 137}, {187, 78}, {102, 71}}, .visible = false},
          "Zavaz_UseTool11.png", false), {

          // A tip twice as large, kept beneath the background: visible, never seen.
          {.make = Make::FromFile, .member = Member::hitProbe, .picture = "CloseNormal.png", .at = {{0, 0}}, .scale = 2, .z = -500},
          {.make = Make::Hud},
          {.make = Make::Particle, .member = Member::sprayParticle, .picture = "Spreypar1.plist", .parent = Parent::HandTool,
           .parentIndex = 7, .at = {{102, 157}}},
      }}),

      .tools = View2::tools({{351, 619}, {351, 338}}),

      // The first patient's steps, up to the polisher.
      .steps = stepsThrough(View1::tables(), Role::Polisher),

      .trayPages = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11}},

      // The next button waits far above the screen.
      .nextButtonStart = {900, 8811110},
  };
  return d;
}
// clang-format on

}  // namespace

// clang-format off
std::vector<ToolRow> View2::tools(std::vector<fw::Vec2> fillerPlaces) {
  // `fillerPlaces` arrives by value and is moved into the filler's row, so no later row may read
  // it. Its points pair with the decay spots in order: {351, 619} goes with {340, 595}. Each
  // `next` must be a step some row owns: the laser's 8 is the germs' own step.
  return {
      //    role               tool icon  hand offset   probe offset   targets                kind            sound                          loop          goal next  delay own
      tool(Role::Plucker,      1,   1,    {0, 0},       {154, 86},     Member::spikes,        Kind::PickDrop, "Zavaz_PluckerSnd1.mp3",       Loop::Once,   4,   3,    0.7f, 1)
          .dropping("Zavaz_PluckerSnd2.mp3").leftLying(2).holding("Zavaz_UseTool%d.png", "V1_UseTool1.png")
          .droppingInto(Member::spikeTray, Member::traySpikes, {615, 247}),
      tool(Role::Toothbrush,   2,   2,    {0, 0},       {50, 125},     Member::toothStains,   Kind::Wipe,     "Zavaz_TeethBrushing.mp3",     Loop::Looped, 4,   4,    0.7f, 3)
          .wipingBy(5).showing(Member::brushFoam),
      tool(Role::PasteTube,    3,   3,    {-24, 100},   {-56, 296},    Member::decaySpots,    Kind::Wipe,     "Zavaz_DirtRemoving.mp3",      Loop::Looped, 2,   5,    1.5f, 4)
          .revealing(Member::blackOverlays).pages(1, 2),
      tool(Role::Drill,        4,   4,    {-56, 56},    {-151, 204},   Member::blackOverlays, Kind::Wipe,     "Zavaz_DrillSound.mp3",        Loop::Looped, 2,   6,    0.7f, 5)
          .revealing(Member::brownOverlays).frames("V1_UseTool4%d.png", 1, 2, 0.2f),
      tool(Role::Filler,       5,   5,    {-70, -70},   {-74, -73},    Member::brownOverlays, Kind::Place,    "Zavaz_CementSnd.mp3",         Loop::Once,   2,   7,    0.5f, 6)
          .iconInUse("V1_Tool52.png").revealing(Member::creamOverlays)
          .placing(std::move(fillerPlaces), "V1_UseTool52.png", "V1_UseTool51.png").untilEveryTargetGone(),
      // The germ step has an empty tray: page 2 leaves, nothing comes in.
      tool(Role::Laser,        6,   6,    {0, 0},       {61, 97},      Member::dots,          Kind::Zap,      "Zavaz_LaserSfx.mp3",          Loop::Once,   2,   8,    1.0f, 7)
          .zapping(kLaserZap).waking(Member::germs).pages(2, 0),
      tool(Role::Germs,        0,   0,    {},           {},            Member::germs,         Kind::Tap,      "Zavaz_GermKillSnd.mp3",       Loop::Once,   3,   9,    1.0f, 8)
          .pages(0, 3, 0.5f),
      tool(Role::Swab,         7,   7,    {0, 0},       {0, 0},        Member::injuries,      Kind::Wipe,     "Zavaz_TowelRubSnd.mp3",       Loop::Looped, 2,   10,   0.7f, 9),
      tool(Role::Spray,        8,   8,    {0, 0},       {56, 75},      Member::gumDust,       Kind::Wipe,     "Zavaz_SpraySnd.mp3",          Loop::Looped, 1,   11,   0.7f, 10)
          .afterReturn().bringing(Role::SuctionPipe, {225, 120}),
      tool(Role::SuctionPipe,  9,   0,    {},           {},            Member::water,         Kind::Tap,      "Zavaz_WaterAbsorb.mp3",       Loop::Once,   1,   12,   0.5f, 11)
          .tappedAlone(Member::gumDust, 1.0f),
      tool(Role::CrackSealer,  10,  9,    {0, 0},       {-85, -3},     Member::cracks,        Kind::Zap,      "Zavaz_TubeSfx.mp3",           Loop::Once,   2,   13,   0.7f, 12)
          .pages(3, 4).afterReturn(),
      tool(Role::Wiper,        11,  10,   {0, 0},       {-26, 235},    Member::wiperDirt,     Kind::Wipe,     "Zavaz_DirtRemoving.mp3",      Loop::Looped, 2,   14,   0.7f, 13),
      tool(Role::Polisher,     12,  11,   {0, 0},       {0, 186},      Member::polishDirt,    Kind::Wipe,     "Zavaz_DrillSound.mp3",        Loop::Looped, 2,   kEnd, 0,    14)
          .frames("V1_UseTool121_%d.png", 1, 4, 0.1f).pages(4, 0, 0.5f),
  };
}
// clang-format on

const PatientData& View2::tables() {
  // Building this calls View1::tables(), so the first patient's table is complete before this one,
  // whichever scene is opened first.
  static const PatientData data = makeTables();
  return data;
}

View2::View2() : PatientScene(tables()) {}

// A patient that passes its own table still inherits the hooks below. They use mouthBack, tongue,
// mouthFront and the overview pictures without testing them, so its table has to build these.
View2::View2(const PatientData& data) : PatientScene(data) {}

std::shared_ptr<fw::Scene> View2::createScene() {
  return sceneWithScreen<View2>("View2");
}

std::pair<float, float> View2::germWobble() {
  // Only the swing back is drawn.
  return {0.5f, fw::random().randReal(0.5f, 0.7f)};
}

void View2::openCloseup(std::initializer_list<int> icons, bool dishComesIn) {
  const Nodes& n = nodes();
  SH.ClearIndication(this);
  // The picture is hidden a few lines below in the same call, so this opacity works as a mark
  // rather than as a look.
  n.overviewPatient->setOpacity(kMarkedUsed);
  holdTools();
  playOnce("ToolTapSFX.mp3");
  n.mouthLayer->setVisible(true);
  n.overviewChair->setVisible(false);
  n.overviewPatient->setVisible(false);
  for (int k : icons) {
    // Icon numbers start at 1 and the vector at 0, so icon 3 is element 2. A number outside the
    // list is skipped instead of being read out of range.
    if (k >= 1 && k <= static_cast<int>(n.trayIcons.size())) {
      n.trayIcons[static_cast<std::size_t>(k - 1)]->runAction(
          fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
    }
  }
  if (dishComesIn) tray().bringDishes();
  // Ends the hold set above. The icons take 0.5 seconds to pop in, so at 1.4 they have stood at
  // full size for 0.9 seconds before a tool can be picked.
  rearm(data().openingStep, 1.4f);
}

// 1, 2 and 3 are the first of the trayPages; a change to that page has to be made here as well.
void View2::firstTap() {
  openCloseup({1, 2, 3}, true);
}

void View2::finishTreatment(const ToolRow& t) {
  // Written before the hand starts back, so the polisher's step is already over while the
  // animation runs.
  setStep(kTreated);
  // The lambda runs after this function has returned. It holds a pointer to avoid copying the row,
  // which works because the row lives in the lasting table; a temporary row would leave it
  // dangling.
  const ToolRow* row = &t;
  handOf(t)->runAction(fw::sequence(tray().backToIcon(t, [this, row] { tray().turnPages(*row); }),
                                    fw::delayTime(1.0),
                                    fw::callFunc([this] { endOfTreatment(); })));
}

// The overview does not come back for this patient. Taking away the mouth stack leaves
// closeupPatient in view, so mouthLayer itself must stay visible; the particles are attached to it
// as well.
void View2::endOfTreatment() {
  const Nodes& n = nodes();
  for (fw::Sprite* s : {n.mouthBack, n.tongue, n.mouthFront}) s->setVisible(false);
  for (fw::Sprite* s : n.lowerTeeth) s->setVisible(false);
  for (fw::Sprite* s : n.upperTeeth) s->setVisible(false);
  SH.PlayParticleComp(n.mouthLayer, {367, 431}, true);
  hud().offerNextButton();
}
