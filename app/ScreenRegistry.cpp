#include <map>

#include "app/ScreenRegistry.h"
#include "patients/PatientScene.h"
#include "patients/Patients.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"

namespace {

struct Screen {
  ScreenFactory factory = nullptr;
  ScreenPictures pictures = nullptr;
  // A patient's: its pictures come from its tables.
  const patient::PatientData& (*tables)() = nullptr;
};

std::map<std::string, Screen> builtIn() {
  std::map<std::string, Screen> screens = {
      {"LoadingScreen", {&LoadingScreen::createScene, &LoadingScreen::pictures}},
      {"MainScreen", {&MainScreen::createScene, &MainScreen::pictures}},
  };
  for (const patient::PatientEntry& p : patient::patients()) {
    screens[p.scene] = {p.create, nullptr, p.tables};
  }
  return screens;
}

std::map<std::string, Screen>& table() {
  static std::map<std::string, Screen> screens = builtIn();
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
  if (it == table().end()) return {};
  if (it->second.tables != nullptr) return PatientScene::picturesOf(it->second.tables());
  if (it->second.pictures == nullptr) return {};
  return it->second.pictures();
}

std::vector<std::string> screenNames() {
  std::vector<std::string> names;
  for (const auto& [name, screen] : table()) names.push_back(name);
  return names;
}
