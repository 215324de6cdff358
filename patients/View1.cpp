/*
 * Describes the first patient entirely as data: one table of pictures, tools and steps, handed to
 * PatientScene, which runs it. A step row says what is armed and which hint goes with it; a tool
 * row holds the goal to reach and the step that follows, so the two lists are linked by step
 * number. The early tools work in the mouth, the X-ray scanner leads over to the popup, and the
 * last four tools work there. The table is built once and shared, and the second and third
 * patients take their steps from it.
 */
#include "patients/View1.h"

#include "app/ScreenKit.h"

#include "engine/Scene.h"
#include "patients/SharedRows.h"

using namespace patient;

namespace {

// Short names for the layers that rows hang from. Rows are created from top to bottom, so each
// layer's row stands above the rows that name it as parent. Hiding a layer hides its children:
// mouthLayer starts with visible = false, and the mouth pictures need no flag of their own.
constexpr Parent Overview = Parent::Overview;
// The mouth tools depend on one another. The paste tube wipes decaySpots and reveals
// blackOverlays, the drill wipes those and reveals brownOverlays, and the filler works on these
// and reveals creamOverlays. Each of the three needs what the one before uncovered, so none can be
// moved or dropped alone.
constexpr Parent Mouth = Parent::Mouth;
// The popup tools count from 1 again: the injection is tool 1 and icon 1, like the plucker, and
// popupTool() tells them apart. popupHandTools is indexed from 0, so tool 2, the scalpel, is index
// 1. The popup has pages of its own too: the scanner brings in page 1 with (0, 1), the scalpel
// turns to page 2, and the healing pad sends that away with (2, 0).
constexpr Parent Popup = Parent::Popup;
// The way a node is hidden has to match the way it is shown later. cutDrop starts at this scale
// and the scalpel's sequence pops it in; cut starts at opacity 0 and the same sequence fades it
// in. With this scale on cut instead, the fade would run and nothing would show.
constexpr float kHidden = 0;  // created at scale 0

// The tables are laid out like the tables they come from, one row a line.
// clang-format off
PatientData makeTables() {
  // Lists belong together by position and length. The spikes have four pictures and four points,
  // traySpikes has four of each as well, and the plucker's goal is 4, so a fifth spike means
  // changing all of these. The filler's places {590, 612} and {191, 356} lie close to the decay
  // spots {586, 596} and {189, 340}, in the same order. C++ wants the designated fields in the
  // order of their declaration; a field left out keeps its default.
  PatientData d{
      .sceneName = "View1",

      // Creation order is drawing order among siblings.
      .build = join({{
          {.make = Make::FromFile, .member = Member::background, .picture = "V1_Bg.jpg", .atVisibleCentre = true},

          {.make = Make::Layer, .member = Member::overviewLayer},
          {.member = Member::overviewChair, .picture = "V1_ZChair.png", .parent = Overview, .at = {{384, 416}}},
          {.member = Member::overviewPatient, .picture = "V1_ZChar.png", .parent = Overview, .at = {{383, 566}}},

          {.make = Make::Layer, .member = Member::mouthLayer, .visible = false},
          {.member = Member::chair, .picture = "V1_Chair.png", .parent = Mouth, .at = {{384, 416}}},
          {.member = Member::body, .picture = "V1_Body.png", .parent = Mouth, .at = {{379, 654}}},
          {.member = Member::face, .picture = "V1_Face.png", .parent = Mouth, .at = {{379, 377}}},
          {.member = Member::mouth, .picture = "V1_Mouth.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = Member::nose, .picture = "V1_Nose.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = Member::tongue, .picture = "V1_Tongue.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = Member::water, .picture = "V1_Water.png", .parent = Mouth, .at = {{370, 395}}},
          {.member = Member::germs, .picture = "V1_Germs%d.png", .numbers = {1, 2, 3}, .parent = Mouth,
           .at = {{263, 542}, {371, 481}, {513, 617}}, .wobble = true},
          {.member = Member::gumDust, .picture = "V1_GDust.png", .parent = Mouth, .at = {{363, 416}}},
          {.member = Member::spikes, .picture = "V1_MouthB%d.png", .numbers = {1, 2, 3, 4}, .parent = Mouth,
           .at = {{347, 322}, {227, 623}, {541, 487}, {228, 501}}},
          {.member = Member::teethShape, .picture = "V1_TeethShape.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = Member::lowerTeeth, .picture = "V1_DownTeeth.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = Member::upperTeeth, .picture = "V1_UpTeeth.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = Member::toothStains, .picture = "V1_TeetB%d.png", .numbers = {1, 2}, .parent = Mouth,
           .at = {{333, 654}, {552, 683}}},
      }, decaySpotRows({{586, 596}, {189, 340}}),
      laterTargetRows({.dots = {{602, 461}, {139, 463}}, .injuries = {{91, 538}, {501, 698}},
                       .cracks = {{133, 641}, {404, 250}}, .wiperDirt = {{296, 272}, {441, 696}},
                       .polishDirt = {{445, 712}, {293, 246}}, .flipSecondPolish = true}),
      trayAndHandTools(12,
          {.member = Member::traySpikes, .picture = "V1_Trayuse%d.png", .numbers = {1, 2, 3, 4}, .parent = Parent::SpikeTray,
           .at = {{55, 135}, {199, 137}, {187, 78}, {102, 71}}, .visible = false},
          "V1_UseTool111.png", true), {

          {.make = Make::XrayWindow, .member = Member::xrayClip},
          {.member = Member::dimBackground, .picture = "V1_BlackBg.png", .at = {{384, 512}}, .opacity = 0},

          {.make = Make::Layer, .member = Member::popupLayer, .scale = kHidden},
          {.member = Member::popupFrame, .picture = "V1_Popup.png", .parent = Popup, .at = {{384, 512}}},
          {.member = Member::popupShape, .picture = "V1_PShape.png", .parent = Popup, .at = {{561, 543}}},
          {.member = Member::cut, .picture = "V1_Cut.png", .parent = Popup, .at = {{394, 422}}, .opacity = 0},
          {.member = Member::cutDrop, .picture = "V1_CutDrop.png", .parent = Popup, .at = {{415, 303}}, .scale = kHidden},
          {.member = Member::popupIcons, .picture = "V1_PTool%d.png", .numbers = {1, 2, 3, 4},
           .at = {{179, 32}, {465, 31}, {232, 56}, {508, 63}}, .scale = kHidden},
          {.member = Member::popupHandTools, .picture = "V1_PUseTool11.png", .at = {kParkingPoint}, .index = 0},
          {.member = Member::popupHandTools, .picture = "V1_PUseTool2.png", .at = {kParkingPoint}, .index = 1},
          {.member = Member::popupHandTools, .picture = "V1_PTool3.png", .at = {kParkingPoint}, .index = 2},
          {.member = Member::popupHandTools, .picture = "V1_PUseTool4.png", .at = {kParkingPoint}, .index = 3},

          // Only their boxes count: the probe is the tool tip, the marker a spot without a sprite.
          {.make = Make::FromFile, .member = Member::hitProbe, .picture = "CloseNormal.png", .at = {{0, 0}}, .visible = false},
          {.make = Make::FromFile, .member = Member::targetMarker, .picture = "CloseNormal.png", .at = {{0, 0}}, .scale = 2,
           .visible = false},
          {.make = Make::Hud},
          {.make = Make::Particle, .member = Member::sprayParticle, .picture = "Spreypar1.plist", .parent = Parent::HandTool,
           .parentIndex = 7, .at = {{102, 157}}},
          {.member = Member::redDot, .picture = "V1_RedDot.png", .at = {kParkingPoint}},
      }}),

      .tools = {
          //    role               tool icon  hand offset   probe offset   targets                kind            sound                          loop          goal next  delay own
          tool(Role::Plucker,      1,   1,    {0, 0},       {154, 86},     Member::spikes,        Kind::PickDrop, "Trel_PluckerSnd.mp3",         Loop::Once,   4,   3,    0.7f, 1)
              .leftLying(2).holding("V1_UseTool1%d.png", "V1_UseTool1.png")
              .droppingInto(Member::spikeTray, Member::traySpikes, {615, 247}),
          tool(Role::Toothbrush,   2,   2,    {0, 0},       {69, 146},     Member::toothStains,   Kind::Wipe,     "Trel_Brush.mp3",              Loop::Looped, 2,   4,    0.7f, 3)
              .showing(Member::brushFoam),
          tool(Role::PasteTube,    3,   3,    {-24, 100},   {-56, 296},    Member::decaySpots,    Kind::Wipe,     "Trel_TubeSfx.mp3",            Loop::Looped, 2,   5,    1.5f, 4)
              .revealing(Member::blackOverlays).pages(1, 2),
          tool(Role::Drill,        4,   4,    {-56, 56},    {-151, 204},   Member::blackOverlays, Kind::Wipe,     "Trel_TeethDrillSFX.mp3",      Loop::Looped, 2,   6,    0.7f, 5)
              .revealing(Member::brownOverlays).frames("V1_UseTool4%d.png", 1, 2, 0.2f),
          tool(Role::Filler,       5,   5,    {-70, -70},   {-74, -73},    Member::brownOverlays, Kind::Place,    "Trel_TubeSfx.mp3",            Loop::Once,   2,   7,    0.5f, 6)
              .iconInUse("V1_Tool52.png").revealing(Member::creamOverlays)
              .placing({{590, 612}, {191, 356}}, "V1_UseTool52.png", "V1_UseTool51.png"),
          tool(Role::Laser,        6,   6,    {0, 0},       {61, 97},      Member::dots,          Kind::Zap,      "Trel_LaserSfx.mp3",           Loop::Once,   2,   8,    1.3f, 7)
              .zapping(kLaserZap).waking(Member::germs).pages(2, 3),
          tool(Role::Germs,        0,   0,    {},           {},            Member::germs,         Kind::Tap,      "Trel_GermKillSnd.mp3",        Loop::Once,   3,   9,    0.5f, 8),
          tool(Role::Swab,         7,   7,    {0, 0},       {0, 0},        Member::injuries,      Kind::Wipe,     "Trel_TowelRubSnd.mp3",        Loop::Looped, 2,   10,   0.7f, 9),
          tool(Role::Spray,        8,   8,    {0, 0},       {56, 88},      Member::gumDust,       Kind::Wipe,     "Trel_SpraySnd.mp3",           Loop::Looped, 1,   11,   0.7f, 10)
              .afterReturn().bringing(Role::SuctionPipe, {235, 178}),
          tool(Role::SuctionPipe,  9,   0,    {},           {},            Member::water,         Kind::Tap,      "Trel_PipeSnd.mp3",            Loop::Once,   1,   12,   0.5f, 11)
              .tappedAlone(Member::gumDust, 1.07f),
          tool(Role::CrackSealer,  10,  9,    {0, 0},       {-85, -3},     Member::cracks,        Kind::Zap,      "Trel_TubeSfx.mp3",            Loop::Once,   2,   13,   0.7f, 12)
              .pages(3, 4).afterReturn(),
          tool(Role::Wiper,        11,  10,   {0, 0},       {-26, 235},    Member::wiperDirt,     Kind::Wipe,     "Trel_TowelRubSnd.mp3",        Loop::Looped, 2,   14,   0.7f, 13),
          tool(Role::Polisher,     12,  11,   {0, 0},       {0, 186},      Member::polishDirt,    Kind::Wipe,     "Trel_TowelRubSnd.mp3",        Loop::Looped, 2,   15,   0.7f, 14)
              .frames("V1_UseTool121_%d.png", 1, 4, 0.1f),
          tool(Role::XrayScanner,  13,  12,   {0, 0},       {0, 0},        Member::targetMarker,  Kind::Find,     "Trel_TeethBoneDetectSFX.mp3", Loop::Once,   1,   16,   1.0f, 15)
              .following(Member::xrayStencil, {-640, -676}).finding(Found::XrayWindow).popupPages(0, 1),
          tool(Role::Injection,    1,   1,    {0, 0},       {86, -130},    Member::targetMarker,  Kind::Find,     "Trel_InjectionSnd.mp3",       Loop::Once,   1,   17,   0.5f, 16)
              .popupTool().findingThen({handTo({315, 570}, 0.5f), toolSound(), animated({"V1_PUseTool1%d.png", 1, 5, 0.3f}),
                                        waitFor(1.5f), burstAt(Member::targetMarker)}),
          tool(Role::Scalpel,      2,   2,    {0, 0},       {-80, 111},    Member::targetMarker,  Kind::Find,     "Trel_CutterSFX.mp3",          Loop::Once,   1,   18,   1.0f, 17)
              .popupTool().popupPages(1, 2)
              .findingThen({fadeIn(Member::cut, 1.0f, 0.5f), handTo({461, 405}, 0.5f), toolSound(), handTo({497, 270}, 1.0f),
                            popIn(Member::cutDrop, 0.5f), fadeOut(Member::popupShape, 0.5f), burstAt(Member::cut)}),
          tool(Role::CottonPad,    3,   3,    {0, 0},       {-73, 62},     Member::cutDrop,       Kind::Wipe,     "Trel_TowelRubSnd.mp3",        Loop::Looped, 1,   19,   1.0f, 18)
              .popupTool().afterReturn().tracing("V1_PUseTool3.png"),
          tool(Role::HealingPad,   4,   4,    {0, 0},       {0, 0},        Member::cut,           Kind::Wipe,     "Trel_TowelRubSnd.mp3",        Loop::Looped, 1,   kEnd, 0,    19)
              .popupTool().wipingBy(1).tipScaledTo(2).popupPages(2, 0),
      },

      .steps = {
          // step armed             no  hint                                                        marker
          {0,  Armed::Patient,    0,  tapArmed(),                                                 {}},
          {1,  Armed::Icon,       1,  dragVia(Member::spikes, Rule::Visible, Member::spikeTray),   {}},
          {2,  Armed::HandTool,   1,  dragTo(Member::spikeTray),                                   {}},
          {3,  Armed::Icon,       2,  dragTo(Member::toothStains, Rule::NotZero),                  {}},
          {4,  Armed::Icon,       3,  dragTo(Member::decaySpots, Rule::NotZero),                   {}},
          {5,  Armed::Icon,       4,  dragTo(Member::blackOverlays, Rule::NotZero),                {}},
          {6,  Armed::Icon,       5,  dragTo(Member::brownOverlays, Rule::Full),                   {}},
          {7,  Armed::Icon,       6,  dragTo(Member::dots, Rule::Full),                            {}},
          {8,  Armed::None,       0,  tapFirst(Member::germs, Rule::Ready),                        {}},
          {9,  Armed::Icon,       7,  dragTo(Member::injuries, Rule::NotZero),                     {}},
          {10, Armed::Icon,       8,  dragTo(Member::gumDust),                                     {}},
          {11, Armed::HandTool,   9,  tapArmed({19, 146}),                                        {}},
          {12, Armed::Icon,       9,  dragTo(Member::cracks, Rule::Full),                          {}},
          {13, Armed::Icon,       10, dragTo(Member::wiperDirt, Rule::NotZero),                    {}},
          {14, Armed::Icon,       11, dragTo(Member::polishDirt, Rule::NotZero),                   {}},
          {15, Armed::Icon,       12, dragTo(Member::targetMarker),                                fw::Vec2{301, 300}},
          {16, Armed::PopupIcon,  1,  dragTo(Member::targetMarker),                                fw::Vec2{408, 431}},
          {17, Armed::PopupIcon,  2,  dragTo(Member::targetMarker),                                fw::Vec2{408, 431}},
          {18, Armed::PopupIcon,  3,  dragTo(Member::cutDrop, Rule::NotZero),                      fw::Vec2{408, 431}},
          {19, Armed::PopupIcon,  4,  dragTo(Member::cut, Rule::NotZero),                          fw::Vec2{408, 431}},
      },

      .trayPages = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}},

      .treatedPatient = "V1_ZChar1.png",
      .nextButtonStart = {901110, 880},
      .xray = XrayData{
          .corner1 = {429, 291},
          .corner2 = {147, 55},
          .clipAt = {384, 512},
          .picture = "V1_Skelton.png",
          .pictureAt = {0, -95},
          .settleAt = {-358, -399},
          .handTo = {282, 277},
      },
      .popup = PopupData{.pages = {{1, 2}, {3, 4}}},
  };
  // The last column of a tool row is its own step, and `next` is the step written when its goal is
  // reached. The plucker has own 1 and next 3, because step 2 is its second half, the held spike
  // on its way to the tray. Tool and icon numbers agree up to 8, then part: the suction pipe is
  // tool 9 without an icon, so the crack sealer is tool 10 with icon 9. Hence the 9 in step 11
  // means a hand tool, the pipe, and the 9 in step 12 an icon, the crack sealer's.
  return d;
}
// clang-format on

}  // namespace

// Static, so it can be called without a scene. The second and third patients take the steps up to
// the polisher from here, so a change to steps 0 to 14 reaches them too, and their tool rows must
// then follow with the same numbers.
const PatientData& View1::tables() {
  // Built on the first call and kept until the program ends. Other patients call this while
  // building their own tables; a global could still be unset at that moment, as the order of
  // globals across source files is not fixed. The dependency has to stay one-way: if this table
  // read theirs, the initialiser would be entered again while running, which is undefined.
  static const PatientData data = makeTables();
  return data;
}

// The base is constructed before View1 itself, so its argument must not depend on the object. The
// table outlives the scene, so the reference stays valid. View1 overrides no hook: what sets this
// patient apart is in the table.
View1::View1() : PatientScene(tables()) {}

// Needs no View1 to start from, and the caller receives shared ownership. The name passed is the
// same text as the table's sceneName.
std::shared_ptr<fw::Scene> View1::createScene() {
  return sceneWithScreen<View1>("View1");
}
