#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "helpers/ScreenHelpers.h"
#include "patients/Members.h"

// The tables a patient scene is made of. The machinery (PatientScene) reads them; each patient
// scene supplies its own as plain constants.
namespace patient {

// `next` of a tool whose goal ends the treatment.
inline constexpr int kEnd = -1;

// ---------------------------------------------------------------------------------------------
// Building the scene: one row per member (or per element of an array member), in creation
// order, which is also the drawing order among siblings of equal z.

enum class Parent { Scene, Overview, Mouth, Popup, SpikeTray, HandTool, Clip };

enum class Make {
  Sprite,      // through SH.GetSprite
  FromFile,    // straight from the picture file
  Layer,       // a plain child layer at the origin
  Particle,    // a particle system from a ".plist"
  XrayWindow,  // the stencil, the clipping node and the picture it shows
  Hud,         // setsetting
};

struct NodeRow {
  Make make = Make::Sprite;
  Member member = Member::none;
  // A picture file; "%d" in it is filled with each of `numbers` in turn.
  const char* picture = "";
  std::vector<int> numbers = {};
  Parent parent = Parent::Scene;
  int parentIndex = 0;  // for Parent::HandTool: index into handTools
  // One position per node; a single entry serves every node of the row.
  std::vector<fw::Vec2> at = {};
  // Builds only this element of an array member (so elements of two arrays can interleave).
  int index = -1;
  float scale = 1;
  int opacity = 255;
  bool visible = true;
  int z = 0;
  bool flipY = false;
  std::optional<fw::Vec2> anchor = {};
  bool wobble = false;           // germs: rock to and fro forever
  bool atVisibleCentre = false;  // the background
};

// ---------------------------------------------------------------------------------------------
// The tools.

enum class Role {
  Plucker,
  Toothbrush,
  PasteTube,
  Drill,
  Filler,
  Laser,
  Germs,
  Swab,
  Spray,
  SuctionPipe,
  CrackSealer,
  Wiper,
  Polisher,
  XrayScanner,
  Injection,
  Scalpel,
  CottonPad,
  HealingPad,
};

enum class Kind {
  PickDrop,  // the plucker
  Wipe,      // the wipe rule: opacity worn down move by move
  Zap,       // one pass over a full target uses it up
  Place,     // one touch starts an animation that finishes the target
  Find,      // the first touch of the target finishes the tool
  Tap,       // handled on touch-down, no stroke
};

enum class Loop { Once, Looped };

// What a Find tool's find sets going.
enum class Found {
  Next,        // the next step, straight away
  XrayWindow,  // the window settles on the bone and the wound popup opens
  Sequence,    // the row's find sequence, then the way back to the icon and the next step
};

struct Frames {
  const char* picture = nullptr;  // "%d" is the frame number
  int first = 1;
  int last = 0;
  float delay = 0;
};

// One step of a find sequence. The hand tool's moves and waits take their time one after the
// other; the steps between them happen at once, together.
enum class Act {
  HandTo,   // the hand tool moves to `at` in `seconds`
  Wait,     // `seconds` pass
  Sound,    // the tool's sound
  Animate,  // the hand tool shows `frames` once
  Burst,    // a sparkle where `node` is
  FadeIn,   // `node` fades in over `seconds`, `delay` after the step
  FadeOut,  // `node` fades out over `seconds`
  PopIn,    // `node` grows to full size over `seconds`
};

struct FindStep {
  Act act = Act::Wait;
  Member node = Member::none;
  fw::Vec2 at = {};
  float seconds = 0;
  float delay = 0;
  Frames frames = {};
};

inline FindStep handTo(fw::Vec2 at, float seconds) {
  return {.act = Act::HandTo, .at = at, .seconds = seconds};
}
inline FindStep waitFor(float seconds) {
  return {.act = Act::Wait, .seconds = seconds};
}
inline FindStep toolSound() {
  return {.act = Act::Sound};
}
inline FindStep animated(Frames f) {
  return {.act = Act::Animate, .frames = f};
}
inline FindStep burstAt(Member m) {
  return {.act = Act::Burst, .node = m};
}
inline FindStep fadeIn(Member m, float seconds, float delay = 0) {
  return {.act = Act::FadeIn, .node = m, .seconds = seconds, .delay = delay};
}
inline FindStep fadeOut(Member m, float seconds) {
  return {.act = Act::FadeOut, .node = m, .seconds = seconds};
}
inline FindStep popIn(Member m, float seconds) {
  return {.act = Act::PopIn, .node = m, .seconds = seconds};
}

// How a Zap tool uses up a target.
struct ZapStyle {
  int mark = kMarkedUsed;    // the target's opacity while it fades
  float fade = 0.6f;   // seconds
  bool soundFirst = false;  // the tool's sound before the sparkle, not after
  Member flash = Member::none;  // shown for 0.3 s at every target
};

// A tool (by role) whose hand tool glides in when this one is back in the tray.
struct Entrance {
  Role tool = Role::Plucker;
  fw::Vec2 to = {};
};

struct ToolRow {
  Role role = Role::Plucker;
  int tool = 0;  // hand tool number (handTools[tool-1], popupHandTools for popup tools); 0: none
  int icon = 0;  // tray icon number (popup icon for popup tools); 0: none
  fw::Vec2 hand = {};   // hand offset from the finger
  fw::Vec2 probe = {};  // probe offset from the finger
  Member targets = Member::none;  // what it works on
  Kind kind = Kind::Tap;
  const char* sound = "";
  Loop loop = Loop::Once;
  int goal = 1;
  int next = kEnd;  // step written when the goal is reached (kEnd: the treatment ends)
  float delay = 0;
  int own = 0;  // step re-armed when the tool is let go early

