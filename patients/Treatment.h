#pragma once

#include "engine/Geometry.h"
#include "patients/PatientTables.h"

namespace fw {
class Layer;
}

namespace patient {

// What the parts of a patient scene (the tray, the strokes, the popup, the HUD) may ask of the
// scene that owns them: the step cycle, the sparkle, and the hooks where patients differ.
class Treatment {
 public:
  // The layer the parts draw their hints and sparkles on.
  virtual fw::Layer& layer() = 0;
  // Writes the tool's next step and arms it after the tool's delay; nothing when it ends
  // the treatment.
  virtual void goOn(const ToolRow& t) = 0;
  // Writes `step` and arms it after `delay` seconds.
  virtual void rearm(int step, float delay) = 0;
  // No pick or tap until the next step is armed.
  virtual void holdTools() = 0;
  virtual void burst(fw::Vec2 at) = 0;

  // --- where the patients differ ---
  // A tool whose goal ends the treatment (next == kEnd): its way back and what follows.
  virtual void finishTreatment(const ToolRow& t) = 0;
  // The end of treatment: the patient in the chair again and the next button.
  virtual void endOfTreatment() = 0;

  // --- the pictures held ---
  // The last goal is reached: what the end shows is decoded now.
  virtual void picturesForFinish() = 0;
  // The next button is on offer: only what the end shows is held.
  virtual void picturesForEnd() = 0;

 protected:
  ~Treatment() = default;
};

}  // namespace patient
