/*
 * Keeps track of which tool is in hand and moves tools, icons and dishes between their resting
 * places and the scene. The constructor numbers the tools that can be held; `keepHomes` then
 * records pictures and positions, and must run after the nodes are built but before anything
 * moves. A tool goes out through `pick` or `retake`, which set its flag, and `letGo` clears that
 * flag separately from the way back to the icon. Per-tool lists follow the order of the tool
 * table.
 */
#include "patients/ToolTray.h"

#include "app/Globals.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "helpers/ScreenHelpers.h"
#include "helpers/SpriteHelper.h"
#include "patients/SceneParts.h"

namespace patient {

namespace {

constexpr float kReturnSeconds = 0.5f;

}  // namespace

ToolTray::ToolTray(const PatientData& data, const Nodes& nodes, Treatment& scene)
    : data_(data), nodes_(nodes), scene_(scene) {
  int flags = 0;
  // Tap tools take no number: kinds Wipe, Tap, Zap give flags 0, -1, 1, and toolInHand gets two
  // entries.
  for (const ToolRow& t : data_.tools) flags_.push_back(t.kind == Kind::Tap ? -1 : flags++);
  toolInHand.assign(static_cast<std::size_t>(flags), false);
  framesStarted_.assign(data_.tools.size(), false);
}

// Meant to run once: it appends, and the lists are read by row or icon number. A missing icon,
// hand tool or dish therefore still adds an entry, so that later ones keep their place.
void ToolTray::keepHomes() {
  for (fw::Sprite* icon : nodes_.trayIcons)
    iconPictures_.push_back(icon ? icon->pictureName() : "");
  for (const ToolRow& t : data_.tools) {
    fw::Sprite* hand = handOf(t);
    homes_.push_back(hand ? hand->getPosition() : kParkingPoint);
    const std::vector<fw::Node*> dish = nodes_.of(t.dropInto);
    dishHomes_.push_back(dish.empty() || !dish.front() ? fw::Vec2{} : dish.front()->getPosition());
  }
}

const ToolRow* ToolTray::row(Role role) const {
  for (const ToolRow& t : data_.tools) {
    if (t.role == role) return &t;
  }
  return nullptr;
}

// Works by address, so `t` must be the element in `data_.tools` itself; a copy of a row would give
// a meaningless index.
std::size_t ToolTray::index(const ToolRow& t) const {
  return static_cast<std::size_t>(&t - data_.tools.data());
}

int ToolTray::flagOf(const ToolRow& t) const {
  return flags_[index(t)];
}

// Tool numbers start at 1. A 0 becomes index -1, for which `at` returns null, so callers must
// expect a tool without a hand picture.
fw::Sprite* ToolTray::handOf(const ToolRow& t) const {
  return at(t.popup ? nodes_.popupHandTools : nodes_.handTools, t.tool - 1);
}

fw::Sprite* ToolTray::iconOf(const ToolRow& t) const {
  return at(t.popup ? nodes_.popupIcons : nodes_.trayIcons, t.icon - 1);
}

const ToolRow* ToolTray::inHand() const {
  for (const ToolRow& t : data_.tools) {
    const int f = flagOf(t);
    if (f >= 0 && toolInHand[static_cast<std::size_t>(f)]) return &t;
  }
  return nullptr;
}

// Not for Tap tools: their flag of -1 would turn into a huge index.
void ToolTray::letGo(const ToolRow& t) {
  toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
}

fw::Vec2 ToolTray::home(const ToolRow& t) const {
  return homes_[index(t)];
}

fw::Vec2 ToolTray::dishHome(const ToolRow& t) const {
  return dishHomes_[index(t)];
}

// The row must have an icon and a flag; a missing hand tool is allowed.
void ToolTray::pick(const ToolRow& t, fw::Vec2 p) {
  fw::Sprite* icon = iconOf(t);
  fw::Sprite* hand = handOf(t);
  playOnce(kToolTap);
  SH.ClearIndication(&scene_.layer());
  icon->setOpacity(kMarkedUsed);
  // An icon with an in-use picture stays on the tray, any other is hidden. `backToIcon` makes the
  // same choice to undo it.
  if (t.inUseIcon) {
    icon->setPicture(t.inUseIcon);
  } else {
    icon->setVisible(false);
  }
  if (hand) {
    hand->setPosition(p + t.hand);
    const std::size_t r = index(t);
    // Started once: it runs on for good, the tool is only parked between uses.
    if (t.pickFrames.picture && !framesStarted_[r]) {
      framesStarted_[r] = true;
      std::vector<std::string> pictures;
      // Both ends are included: first 1 and last 3 give three pictures.
      for (int i = t.pickFrames.first; i <= t.pickFrames.last; ++i) {
        pictures.push_back(formatted(t.pickFrames.picture, i));
      }
      hand->runAction(fw::animate(std::move(pictures), t.pickFrames.delay, -1));
    }
  }
  toolInHand[static_cast<std::size_t>(flagOf(t))] = true;
}

// Leaves the icon alone, since the tool comes from where it lies and not from the tray. Needs a
// hand tool.
void ToolTray::retake(const ToolRow& t, fw::Vec2 p) {
  fw::Sprite* hand = handOf(t);
  playOnce(kToolTap);
  SH.ClearIndication(&scene_.layer());
  hand->setOpacity(kMarkedUsed);
  hand->setPosition(p);
  toolInHand[static_cast<std::size_t>(flagOf(t))] = true;
}

// Only builds the action, so `place` can set it at the end of a longer sequence while `returnTool`
// runs it by itself. The icon's position is read now, not when the action runs.
fw::ActionPtr ToolTray::backToIcon(const ToolRow& t, std::function<void()> after) {
  fw::Sprite* icon = iconOf(t);
  const ToolRow* row = &t;
  return fw::sequence(fw::moveTo(kReturnSeconds, icon->getPosition()), fw::place(kParkingPoint),
                      fw::callFunc([this, row, icon, after = std::move(after)] {
                        if (row->inUseIcon) {
                          icon->setPicture(iconPictures_[static_cast<std::size_t>(row->icon - 1)]);
                        } else {
                          icon->setVisible(true);
                        }
                        if (after) after();
                      }));
}

void ToolTray::returnTool(const ToolRow& t, std::function<void()> after) {
  fw::Sprite* hand = handOf(t);
  // In this case `after` is dropped without being called, so nothing essential may depend on it
  // for such a tool.
  if (!hand || !iconOf(t)) return;
  hand->runAction(backToIcon(t, std::move(after)));
}

void ToolTray::openFirstPage() {
  if (data_.trayPages.empty()) return;
  for (int n : data_.trayPages.front()) {
    if (fw::Sprite* icon = at(nodes_.trayIcons, n - 1))
      icon->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
  }
}

// Each dish moves from its built place to `dishIn`; `dishHome` still holds the built place for the
// way out.
void ToolTray::bringDishes() {
  for (const ToolRow& t : data_.tools) {
    for (fw::Node* dish : nodes_.of(t.dropInto)) {
      dish->runAction(fw::easeBackOut(fw::moveTo(0.7, t.dishIn)));
    }
  }
}

void ToolTray::showPage(int page, float delay, bool in) {
  // Pages count from 1; a number outside the table is ignored.
  if (page < 1 || page > static_cast<int>(data_.trayPages.size())) return;
  for (int n : data_.trayPages[static_cast<std::size_t>(page - 1)]) {
    if (fw::Sprite* icon = at(nodes_.trayIcons, n - 1)) {
      icon->runAction(
          fw::sequence(fw::delayTime(delay), fw::easeBackIn(fw::scaleTo(0.5, in ? 1.0f : 0.0f))));
    }
  }
}

// A page number of 0 means no page. Both calls use the same delay, so the old icons shrink while
// the new ones grow.
void ToolTray::turnPages(const ToolRow& t) {
  if (t.pageOut) showPage(t.pageOut, t.pageDelay, false);
  if (t.pageIn) showPage(t.pageIn, t.pageDelay, true);
}

std::optional<std::string> ToolTray::memberValue(const std::string& name) const {
  PATIENT_TRAY_STATE(PATIENT_STATE_VALUE)
  return std::nullopt;
}

bool ToolTray::setMemberValue(const std::string& name, const std::string& text) {
  PATIENT_TRAY_STATE(PATIENT_STATE_SET)
  return false;
}

}  // namespace patient
