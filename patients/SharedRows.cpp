/*
 * Builds the tables that several treatments have in common: rows of nodes to create and rows of
 * steps to run. Each function returns a fresh vector, and `join` strings such vectors together
 * into one build table. The order inside a vector matters, because the tray and the strokes later
 * find tools, targets and overlays by their position in a group. Nothing here keeps state, so the
 * functions can be called in any order.
 */
#include "patients/SharedRows.h"

#include <optional>
#include <utility>

namespace patient {

// clang-format off
std::vector<NodeRow> trayAndHandTools(int icons, const NodeRow& traySpikes, const char* wiper,
                                      bool xray) {
  // Four pages sharing the left, middle and right slots.
  const std::vector<fw::Vec2> slots = {{183, 33}, {380, 23}, {579, 28},
                                       {155, 32}, {353, 58}, {559, 32},
                                       {154, 55}, {355, 70}, {566, 58},
                                       {176, 30}, {358, 27}, {572, 47}};
  // Built at scale 0, so no icon shows until the tray scales its page up to 1.
  NodeRow iconRow{.member = Member::trayIcons, .picture = "V1_Tool%d.png", .scale = 0};
  for (int k = 1; k <= icons; ++k) {
    iconRow.numbers.push_back(k);
    // Icon k takes slot k - 1: icon 4 gets slots[3], {155, 32}, the left place of the second page.
    // The index is not checked, so `icons` must not exceed the 12 slots.
    iconRow.at.push_back(slots[static_cast<std::size_t>(k - 1)]);
  }
  std::vector<NodeRow> rows = {
      {.member = Member::trayPanel, .picture = "V1_Panel.png", .at = {{384, -27}}},
      {.member = Member::trayPlate, .picture = "V1_Plate.png", .at = {{386, 21}}},
      iconRow,
      {.member = Member::spikeTray, .picture = "V1_SpikeTray.png", .at = {{1500, 247}}},
      traySpikes,
  };
  // The hand tools 1 to 13, one a line, parked off the screen unless placed.
  struct Hand {
    const char* picture;
    fw::Vec2 at = kParkingPoint;
    std::optional<fw::Vec2> anchor = {};
  };
  // The order is the numbering: entry k gets index k and is looked up as tool k + 1, so an entry
  // put in the middle would shift every tool after it.
  const Hand hands[] = {
      {"V1_UseTool1.png"},
      {"V1_UseTool2.png"},
      {"V1_UseTool3.png"},
      {"V1_UseTool41.png"},
      {"V1_UseTool51.png"},
      {"V1_UseTool6.png", kParkingPoint, fw::Vec2{0.85f, 0.84f}},  // the laser turns about its lens
      {"V1_UseTool7.png"},
      {"V1_UseTool8.png"},
      {"V1_UseTool9.png", {-500, 178}},  // the suction pipe waits just off the left edge
      {"V1_UseTool10.png"},
      {wiper},
      {"V1_UseTool121_1.png"},
      {"V1_UseTool131.png"},
  };
  // The scanner stands last, so leaving it out changes no other tool's number.
  const int handCount = xray ? 13 : 12;
  for (int k = 0; k < handCount; ++k) {
    const Hand& h = hands[k];
    rows.push_back({.member = Member::handTools, .picture = h.picture, .at = {h.at}, .index = k, .anchor = h.anchor});
  }
  // parentIndex counts from 0: 1 is the second entry of `hands`, V1_UseTool2.png. In the same way
  // the beam below hangs on 5, the laser, and the tip on 9.
  rows.push_back({.member = Member::brushFoam, .picture = "V1_UseTool2B.png", .parent = Parent::HandTool,
                  .parentIndex = 1, .at = {{97, 378}}, .visible = false});
  rows.push_back({.member = Member::laserBeam, .picture = "V1_U6Laser.png", .parent = Parent::HandTool,
                  .parentIndex = 5, .at = {{329, 470}}, .visible = false, .z = -1});
  rows.push_back({.member = Member::sealerTip, .picture = "V1_UseTool10C.png", .parent = Parent::HandTool,
                  .parentIndex = 9, .at = {{-11, 35}}});
  return rows;
}
// clang-format on

std::vector<NodeRow> decaySpotRows(const std::vector<fw::Vec2>& spots) {
  std::vector<NodeRow> rows = {
      {.member = Member::decaySpots, .picture = "V1_TDirtU3.png", .parent = Parent::Mouth, .at = spots}};
  // All three overlays of a spot carry the spot's own index, so the k-th black, brown and cream
  // overlay belong to the same spot. The strokes rely on this when they pair target k with the
  // picture it reveals.
  for (int k = 0; k < static_cast<int>(spots.size()); ++k) {
    const fw::Vec2 at = spots[static_cast<std::size_t>(k)];
    for (const auto& [member, picture] : {std::pair{Member::blackOverlays, "V1_TDirtUBlack.png"},
                                          std::pair{Member::brownOverlays, "V1_TDirtUBrown.png"},
                                          std::pair{Member::creamOverlays, "V1_TDirtUCream.png"}}) {
      rows.push_back({.member = member, .picture = picture, .parent = Parent::Mouth, .at = {at},
                      .index = k, .opacity = 0});
    }
  }
  return rows;
}

std::vector<NodeRow> laterTargetRows(const LaterTargets& at) {
  std::vector<NodeRow> rows = {
      {.member = Member::dots, .picture = "V1_Dot%d.png", .numbers = {1, 2}, .parent = Parent::Mouth,
       .at = at.dots},
      {.member = Member::injuries, .picture = "V1_Injury%d.png", .numbers = {1, 2},
       .parent = Parent::Mouth, .at = at.injuries},
      {.member = Member::cracks, .picture = "V1_Crack.png", .parent = Parent::Mouth, .at = at.cracks},
      {.member = Member::wiperDirt, .picture = "V1_T10Dirt.png", .parent = Parent::Mouth,
       .at = at.wiperDirt},
  };
  // One row per dirt, because flipY holds for a whole row and only the second dirt (k == 1) may be
  // turned over.
  for (int k = 0; k < static_cast<int>(at.polishDirt.size()); ++k) {
    rows.push_back({.member = Member::polishDirt, .picture = "V1_T11Dirt.png",
                    .parent = Parent::Mouth, .at = {at.polishDirt[static_cast<std::size_t>(k)]},
                    .index = k, .flipY = k == 1 && at.flipSecondPolish});
  }
  return rows;
}

// Compares step numbers, not places in the table: with an own step of 5, rows of step 3 and 5 stay
// and one of step 6 goes. If no tool has the role, `own` stays -1 and no step from 0 up is kept.
std::vector<StepRow> stepsThrough(const PatientData& from, Role last) {
  int own = -1;
  for (const ToolRow& t : from.tools) {
    if (t.role == last) own = t.own;
  }
  std::vector<StepRow> steps;
  for (const StepRow& r : from.steps) {
    if (r.step <= own) steps.push_back(r);
  }
  return steps;
}

// The elements of an initializer_list are const, so the rows are copied, not moved.
std::vector<NodeRow> join(std::initializer_list<std::vector<NodeRow>> parts) {
  std::vector<NodeRow> all;
  for (const std::vector<NodeRow>& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace patient
