#include "patients/View1.h"

#include "app/ScreenInput.h"

#include "engine/Scene.h"
#include "patients/SharedRows.h"

using namespace patient;

namespace {

constexpr Parent Overview = Parent::Overview;
constexpr Parent Mouth = Parent::Mouth;
constexpr Parent Popup = Parent::Popup;
constexpr float kHidden = 0;  // created at scale 0

// The tables are laid out like the tables they come from, one row a line.
// clang-format off
PatientData makeTables() {
  PatientData d{
      .sceneName = "View1",

      // Creation order is drawing order among siblings.
      .build = join({{
          {.make = Make::FromFile, .member = "background", .picture = "V1_Bg.jpg", .atVisibleCentre = true},

          {.make = Make::Layer, .member = "overviewLayer"},
          {.member = "overviewChair", .picture = "V1_ZChair.png", .parent = Overview, .at = {{384, 416}}},
          {.member = "overviewPatient", .picture = "V1_ZChar.png", .parent = Overview, .at = {{383, 566}}},

          {.make = Make::Layer, .member = "mouthLayer", .visible = false},
          {.member = "chair", .picture = "V1_Chair.png", .parent = Mouth, .at = {{384, 416}}},
          {.member = "body", .picture = "V1_Body.png", .parent = Mouth, .at = {{379, 654}}},
          {.member = "face", .picture = "V1_Face.png", .parent = Mouth, .at = {{379, 377}}},
          {.member = "mouth", .picture = "V1_Mouth.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = "nose", .picture = "V1_Nose.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = "tongue", .picture = "V1_Tongue.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = "water", .picture = "V1_Water.png", .parent = Mouth, .at = {{370, 395}}},
          {.member = "germs", .picture = "V1_Germs%d.png", .numbers = {1, 2, 3}, .parent = Mouth,
           .at = {{263, 542}, {371, 481}, {513, 617}}, .wobble = true},
          {.member = "gumDust", .picture = "V1_GDust.png", .parent = Mouth, .at = {{363, 416}}},
          {.member = "spikes", .picture = "V1_MouthB%d.png", .numbers = {1, 2, 3, 4}, .parent = Mouth,
           .at = {{347, 322}, {227, 623}, {541, 487}, {228, 501}}},
          {.member = "teethShape", .picture = "V1_TeethShape.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = "lowerTeeth", .picture = "V1_DownTeeth.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = "upperTeeth", .picture = "V1_UpTeeth.png", .parent = Mouth, .at = {{381, 483}}},
          {.member = "toothStains", .picture = "V1_TeetB%d.png", .numbers = {1, 2}, .parent = Mouth,
           .at = {{333, 654}, {552, 683}}},
      }, decaySpotRows({{586, 596}, {189, 340}}), {
          {.member = "dots", .picture = "V1_Dot%d.png", .numbers = {1, 2}, .parent = Mouth, .at = {{602, 461}, {139, 463}}},
          {.member = "injuries", .picture = "V1_Injury%d.png", .numbers = {1, 2}, .parent = Mouth,
           .at = {{91, 538}, {501, 698}}},
          {.member = "cracks", .picture = "V1_Crack.png", .parent = Mouth, .at = {{133, 641}, {404, 250}}},
          {.member = "wiperDirt", .picture = "V1_T10Dirt.png", .parent = Mouth, .at = {{296, 272}, {441, 696}}},
          {.member = "polishDirt", .picture = "V1_T11Dirt.png", .parent = Mouth, .at = {{445, 712}}, .index = 0},
          {.member = "polishDirt", .picture = "V1_T11Dirt.png", .parent = Mouth, .at = {{293, 246}}, .index = 1, .flipY = true},

      }, trayAndHandTools(12,
          {.member = "traySpikes", .picture = "V1_Trayuse%d.png", .numbers = {1, 2, 3, 4}, .parent = Parent::SpikeTray,
           .at = {{55, 135}, {199, 137}, {187, 78}, {102, 71}}, .visible = false},
          "V1_UseTool111.png", true), {

          {.make = Make::XrayWindow, .member = "xrayClip"},
          {.member = "dimBackground", .picture = "V1_BlackBg.png", .at = {{384, 512}}, .opacity = 0},

          {.make = Make::Layer, .member = "popupLayer", .scale = kHidden},
          {.member = "popupFrame", .picture = "V1_Popup.png", .parent = Popup, .at = {{384, 512}}},
          {.member = "popupShape", .picture = "V1_PShape.png", .parent = Popup, .at = {{561, 543}}},
          {.member = "cut", .picture = "V1_Cut.png", .parent = Popup, .at = {{394, 422}}, .opacity = 0},
          {.member = "cutDrop", .picture = "V1_CutDrop.png", .parent = Popup, .at = {{415, 303}}, .scale = kHidden},
          {.member = "popupIcons", .picture = "V1_PTool%d.png", .numbers = {1, 2, 3, 4},
           .at = {{179, 32}, {465, 31}, {232, 56}, {508, 63}}, .scale = kHidden},
          {.member = "popupHandTools", .picture = "V1_PUseTool11.png", .at = {kPark}, .index = 0},
          {.member = "popupHandTools", .picture = "V1_PUseTool2.png", .at = {kPark}, .index = 1},
          {.member = "popupHandTools", .picture = "V1_PTool3.png", .at = {kPark}, .index = 2},
          {.member = "popupHandTools", .picture = "V1_PUseTool4.png", .at = {kPark}, .index = 3},

          // Only their boxes count: the probe is the tool tip, the marker a spot without a sprite.
          {.make = Make::FromFile, .member = "hitProbe", .picture = "CloseNormal.png", .at = {{0, 0}}, .visible = false},
          {.make = Make::FromFile, .member = "targetMarker", .picture = "CloseNormal.png", .at = {{0, 0}}, .scale = 2,
           .visible = false},
          {.make = Make::Hud, .member = "hud"},
          {.make = Make::Particle, .member = "sprayParticle", .picture = "Spreypar1.plist", .parent = Parent::HandTool,
           .parentIndex = 7, .at = {{102, 157}}},
          {.member = "redDot", .picture = "V1_RedDot.png", .at = {kPark}},
      }}),

      .tools = {
          //    role               tool icon  hand offset   probe offset   targets               kind          sound                           loop         goal next delay own
          tool(Role::Plucker,      1,   1,    {0, 0},       {154, 86},     Group::Spikes,        Kind::PickDrop, "Trel_PluckerSnd.mp3",         Loop::Once,   4,   3,  0.7f, 1),
          tool(Role::Toothbrush,   2,   2,    {0, 0},       {69, 146},     Group::ToothStains,   Kind::Wipe,   "Trel_Brush.mp3",                Loop::Looped, 2,   4,  0.7f, 3),
          tool(Role::PasteTube,    3,   3,    {-24, 100},   {-56, 296},    Group::DecaySpots,    Kind::Wipe,   "Trel_TubeSfx.mp3",              Loop::Looped, 2,   5,  1.5f, 4).pages(1, 2),
          tool(Role::Drill,        4,   4,    {-56, 56},    {-151, 204},   Group::BlackOverlays, Kind::Wipe,   "Trel_TeethDrillSFX.mp3",        Loop::Looped, 2,   6,  0.7f, 5)
              .frames("V1_UseTool4%d.png", 1, 2, 0.2f),
          tool(Role::Filler,       5,   5,    {-70, -70},   {-74, -73},    Group::BrownOverlays, Kind::Place,  "Trel_TubeSfx.mp3",              Loop::Once,   2,   7,  0.5f, 6)
              .iconInUse("V1_Tool52.png"),
          tool(Role::Laser,        6,   6,    {0, 0},       {61, 97},      Group::Dots,          Kind::Zap,    "Trel_LaserSfx.mp3",             Loop::Once,   2,   8,  1.3f, 7).pages(2, 3),
          tool(Role::Germs,        0,   0,    {},           {},            Group::Germs,         Kind::Tap,    "Trel_GermKillSnd.mp3",          Loop::Once,   3,   9,  0.5f, 8),
          tool(Role::Swab,         7,   7,    {0, 0},       {0, 0},        Group::Injuries,      Kind::Wipe,   "Trel_TowelRubSnd.mp3",          Loop::Looped, 2,  10,  0.7f, 9),
          tool(Role::Spray,        8,   8,    {0, 0},       {56, 88},      Group::GumDust,       Kind::Wipe,   "Trel_SpraySnd.mp3",             Loop::Looped, 1,  11,  0.7f, 10).afterReturn(),
          tool(Role::SuctionPipe,  9,   0,    {},           {},            Group::Pipe,          Kind::Tap,    "Trel_PipeSnd.mp3",              Loop::Once,   1,  12,  0.5f, 11),
          tool(Role::CrackSealer,  10,  9,    {0, 0},       {-85, -3},     Group::Cracks,        Kind::Zap,    "Trel_TubeSfx.mp3",              Loop::Once,   2,  13,  0.7f, 12)
              .pages(3, 4).afterReturn(),
          tool(Role::Wiper,        11,  10,   {0, 0},       {-26, 235},    Group::WiperDirt,     Kind::Wipe,   "Trel_TowelRubSnd.mp3",          Loop::Looped, 2,  14,  0.7f, 13),
          tool(Role::Polisher,     12,  11,   {0, 0},       {0, 186},      Group::PolishDirt,    Kind::Wipe,   "Trel_TowelRubSnd.mp3",          Loop::Looped, 2,  15,  0.7f, 14)
              .frames("V1_UseTool121_%d.png", 1, 4, 0.1f),
          tool(Role::XrayScanner,  13,  12,   {0, 0},       {0, 0},        Group::TargetMarker,  Kind::Find,   "Trel_TeethBoneDetectSFX.mp3",   Loop::Once,   1,  16,  1.0f, 15),
          tool(Role::Injection,    1,   1,    {0, 0},       {86, -130},    Group::TargetMarker,  Kind::Find,   "Trel_InjectionSnd.mp3",         Loop::Once,   1,  17,  0.5f, 16).popupTool(),
          tool(Role::Scalpel,      2,   2,    {0, 0},       {-80, 111},    Group::TargetMarker,  Kind::Find,   "Trel_CutterSFX.mp3",            Loop::Once,   1,  18,  1.0f, 17).popupTool(),
          tool(Role::CottonPad,    3,   3,    {0, 0},       {-73, 62},     Group::CutDrop,       Kind::Wipe,   "Trel_TowelRubSnd.mp3",          Loop::Looped, 1,  19,  1.0f, 18)
              .popupTool().afterReturn(),
          tool(Role::HealingPad,   4,   4,    {0, 0},       {0, 0},        Group::Cut,           Kind::Wipe,   "Trel_TowelRubSnd.mp3",          Loop::Looped, 1,  kEnd, 0,   19)
              .popupTool().wipingBy(1),
      },

      .steps = {
          // step armed             no  hint                                                        marker
          {0,  Armed::Patient,    0,  tapArmed(),                                                 {}},
          {1,  Armed::Icon,       1,  dragVia(Group::Spikes, Rule::Visible, Group::SpikeTray),   {}},
          {2,  Armed::HandTool,   1,  dragTo(Group::SpikeTray),                                   {}},
          {3,  Armed::Icon,       2,  dragTo(Group::ToothStains, Rule::NotZero),                  {}},
          {4,  Armed::Icon,       3,  dragTo(Group::DecaySpots, Rule::NotZero),                   {}},
          {5,  Armed::Icon,       4,  dragTo(Group::BlackOverlays, Rule::NotZero),                {}},
          {6,  Armed::Icon,       5,  dragTo(Group::BrownOverlays, Rule::Full),                   {}},
          {7,  Armed::Icon,       6,  dragTo(Group::Dots, Rule::Full),                            {}},
          {8,  Armed::None,       0,  tapFirst(Group::Germs, Rule::Ready),                        {}},
          {9,  Armed::Icon,       7,  dragTo(Group::Injuries, Rule::NotZero),                     {}},
          {10, Armed::Icon,       8,  dragTo(Group::GumDust),                                     {}},
          {11, Armed::HandTool,   9,  tapArmed({19, 146}),                                        {}},
          {12, Armed::Icon,       9,  dragTo(Group::Cracks, Rule::Full),                          {}},
          {13, Armed::Icon,       10, dragTo(Group::WiperDirt, Rule::NotZero),                    {}},
          {14, Armed::Icon,       11, dragTo(Group::PolishDirt, Rule::NotZero),                   {}},
          {15, Armed::Icon,       12, dragTo(Group::TargetMarker),                                fw::Vec2{301, 300}},
          {16, Armed::PopupIcon,  1,  dragTo(Group::TargetMarker),                                fw::Vec2{408, 431}},
          {17, Armed::PopupIcon,  2,  dragTo(Group::TargetMarker),                                fw::Vec2{408, 431}},
          {18, Armed::PopupIcon,  3,  dragTo(Group::CutDrop, Rule::NotZero),                      fw::Vec2{408, 431}},
          {19, Armed::PopupIcon,  4,  dragTo(Group::Cut, Rule::NotZero),                          fw::Vec2{408, 431}},
      },

      .trayPages = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}},

      .spikeTrayIn = {615, 247},
      .pluckerHolding = "V1_UseTool1%d.png",
      .pluckerEmpty = "V1_UseTool1.png",
      .fillPoints = {{590, 612}, {191, 356}},
      .fillerFilled = "V1_UseTool52.png",
      .fillerRest = "V1_UseTool51.png",
      .pipeIn = {235, 178},
      .pipeSeconds = 1.07f,
      .treatedPatient = "V1_ZChar1.png",
      .nextButtonStart = {901110, 880},
      .xray = XrayData{
          .corner1 = {429, 291},
          .corner2 = {147, 55},
          .clipAt = {384, 512},
          .picture = "V1_Skelton.png",
          .pictureAt = {0, -95},
          .stencilOffset = {-640, -676},
          .settleAt = {-358, -399},
          .handTo = {282, 277},
      },
      .popup = PopupData{
          .injectAt = {315, 570},
          .injectFrames = {"V1_PUseTool1%d.png", 1, 5, 0.3f},
          .injectWait = 1.5f,
          .cutFrom = {461, 405},
          .cutTo = {497, 270},
          .soiledPad = "V1_PUseTool3.png",
      },
  };
  return d;
}
// clang-format on

}  // namespace

const PatientData& View1::tables() {
  static const PatientData data = makeTables();
  return data;
}

View1::View1() : PatientScene(tables()) {}

std::shared_ptr<fw::Scene> View1::createScene() {
  return sceneWithScreen<View1>("View1");
}
