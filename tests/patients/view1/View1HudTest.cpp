// The HUD: the settings menu and its lock, the sound toggle, the ways out, the end.

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/ScreenRegistry.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "helpers/ScreenHelpers.h"
#include "screens/LoadingScreen.h"
#include "tests/patients/harness/Steps.h"

using fw::Vec2;
using namespace patienttest;

namespace {

// Place of the settings button. The home, replay and sound buttons are stacked on the same point
// while the menu is folded, so a tap here must reach the settings button first.
constexpr Vec2 kSettings{65, 970};

// The x of the three menu buttons in the order home, replay, sound, so one comparison covers the
// whole fold.
std::vector<float> xs(const View1& v) {
  return {v.nodes().homeButton->getPositionX(), v.nodes().replayButton->getPositionX(),
          v.nodes().soundButton->getPositionX()};
}

}  // namespace

TEST(View1Hud, TheMenuFoldsOutAndBackWithAHalfSecondLock) {
  Game g;
  View1& v = *g.view();
  // The HUD works while the treatment is still busy.
  ASSERT_TRUE(stateOf(v, "toolBusy"));
  // Reading the sounds also empties the list, so front() after the tap is the first sound that tap
  // made.
  g.sounds();
  g.tap(kSettings);
  // rfind with position 0 is a starts-with test. The line goes on with a sound id, which the test
  // leaves open.
  EXPECT_EQ(g.sounds().front().rfind("effect ButtonTapSFX.mp3 loop=0", 0), 0u);
  EXPECT_EQ(v.nodes().settingsButton->getOpacity(), kMarkedReady);
  EXPECT_TRUE(stateOf(v, "hudLock"));
  g.wait(0.4);
  g.tap(kSettings);  // locked: does nothing to the menu
  EXPECT_EQ(v.nodes().settingsButton->getOpacity(), kMarkedReady);
  // 0.4 s and this 0.1 s make up the half second after which the lock must be gone.
  g.wait(0.1);
  EXPECT_FALSE(stateOf(v, "hudLock"));
  // Spaced 110 apart, starting 110 right of the settings button: 65 + 110 = 175, then 285 and 395.
  EXPECT_EQ(xs(v), (std::vector<float>{175, 285, 395}));
  for (const fw::Sprite* b :
       {v.nodes().homeButton, v.nodes().replayButton, v.nodes().soundButton}) {
    EXPECT_EQ(b->getOpacity(), 255);
    EXPECT_EQ(b->getPositionY(), 970);
  }
  g.tap(kSettings);
  EXPECT_EQ(v.nodes().settingsButton->getOpacity(), 255);
  EXPECT_TRUE(stateOf(v, "hudLock"));
  g.wait(0.5);
  // Folded again, all three lie under the settings button at x = 65.
  EXPECT_EQ(xs(v), (std::vector<float>{65, 65, 65}));
  for (const fw::Sprite* b : {v.nodes().homeButton, v.nodes().replayButton, v.nodes().soundButton})
    EXPECT_EQ(b->getOpacity(), kMarkedReady);
  EXPECT_FALSE(stateOf(v, "hudLock"));
  // Two of the folded buttons lead out of the scene, so still being in View1 shows that no tap at
  // the shared point reached them.
  EXPECT_EQ(g.sceneName(), "View1");
}

TEST(View1Hud, TheSoundButtonMutesAndRestoresMusicAndEffects) {
  Game g;
  View1& v = *g.view();
  g.tap(kSettings);
  // The sound button stands at x = 395 only once the menu has unfolded.
  g.wait(0.5);
  g.sounds();
  g.tap({395, 970});
  EXPECT_EQ(MUSIC, 0);
  EXPECT_EQ(v.nodes().soundButton->pictureName(), "UI_Mute.png");
  auto heard = g.sounds();
  // The tap sound comes ahead of the volume lines, even when the tap is the one that mutes.
  EXPECT_EQ(heard.front().rfind("effect ButtonTapSFX.mp3", 0), 0u);
  EXPECT_EQ(countLines(heard, "musicvolume 0"), 1);
  EXPECT_EQ(countLines(heard, "effectsvolume 0"), 1);
  EXPECT_FALSE(stateOf(v, "hudLock"));  // no lock, the menu stays open
  EXPECT_EQ(v.nodes().settingsButton->getOpacity(), kMarkedReady);
  g.wait(0.2);
  g.tap({395, 970});
  EXPECT_EQ(MUSIC, 1);
  EXPECT_EQ(v.nodes().soundButton->pictureName(), "UI_Sound.png");
  heard = g.sounds();
  EXPECT_EQ(countLines(heard, "musicvolume 1"), 1);
  EXPECT_EQ(countLines(heard, "effectsvolume 1"), 1);
  // A scene built while muted shows the mute picture.
  g.tap({395, 970});
  // The scene owns the view and `again` is a plain pointer into it, so `scene` has to stay alive
  // until the last check.
  auto scene = View1::createScene();
  auto* again = dynamic_cast<View1*>(scene->getChildren().front().get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->nodes().soundButton->pictureName(), "UI_Mute.png");
}

