#include <map>

#include "app/ScreenRegistry.h"
#include "patients/View1.h"
#include "patients/View2.h"
#include "patients/View3.h"
#include "patients/View4.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"

namespace {

std::map<std::string, ScreenFactory>& table() {
  static std::map<std::string, ScreenFactory> screens = {
      {"LoadingScreen", &LoadingScreen::createScene},
      {"MainScreen", &MainScreen::createScene},
      {"View1", &View1::createScene},
      {"View2", &View2::createScene},
      {"View3", &View3::createScene},
      {"View4", &View4::createScene},
  };
  return screens;
}

}  // namespace

bool registerScreen(const std::string& name, ScreenFactory factory) {
  table()[name] = factory;
  return true;
}

ScreenFactory findScreen(const std::string& name) {
  const auto it = table().find(name);
  return it == table().end() ? nullptr : it->second;
}

std::vector<std::string> screenNames() {
  std::vector<std::string> names;
  for (const auto& [name, factory] : table()) names.push_back(name);
  return names;
}
