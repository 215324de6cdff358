/*
 * Builds the table of the program's own screens, two fixed entries plus one for each row of the
 * patients table.
 */
#include "app/BuiltInScreens.h"

#include "patients/PatientScene.h"
#include "patients/Patients.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"

std::map<std::string, ScreenEntry> builtInScreens() {
  std::map<std::string, ScreenEntry> screens = {
      {"LoadingScreen", {&LoadingScreen::createScene, &LoadingScreen::pictures}},
      {"MainScreen", {&MainScreen::createScene, &MainScreen::pictures}},
  };
  for (const patient::PatientEntry& p : patient::patients()) {
    // Copied because the lambdas outlive the loop; the tables are fetched only when a screen's
    // pictures are asked for.
    const auto tables = p.tables;
    screens[p.scene] = {p.create, [tables] { return PatientScene::picturesOf(tables()); },
                        [tables] { return PatientScene::firstPicturesOf(tables()); }};
  }
  return screens;
}