TEST(View1Hud, HomeReplayNextAndBackLeaveTheScene) {
  // One way out of the scene: what has to be set up, what is pressed, how many seconds the fade
  // lasts and the name of the scene that follows.
  struct Way {
    const char* name;
    std::function<void(Game&)> prepare;
    std::function<void(Game&)> press;
    double fade;
    const char* to;
  };
  // Waits out the half-second lock as well as the movement, so the next tap finds its button in
  // place and is accepted.
  auto openMenu = [](Game& g) {
    g.tap(kSettings);
    g.wait(0.5);
  };
  const Way ways[] = {
      {"home", openMenu,
       [](Game& g) {
         g.tap({175, 970});
       },
       1.0, "LoadingScreen"},
      {"replay", openMenu,
       [](Game& g) {
         g.tap({285, 970});
       },
       1.0, "View1"},
      {"next",
       [](Game& g) {
         // The next button is parked far to the right until the treatment ends. Placing it by hand
         // spares playing all the steps.
         g.view()->nodes().nextButton->setPosition({680, 970});
       },
       [](Game& g) {
         g.tap({680, 970});
       },
       1.0, "LoadingScreen"},
      {"back key", [](Game&) {}, [](Game& g) { g.runner().keyBack(); }, 0.5, "LoadingScreen"},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    // Each way gets a game of its own, because the one before has already left its scene.
    Game g;
    ASSERT_TRUE(playTo(g, 3));
    View1* before = g.view();
    g.down(before->nodes().trayIcons[1]->getPosition());  // a tool with its sound going
    tipTo(g, row(patient::Role::Toothbrush), before->nodes().toothStains[0]->getPosition());
    g.up({0, 0});
    w.prepare(g);
    // Drops the sounds of the tool and of opening the menu, so that front() below belongs to the
    // press alone.
    g.sounds();
    w.press(g);
    const auto heard = g.sounds();
    if (std::string(w.name) == "back key") {
      // The key makes no tap sound, so stopping all sounds is the first thing heard. A button
      // plays its tap first.
      EXPECT_EQ(heard.front(), "stopall");
    } else {
      EXPECT_TRUE(stateOf(*before, "hudLock"));
      EXPECT_EQ(heard.front().rfind("effect ButtonTapSFX.mp3", 0), 0u);
    }
    g.frames(1);
    EXPECT_TRUE(g.inTransition());
    // No second button during the fade.
    g.tap({285, 970});
    g.runner().keyBack();
    // Brackets the end of the fade: for 1.0 s it must still run at about 0.95 s and be over at
    // about 1.05 s.
    g.wait(w.fade - 0.05);
    EXPECT_TRUE(g.inTransition());
    g.wait(0.1);
    EXPECT_FALSE(g.inTransition());
    EXPECT_EQ(g.sceneName(), w.to);
    // Only replay leads to a View1. For the other ways there is no view to look at and the block
    // is skipped.
    if (View1* fresh = g.view()) {
      // By now `before` may point to a destroyed view, so it is compared but never dereferenced.
      EXPECT_NE(fresh, before);
      // The old view had reached step 3. Replay must not carry that over.
      EXPECT_EQ(stateOf(*fresh, "step"), 0);
      EXPECT_TRUE(fresh->nodes().overviewLayer->isVisible());
    }
  }
}