  bool popup = false;
  int wipeBy = 2;                   // opacity taken off per move
  Frames pickFrames = {};           // started on the hand tool at the pick, never stopped
  const char* inUseIcon = nullptr;  // the icon stays, showing this picture, while in hand
  const char* dropSound = nullptr;  // plucker: a sound of its own for the drop
  int pageOut = 0;                  // tray page that leaves when the goal is reached
  int pageIn = 0;                   // tray page that comes in
  float pageDelay = 0.3f;
  // The next step is armed (and the pages turned) when the return to the tray has ended.
  bool armAfterReturn = false;

  // --- what follows the finger ---
  Member follower = Member::none;  // moves with the tool at this offset; parked when let go
  fw::Vec2 followerOffset = {};
  float probeScale = 0;  // the tip is scaled to this while the tool moves (0: left alone)

  // --- PickDrop: the hand tool's picture holding target n ("%d") and holding none ---
  const char* holdingPicture = nullptr;
  const char* emptyPicture = nullptr;
  // What the targets are dropped into, which slides in to `dishIn` when the treatment opens
  // and back out once the goal is reached, and the array showing target n once it lies there.
  Member dropInto = Member::none;
  Member dropShows = Member::none;
  fw::Vec2 dishIn = {};

  // --- Place: where it goes for each target, its picture when it has placed and at rest ---
  std::vector<fw::Vec2> placeAt = {};
  const char* placedPicture = nullptr;
  const char* restPicture = nullptr;
  // The goal is reached when every other target has gone, however many touches it took;
  // touches are not counted then.
  bool untilAllGone = false;

  // --- let go ---
  // Let go while holding something: left lying where it is, this step armed, taken up again
  // from where it lies. 0: never left lying.
  int lyingStep = 0;

  // --- Wipe ---
  Member showsWhileWiping = Member::none;  // shown from the first rub, hidden when let go
  // Per target, the element of this array lying on it. Wipe: raised as the target wears off,
  // full when it has gone. Place: shown for a moment as the spot is filled.
  Member reveals = Member::none;
  bool leavesTrace = false;        // a worn target keeps its last faint opacity
  const char* wornPicture = nullptr;  // the hand tool's picture once a target has gone

  // --- Zap ---
  ZapStyle zapStyle = {};

  // --- Tap ---
  // The hand tool itself waits to be tapped and works alone on `targets` for `tapSeconds`,
  // shrinking them away, a sparkle at `tapSparkle` at the end; otherwise each target is tapped
  // in turn.
  bool tappedItself = false;
  Member tapSparkle = Member::none;
  float tapSeconds = 0;

  // --- Find ---
  Found found = Found::Next;
  std::vector<FindStep> sequence = {};  // Found::Sequence

  // --- the goal reached ---
  Member wakes = Member::none;  // these are made ready to be touched
  std::optional<Entrance> entrance = {};  // after the return (armAfterReturn rows)
  int popupOut = 0;  // wound popup icon pages (PopupData::pages) leaving and coming in
  int popupIn = 0;

