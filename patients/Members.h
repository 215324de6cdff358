#pragma once

#include <string>
#include <vector>

namespace fw {
class ClippingNode;
class Node;
class DrawNode;
class Layer;
class ParticleSystem;
class Sprite;
}  // namespace fw

// The patient scene's members, each listed once with its type. The lists declare the members
// (PatientScene), give the build rows and tool rows their names for them (patient::Member), name
// the nodes after them, and give the driver the state by name (PatientScene::memberValue).
//
// X(type, name): `Sprites` is a member array, one node per element.

// The nodes: built from rows, found by name.
#define PATIENT_NODES(X)                               \
  X(fw::Sprite*, background)                           \
  X(fw::Layer*, overviewLayer)                         \
  X(fw::Sprite*, overviewChair)                        \
  X(fw::Sprite*, overviewPatient)                      \
  X(fw::Layer*, mouthLayer)                            \
  X(fw::Sprite*, chair)                                \
  X(fw::Sprite*, body)                                 \
  X(fw::Sprite*, face)                                 \
  X(fw::Sprite*, mouth)                                \
  X(fw::Sprite*, nose)                                 \
  /* only the patients drawn from a stack of mouth pictures have the next three */ \
  X(fw::Sprite*, closeupPatient)                       \
  X(fw::Sprite*, mouthBack)                            \
  X(fw::Sprite*, mouthFront)                           \
  X(Sprites, lowerTeeth)                               \
  X(Sprites, upperTeeth)                               \
  X(fw::Sprite*, teethShape)                           \
  X(fw::Sprite*, tongue)                               \
  X(fw::Sprite*, trayPanel)                            \
  X(fw::Sprite*, trayPlate)                            \
  X(Sprites, trayIcons)                                \
  X(Sprites, spikes)                                   \
  X(fw::Sprite*, spikeTray)                            \
  X(Sprites, traySpikes)                               \
  X(Sprites, handTools)                                \
  X(Sprites, toothStains)                              \
  X(fw::Sprite*, brushFoam)                            \
  X(Sprites, decaySpots)                               \
  X(Sprites, blackOverlays)                            \
  X(Sprites, brownOverlays)                            \
  X(Sprites, dots)                                     \
  X(Sprites, creamOverlays)                            \
  X(fw::Sprite*, laserBeam)                            \
  X(Sprites, germs)                                    \
  X(Sprites, injuries)                                 \
  X(fw::Sprite*, gumDust)                              \
  X(Sprites, cracks)                                   \
  X(fw::Sprite*, sealerTip)                            \
  X(fw::Sprite*, water)                                \
  X(Sprites, wiperDirt)                                \
  X(Sprites, polishDirt)                               \
  X(fw::ParticleSystem*, sprayParticle)                \
  X(fw::ClippingNode*, xrayClip)                       \
  X(fw::DrawNode*, xrayStencil)                        \
  X(fw::Sprite*, skeleton)                             \
  X(fw::Sprite*, dimBackground)                        \
  X(fw::Layer*, popupLayer)                            \
  X(fw::Sprite*, popupFrame)                           \
  X(fw::Sprite*, popupShape)                           \
  X(fw::Sprite*, cut)                                  \
  X(fw::Sprite*, cutDrop)                              \
  X(Sprites, popupIcons)                               \
  X(Sprites, popupHandTools)                           \
  X(fw::Sprite*, hitProbe)                             \
  X(fw::Sprite*, targetMarker)                         \
  X(fw::Sprite*, redDot)                               \
  X(fw::Sprite*, settingsButton)                       \
  X(fw::Sprite*, homeButton)                           \
  X(fw::Sprite*, replayButton)                         \
  X(fw::Sprite*, soundButton)                          \
  X(fw::Sprite*, nextButton)

// The state the treatment keeps, shown to the driver as "$name", listed by the part of the
// scene that keeps it: the step cycle (PatientScene), the tray and the hand tool (ToolTray),
// the strokes (Strokes) and the HUD (Hud).
#define PATIENT_CYCLE_STATE(X) \
  X(int, step)                 \
  X(bool, toolBusy)
#define PATIENT_TRAY_STATE(X) X(std::vector<bool>, toolInHand)
#define PATIENT_STROKE_STATE(X) \
  X(int, progressCount)         \
  X(int, holdingSpike)          \
  X(int, heldSpikeNo)           \
  X(int, loopPlaying)           \
  X(unsigned int, loopSoundId)
#define PATIENT_HUD_STATE(X) \
  X(bool, hudLock)           \
  X(int, hudOffsetY)         \
  X(int, nextOffsetY)
#define PATIENT_STATE(X)  \
  PATIENT_CYCLE_STATE(X)  \
  PATIENT_TRAY_STATE(X)   \
  PATIENT_STROKE_STATE(X) \
  PATIENT_HUD_STATE(X)

namespace patient {

// A node member by name, for the rows; `none` names nothing.
enum class Member {
  none,
#define PATIENT_MEMBER_ENUM(type, name) name,
  PATIENT_NODES(PATIENT_MEMBER_ENUM)
#undef PATIENT_MEMBER_ENUM
};

// The member's name, also the name of its node ("name[i]" for an element of an array).
const char* memberName(Member m);

using Sprites = std::vector<fw::Sprite*>;

// The scene's nodes, one member each. They point into the scene graph, which owns the nodes,
// and stay valid for the life of the scene; only building the scene puts nodes in.
struct Nodes {
#define PATIENT_DECLARE_NODE(type, name) type name{};
  PATIENT_NODES(PATIENT_DECLARE_NODE)
#undef PATIENT_DECLARE_NODE

  // The nodes of a member: all elements of an array, the node of a single member, none.
  std::vector<fw::Node*> of(Member m) const;
  // Puts the node into the member (element `index` of an array); false when the member cannot
  // hold a node of its kind.
  bool put(Member m, fw::Node* node, int index);
};

// Puts the node into the member (element `index` of an array) and names it after the member,
// with "[index]" when `indexed`; a node the member cannot hold is reported in `scene`'s name.
void bindNode(Nodes& nodes, Member m, fw::Node* node, const char* scene, int index = 0,
              bool indexed = false);

// The value of a state member as the driver shows it.
std::string shown(int v);
std::string shown(unsigned int v);
std::string shown(bool v);
std::string shown(const std::vector<bool>& v);
// A state member set from the driver's text; false (and nothing changes) when it does not read.
bool readInto(int& v, const std::string& text);
bool readInto(unsigned int& v, const std::string& text);
bool readInto(bool& v, const std::string& text);
bool readInto(std::vector<bool>& v, const std::string& text);

// What a part of the scene answers for its own state members; X-list `list` names them.
#define PATIENT_STATE_VALUE(type, member) \
  if (name == #member) return ::patient::shown(member);
#define PATIENT_STATE_SET(type, member) \
  if (name == #member) return ::patient::readInto(member, text);

}  // namespace patient
