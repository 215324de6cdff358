// A treatment holds its pictures stage by stage: whatever it shows was asked for ahead, so no
// frame waits for a picture to be decoded, and what it can no longer show (the overview once
// the close-up is open, a tool put away, the X-ray once the popup is up, the close-up at the
// end) is let go, while what the next stage shows is decoded.

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "patients/Patients.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/Harness.h"
#include "tests/patients/harness/State.h"

namespace {

// Pictures decoded ahead, as a window decodes them; the stage the scene was built in is asked
// for again now that asking decodes.
void decodeAhead(patienttest::Game& g) {
  fw::TextureCache& cache = g.runner().engine().textures();
  cache.setDecodingAhead(true);
  PatientScene* p = g.patient();
  ASSERT_NE(p, nullptr);
  for (const auto& t : cache.ahead(p->pictureStages().held(p->pictureStage()))) t->settle();
  cache.takeDecodedWhenDrawn();
}

// Whether the picture's pixels are held (decoded, or being decoded).
bool held(patienttest::Game& g, const std::string& picture) {
  fw::TextureCache& cache = g.runner().engine().textures();
  if (!cache.contains(picture)) return false;
  const auto t = cache.get(picture);
  return t->surface != nullptr || t->gpu != nullptr || t->decoding.valid();
}

class PictureStagesPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureStagesPlay, NothingATreatmentShowsWaitsToBeDecoded) {
  const char* scene = GetParam();
  patienttest::Game g(5, scene);
  decodeAhead(g);
  fw::Engine& engine = g.runner().engine();
  fw::TextureCache& cache = engine.textures();
  // Every frame drawn, at an eighth of the size: a picture drawn is one on show.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 96, 128, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  std::vector<std::string> late;
  std::set<int> stages;
  {
    fw::Renderer renderer(sdl, {96, 128}, {768, 1024}, surface);
    patienttest::Bot bot(g, 13);
    bot.stepFrame = [&] {
      engine.director().tick();
      engine.director().drawFrame(renderer);
      const std::string where = g.sceneName() +
                                (g.patient() ? " step " + std::to_string(patienttest::stateOf(*g.patient(), "step")) : "");
      for (const std::string& name : cache.takeDecodedWhenDrawn()) late.push_back(name + " in " + where);
      if (g.patient() != nullptr) stages.insert(g.patient()->pictureStage());
    };
    ASSERT_TRUE(bot.playToEnd()) << scene << ": " << bot.problem();
  }
  EXPECT_EQ(late, std::vector<std::string>{}) << scene;
  // The stages went by to the end.
  EXPECT_GT(stages.size(), 10u) << scene;
  cache.releaseGpu(sdl);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(Patients, PictureStagesPlay, ::testing::ValuesIn(patient::patientScenes()));

// Along the first patient's treatment: which pictures are held once a step is armed and the
// frames after it have gone by.
struct Held {
  int step;  // -1: the end, the next button on offer
  const char* picture;
  bool held;
};

TEST(PictureStages, WhatTheFirstTreatmentCanNoLongerShowIsLetGo) {
  const Held table[] = {
      {1, "V1_ZChair.png", false},      // the overview, once the close-up is open
      {1, "V1_Chair.png", true},        // the close-up
      {1, "V1_UseTool1.png", true},     // the plucker, in use
      {1, "V1_UseTool2.png", false},    // the toothbrush, two steps on
      {1, "V1_Skelton.png", false},     // the X-ray, far off
      {3, "V1_UseTool1.png", false},    // the plucker, put away
      {3, "V1_SpikeTray.png", false},   // its dish, gone
      {3, "V1_UseTool2.png", true},     // the toothbrush, in use
      {3, "V1_UseTool3.png", true},     // the paste, next
      {14, "V1_Skelton.png", true},     // the X-ray, next
      {14, "V1_Popup.png", false},      // the popup, opened only by the X-ray's find
      {15, "V1_Popup.png", true},
      {15, "V1_UseTool121_2.png", false},  // the polisher, put away
      {17, "V1_Skelton.png", false},    // the X-ray, under the popup for good
      {17, "V1_PUseTool12.png", false},  // the injection's frames, done
      {-1, "V1_Body.png", false},       // the close-up, at the end
      {-1, "V1_Popup.png", false},
      {-1, "V1_ZChair.png", true},      // the overview again
      {-1, "V1_ZChar1.png", true},      // the treated patient
  };
  patienttest::Game g(5, "View1");
  decodeAhead(g);
  for (const Held& c : table) {
    if (c.step >= 0) {
      if (patienttest::stateOf(*g.patient(), "step") != c.step || !patienttest::isArmed(g)) {
        ASSERT_TRUE(patienttest::playTo(g, c.step)) << "step " << c.step;
      }
    } else {
      PatientScene* p = g.patient();
      patienttest::Bot bot(g, 3);
      ASSERT_TRUE(bot.playUntil([&] { return p->pictureStage() == p->pictureStages().end(); }))
          << bot.problem();
    }
    // What went by is let go once it is off the screen.
    g.wait(1.5);
    EXPECT_EQ(held(g, c.picture), c.held) << c.picture << " at step " << c.step;
  }
}

}  // namespace
