#pragma once

#include <vector>

namespace fw {
class ClippingNode;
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

// The state the treatment keeps, shown to the driver as "$name".
#define PATIENT_STATE(X)          \
  X(int, step)                    \
  X(bool, toolBusy)               \
  X(std::vector<bool>, toolInHand) \
  X(int, progressCount)           \
  X(int, holdingSpike)            \
  X(int, heldSpikeNo)             \
  X(int, loopPlaying)             \
  X(unsigned int, loopSoundId)    \
  X(bool, hudLock)                \
  X(int, hudOffsetY)              \
  X(int, nextOffsetY)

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

}  // namespace patient
