#pragma once

#include <initializer_list>
#include <vector>

#include "patients/PatientTables.h"

namespace patient {

// The laser marks a dot ready while it fades, sounds before the sparkle and flashes its beam.
inline constexpr ZapStyle kLaserZap{kMarkedReady, 0.7f, true, Member::laserBeam};

// The tray and the hand tools the first three patients share: the panel and plate, `icons`
// tray icons "V1_Tool%d.png" on the pages' left, middle and right slots, the spike dish with
// `traySpikes` in it, the hand tools 1 to 12 (the wiper's picture is `wiper`), the X-ray
// scanner's as tool 13 when `xray`, then the brush foam, laser beam and sealer tip inside them.
std::vector<NodeRow> trayAndHandTools(int icons, const NodeRow& traySpikes, const char* wiper,
                                      bool xray);

// The decay spots at `spots`, then for each spot in turn its black, brown and cream overlays
// lying exactly on it, see-through until the tools fade them in.
std::vector<NodeRow> decaySpotRows(const std::vector<fw::Vec2>& spots);

// Where the later tools' targets lie: the laser's dots, the swab's injuries, the sealer's
// cracks, the wiper's and the polisher's dirt (two of each).
struct LaterTargets {
  std::vector<fw::Vec2> dots, injuries, cracks, wiperDirt, polishDirt;
  bool flipSecondPolish = false;  // the second polish dirt upside down
};

// Their rows in the mouth, in that order.
std::vector<NodeRow> laterTargetRows(const LaterTargets& at);

// The steps of `from` up to the one that arms the tool `last` (its own step), in order.
std::vector<StepRow> stepsThrough(const PatientData& from, Role last);

// One build table from its parts, in order.
std::vector<NodeRow> join(std::initializer_list<std::vector<NodeRow>> parts);

}  // namespace patient
