// Pictures of the main moments of the treatment, left in the build tree for people to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/patients/harness/Steps.h"

using fw::Vec2;
using namespace patienttest;
using patient::Role;

namespace {

void shoot(Game& g, const std::string& name) {
  expectShot(g, shotDir() / name);
}

}  // namespace

// One game runs through all the pictures. Each playTo() goes on from where the last picture left
// off, so the steps have to rise.
TEST(View1Shots, TheMainMomentsOfTheTreatment) {
  Game g(5);
  View1& v = *g.view();
  // Past the first arming at 0.7 s, so the patient is already marked.
  g.wait(0.8);
  shoot(g, "view1_1_patient_in_chair.png");

  ASSERT_TRUE(playTo(g, 1));
  g.wait(1.3);
  shoot(g, "view1_2_closeup_first_page.png");

  ASSERT_TRUE(playTo(g, 3));
  g.wait(0.6);
  shoot(g, "view1_3_toothbrush_hint.png");
  const auto& brush = row(Role::Toothbrush);
  g.down(v.nodes().trayIcons[1]->getPosition());
  // The brush takes 2 off the opacity per move, so this stops after 68 moves at 119, with the
  // stain about half gone.
  rub(g, brush, v.nodes().toothStains[0]->getPosition(),
      [&] { return v.nodes().toothStains[0]->getOpacity() > 120; });
  shoot(g, "view1_4_toothbrush_in_use.png");
  // The tool has to leave the hand before playTo() can go on.
  g.up({0, 0});

  ASSERT_TRUE(playTo(g, 5));
  const auto& drill = row(Role::Drill);
  g.down(v.nodes().trayIcons[3]->getPosition());
  // Stops partway, while the black layer is still fading into the brown one.
  rub(g, drill, v.nodes().blackOverlays[0]->getPosition(),
      [&] { return v.nodes().blackOverlays[0]->getOpacity() > 140; });
  shoot(g, "view1_5_drill_in_use.png");
  g.up({0, 0});

  ASSERT_TRUE(playTo(g, 8));
  g.wait(0.3);
  shoot(g, "view1_6_germs.png");

  ASSERT_TRUE(playTo(g, 15));
  g.down(v.nodes().trayIcons[11]->getPosition());
  // Twenty-one moves in a straight line, one frame each; i = 10 is at (375, 460). The path ends
  // short of the bone at (301, 300), because touching it would end the tool and close the
  // picture's moment.
  for (int i = 0; i <= 20; ++i) {
    g.move(Vec2{420, 560} + (Vec2{330, 360} - Vec2{420, 560}) * (static_cast<float>(i) / 20));
    g.frames(1);
  }
  shoot(g, "view1_7_xray_window.png");
  g.up({330, 360});

  ASSERT_TRUE(playTo(g, 16));
  g.wait(0.5);
  shoot(g, "view1_8_popup_open.png");

  ASSERT_TRUE(playTo(g, 18));
  g.wait(0.5);
  shoot(g, "view1_9_popup_cut.png");

  Bot bot(g, 5);
  bot.earlyLiftChance = 0;
  // The button is parked at x = 901110, so an x below 768 means it has come onto the screen.
  ASSERT_TRUE(bot.playUntil([&] { return v.nodes().nextButton->getPositionX() < 768; }));
  g.wait(0.3);
  shoot(g, "view1_10_end_next_button.png");
}
