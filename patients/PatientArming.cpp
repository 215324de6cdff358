/*
 * Prepares the scene for the current step, working from that step's row in the patient's data. The
 * row says which node becomes ready, where the marker goes and which hint is shown. armAfter()
 * sets a timer that calls AllTouchSet(), which applies the row and lets the tools be used again by
 * clearing toolBusy. The helpers above them only look up rows and nodes, apart from showHint(),
 * which adds the hand pointer.
 */
#include "app/Globals.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"
#include "patients/PatientScene.h"
#include "patients/SceneParts.h"

// Arming each step: the node it marks ready and the hint pointing at what to do.

using namespace patient;

namespace {

// The rules look at the state at the moment of the call, so Ready matches a node at exactly 254
// and NotZero still matches one at 1.
bool meets(const fw::Node* n, Rule r) {
  switch (r) {
    case Rule::Any:
      return true;
    case Rule::NotZero:
      return n->getOpacity() != 0;
    case Rule::Full:
      return n->getOpacity() == 255;
    case Rule::Ready:
      return n->getOpacity() == kMarkedReady;
    case Rule::Visible:
      return n->isVisible();
  }
  return false;
}

// Null elements are skipped, since a member array can have gaps.
fw::Node* firstOf(const std::vector<fw::Node*>& nodes, Rule r) {
  for (fw::Node* n : nodes) {
    if (n && meets(n, r)) return n;
  }
  return nullptr;
}

// If two rows carry the same step number, the first one is used; null means the step has no row.
const StepRow* stepRow(const PatientData& data, int s) {
  for (const StepRow& r : data.steps) {
    if (r.step == s) return &r;
  }
  return nullptr;
}

fw::Node* armedBy(const Nodes& v, const StepRow& row) {
  switch (row.armed) {
    case Armed::None:
      return nullptr;
    case Armed::Patient:
      return v.overviewPatient;
    case Armed::Icon:
      // Row numbers count from 1 and the arrays from 0, so number 3 means element 2.
      return at(v.trayIcons, row.number - 1);
    case Armed::HandTool:
      return at(v.handTools, row.number - 1);
    case Armed::PopupIcon:
      return at(v.popupIcons, row.number - 1);
  }
  return nullptr;
}

// A hint that lacks one of its nodes is left out without a report. Positions are handed on as they
// are, so they are taken as coordinates in `layer`.
void showHint(fw::Layer& layer, const Nodes& v, const Hint& h, fw::Node* armed) {
  switch (h.kind) {
    case HintKind::None:
      return;
    case HintKind::TapArmed:
      if (armed) SH.SetScaleIndication(&layer, armed->getPosition() + h.offset, 0);
      return;
    case HintKind::TapFirst:
      if (fw::Node* n = firstOf(v.of(h.group), h.rule)) {
        SH.SetScaleIndication(&layer, n->getPosition(), 0);
      }
      return;
    case HintKind::DragTo:
      if (fw::Node* n = firstOf(v.of(h.group), h.rule); n && armed) {
        SH.setMoveIndication(&layer, armed->getPosition(), n->getPosition(), 0);
      }
      return;
    case HintKind::DragVia: {
      fw::Node* via = firstOf(v.of(h.group), h.rule);
      // Only the stop on the way is filtered by the row's rule; the end point is simply the first
      // node the member has.
      fw::Node* to = firstOf(v.of(h.to), Rule::Any);
      if (via && to && armed) {
        SH.setMoveIndication(&layer, armed->getPosition(), via->getPosition(), to->getPosition(),
                             0);
      }
      return;
    }
  }
}

}  // namespace

const StepRow* PatientScene::currentStep() const {
  return stepRow(data_, step);
}

fw::Node* PatientScene::armedNode() const {
  const StepRow* row = currentStep();
  return row ? armedBy(nodes_, *row) : nullptr;
}

void PatientScene::AllTouchSet(float) {
  const StepRow* row = currentStep();
  // A step without a row changes nothing: toolBusy and the previous hint stay as they were.
  if (!row) return;
  picturesFor(stages_->ofStep(step));
  toolBusy = false;
  // The marker moves before the hint is made, so a hint that points at it uses the new position.
  if (row->marker && nodes_.targetMarker) nodes_.targetMarker->setPosition(*row->marker);
  fw::Node* armed = armedNode();
  // This also comes before showHint(), whose Ready and Full rules read the opacity.
  if (armed) armed->setOpacity(kMarkedReady);
  // One hint at a time, whatever armed the step before.
  SH.ClearIndication(this);
  showHint(*this, nodes_, row->hint, armed);
}

void PatientScene::armAfter(float delay) {
  // The step is read when the timer fires, so a change of step during the delay decides what is
  // armed.
  scheduleOnce([this](float dt) { AllTouchSet(dt); }, delay, "AllTouchSet");
}