TEST(View1Hud, TheEndBringsThePatientBackAndTheNextButtonOnce) {
  Game g(3);
  ASSERT_TRUE(playTo(g, 19));
  View1& v = *g.view();
  Bot bot(g, 3);
  bot.earlyLiftChance = 0;
  // Stops as soon as the overview is back, so the waits further down count from that moment.
  ASSERT_TRUE(bot.playUntil([&] { return v.nodes().overviewLayer->isVisible(); }));
  EXPECT_FALSE(v.nodes().mouthLayer->isVisible());
  EXPECT_EQ(v.nodes().overviewPatient->pictureName(), "V1_ZChar1.png");
  for (const fw::Sprite* icon : v.nodes().trayIcons) EXPECT_FLOAT_EQ(icon->getScale(), 0);
  // The tag is -1 when the scene is built. The value 1 records that the button has been called in.
  EXPECT_EQ(v.nodes().nextButton->getTag(), 1);
  const fw::Node* particle = v.findNodeByName("endParticle");
  ASSERT_NE(particle, nullptr);
  EXPECT_TRUE(particle->pictureName() == "PC_Particle2.plist" ||
              particle->pictureName() == "PC_Particle3.plist");
  EXPECT_EQ(particle->getLocalZOrder(), 500);
  EXPECT_EQ(particle->getPosition(), (Vec2{512, 384}));
  // Still parked at 0.45 s and in place at 0.55 s, which puts the button's entry at about half a
  // second after the end.
  g.wait(0.45);
  EXPECT_EQ(v.nodes().nextButton->getPositionX(), 901110);
  g.wait(0.1);
  EXPECT_EQ(v.nodes().nextButton->getPosition(), (Vec2{680, 970}));
  g.wait(0.05);
  EXPECT_LT(v.nodes().nextButton->getScale(), 1);  // pulsing
  // The patient keeps its used marker: tapping it does nothing.
  g.tap(v.nodes().overviewPatient->getPosition());
  EXPECT_EQ(v.nodes().overviewPatient->getOpacity(), kMarkedUsed);
  g.tap({680, 970});
  EXPECT_TRUE(stateOf(v, "hudLock"));
  // Just longer than the 1.0 s fade.
  g.wait(1.05);
  EXPECT_EQ(g.sceneName(), "LoadingScreen");
}

namespace {

// Reaches the end of treatment directly, as a second call would.
class EndAgain : public View1 {
 public:
  using PatientScene::endOfTreatment;
};

}  // namespace

TEST(View1Hud, TheNextButtonEntersOnlyOnce) {
  Game g;
  // Built and initialised by hand and put into no scene here, so the test can call the end twice
  // in a row with no frame between.
  auto layer = std::make_shared<EndAgain>();
  ASSERT_TRUE(layer->init());
  layer->endOfTreatment();
  layer->endOfTreatment();
  int particles = 0;
  // The comparison counts as 1 or 0, so the sum is the number of children with that name.
  for (const auto& child : layer->getChildren()) particles += child->getName() == "endParticle";
  EXPECT_EQ(particles, 1);
  EXPECT_EQ(layer->nodes().nextButton->getTag(), 1);
  // A second entry would leave two actions running on the button.
  EXPECT_EQ(layer->nodes().nextButton->getNumberOfRunningActions(), 1u);
}

TEST(View1Hud, WithNowhereToGoTheSceneStaysAndItsButtonsKeepWorking) {
  Game g;
  View1& v = *g.view();
  // A factory that returns null stands for a screen that cannot be built.
  registerScreen("LoadingScreen", [] { return std::shared_ptr<fw::Scene>(); });
  g.tap(kSettings);
  g.wait(0.5);
  g.tap({175, 970});
  // The second attempt to leave. It gets its own complaint only if the failed tap on home has not
  // blocked the way out.
  g.runner().keyBack();
  g.frames(2);
  // The registry outlives this test, so the real screen goes back in before anything is checked.
  // The last tap needs it too.
  registerScreen("LoadingScreen", &LoadingScreen::createScene);
  EXPECT_FALSE(g.inTransition());
  EXPECT_EQ(g.sceneName(), "View1");
  EXPECT_FALSE(stateOf(v, "hudLock"));
  int complaints = 0;
  for (const std::string& line : g.runner().takeLog()) {
    complaints += line.find("no scene to go to") != std::string::npos;
  }
  // One from the home button and one from the back key.
  EXPECT_EQ(complaints, 2);
  g.tap({175, 970});
  g.frames(1);
  EXPECT_TRUE(g.inTransition());
}
