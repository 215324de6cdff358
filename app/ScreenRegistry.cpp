#include <map>

#include "app/ScreenRegistry.h"
#include "patients/View1.h"
#include "patients/View2.h"
#include "patients/View3.h"
#include "patients/View4.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"

namespace {

struct Screen {
  ScreenFactory factory = nullptr;
  ScreenPictures pictures = nullptr;
};

template <class View>
std::vector<std::string> patientPictures() {
  return PatientScene::picturesOf(View::tables());
}

std::map<std::string, Screen>& table() {
  static std::map<std::string, Screen> screens = {
      {"LoadingScreen", {&LoadingScreen::createScene, &LoadingScreen::pictures}},
      {"MainScreen", {&MainScreen::createScene, &MainScreen::pictures}},
      {"View1", {&View1::createScene, &patientPictures<View1>}},
      {"View2", {&View2::createScene, &patientPictures<View2>}},
      {"View3", {&View3::createScene, &patientPictures<View3>}},
      {"View4", {&View4::createScene, &patientPictures<View4>}},
  };
  return screens;
}

}  // namespace

bool registerScreen(const std::string& name, ScreenFactory factory, ScreenPictures pictures) {
  table()[name] = {factory, pictures};
  return true;
}

ScreenFactory findScreen(const std::string& name) {
  const auto it = table().find(name);
  return it == table().end() ? nullptr : it->second.factory;
}

std::vector<std::string> screenPictures(const std::string& name) {
  const auto it = table().find(name);
  if (it == table().end() || it->second.pictures == nullptr) return {};
  return it->second.pictures();
}

std::vector<std::string> screenNames() {
  std::vector<std::string> names;
  for (const auto& [name, screen] : table()) names.push_back(name);
  return names;
}