  ToolRow& popupTool() {
    popup = true;
    return *this;
  }
  ToolRow& wipingBy(int n) {
    wipeBy = n;
    return *this;
  }
  ToolRow& frames(const char* pic, int a, int b, float d) {
    pickFrames = {pic, a, b, d};
    return *this;
  }
  ToolRow& iconInUse(const char* pic) {
    inUseIcon = pic;
    return *this;
  }
  ToolRow& dropping(const char* snd) {
    dropSound = snd;
    return *this;
  }
  ToolRow& pages(int out, int in, float d = 0.3f) {
    pageOut = out;
    pageIn = in;
    pageDelay = d;
    return *this;
  }
  ToolRow& afterReturn() {
    armAfterReturn = true;
    return *this;
  }
  ToolRow& following(Member m, fw::Vec2 offset) {
    follower = m;
    followerOffset = offset;
    return *this;
  }
  ToolRow& tipScaledTo(float s) {
    probeScale = s;
    return *this;
  }
  ToolRow& leftLying(int s) {
    lyingStep = s;
    return *this;
  }
  ToolRow& showing(Member m) {
    showsWhileWiping = m;
    return *this;
  }
  ToolRow& revealing(Member m) {
    reveals = m;
    return *this;
  }
  ToolRow& tracing(const char* worn) {
    leavesTrace = true;
    wornPicture = worn;
    return *this;
  }
  ToolRow& zapping(ZapStyle z) {
    zapStyle = z;
    return *this;
  }
  ToolRow& tappedAlone(Member sparkleAt, float seconds) {
    tappedItself = true;
    tapSparkle = sparkleAt;
    tapSeconds = seconds;
    return *this;
  }
  ToolRow& holding(const char* pictures, const char* empty) {
    holdingPicture = pictures;
    emptyPicture = empty;
    return *this;
  }
  ToolRow& placing(std::vector<fw::Vec2> at, const char* placed, const char* rest) {
    placeAt = std::move(at);
    placedPicture = placed;
    restPicture = rest;
    return *this;
  }
  ToolRow& finding(Found f) {
    found = f;
    return *this;
  }
  ToolRow& untilEveryTargetGone() {
    untilAllGone = true;
    return *this;
  }
  ToolRow& findingThen(std::vector<FindStep> steps) {
    found = Found::Sequence;
    sequence = std::move(steps);
    return *this;
  }
  ToolRow& droppingInto(Member dish, Member shows, fw::Vec2 in) {
    dropInto = dish;
    dropShows = shows;
    dishIn = in;
    return *this;
  }
  ToolRow& waking(Member m) {
    wakes = m;
    return *this;
  }
  ToolRow& bringing(Role r, fw::Vec2 to) {
    entrance = Entrance{r, to};
    return *this;
  }
  ToolRow& popupPages(int out, int in) {
    popupOut = out;
    popupIn = in;
    return *this;
  }
};

// One row of a tool table, in the columns of the table.
inline ToolRow tool(Role role, int number, int icon, fw::Vec2 hand, fw::Vec2 probe, Member targets,
                    Kind kind, const char* sound, Loop loop, int goal, int next, float delay,
                    int own) {
  ToolRow r;
  r.role = role;
  r.tool = number;
  r.icon = icon;
  r.hand = hand;
  r.probe = probe;
  r.targets = targets;
  r.kind = kind;
  r.sound = sound;
  r.loop = loop;
  r.goal = goal;
  r.next = next;
  r.delay = delay;
  r.own = own;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Arming: what AllTouchSet marks ready in each step and where the hint points.

enum class Armed { None, Patient, Icon, HandTool, PopupIcon };

// Which node of a group the hint goes to: the first one that...
enum class Rule { Any, NotZero, Full, Ready, Visible };

enum class HintKind { None, TapArmed, TapFirst, DragTo, DragVia };

struct Hint {
  HintKind kind = HintKind::None;
  Member group = Member::none;  // TapFirst / DragTo: the goal; DragVia: the middle point
  Rule rule = Rule::Any;
  Member to = Member::none;  // DragVia: the end
  fw::Vec2 offset = {};    // TapArmed: added to the armed node's position
};

inline Hint tapArmed(fw::Vec2 offset = {}) {
  return {HintKind::TapArmed, Member::none, Rule::Any, Member::none, offset};
}
inline Hint tapFirst(Member g, Rule r) {
  return {HintKind::TapFirst, g, r, Member::none, {}};
}
inline Hint dragTo(Member g, Rule r = Rule::Any) {
  return {HintKind::DragTo, g, r, Member::none, {}};
}
inline Hint dragVia(Member via, Rule r, Member to) {
  return {HintKind::DragVia, via, r, to, {}};
}

struct StepRow {
  int step = 0;
  Armed armed = Armed::None;
  int number = 0;  // icon, hand tool or popup icon number
  Hint hint = {};
  std::optional<fw::Vec2> marker = {};  // targetMarker is placed here before arming
};

// ---------------------------------------------------------------------------------------------
// Constants of single tools and sequences.

struct XrayData {
  fw::Vec2 corner1 = {}, corner2 = {};  // the stencil's rectangle
  fw::Vec2 clipAt = {};
  const char* picture = "";
  fw::Vec2 pictureAt = {};
  fw::Vec2 settleAt = {};       // where the window glides on the find
  fw::Vec2 handTo = {};
};

struct PopupData {
  std::vector<std::vector<int>> pages = {};  // popup icon numbers per page
};

struct PatientData {
  const char* sceneName = "";
  std::vector<NodeRow> build = {};
  std::vector<ToolRow> tools = {};
  std::vector<StepRow> steps = {};
  std::vector<std::vector<int>> trayPages = {};  // tray icon numbers per page

  int openingStep = 1;  // written by the first tap
  const char* treatedPatient = "";
  fw::Vec2 nextButtonStart = {};  // y is raised by hudOffsetY
  std::optional<XrayData> xray = {};
  std::optional<PopupData> popup = {};
};

}  // namespace patient
