/*
 * Finds screens by name in two maps: those added through registerScreen, and the built-in ones
 * fetched from the program's source function. Each lookup goes through entry(), which tries the
 * registered map first, so a registered screen hides a built-in one of the same name.
 */
#include "app/ScreenRegistry.h"

namespace {

BuiltInScreens builtInSource = nullptr;

// A function-local static exists from its first use, so static initialisers in other files can
// register screens in any order.
std::map<std::string, ScreenEntry>& registered() {
  static std::map<std::string, ScreenEntry> screens;
  return screens;
}

const std::map<std::string, ScreenEntry>& builtIn() {
  static const std::map<std::string, ScreenEntry> none;
  // Tested before the static below is initialised, so a lookup made too early does not fix an
  // empty table for good. Once filled, the table stays, even if setBuiltInScreens is called again.
  if (builtInSource == nullptr) return none;
  static const std::map<std::string, ScreenEntry> screens = builtInSource();
  return screens;
}

const ScreenEntry* entry(const std::string& name) {
  if (const auto it = registered().find(name); it != registered().end()) return &it->second;
  if (const auto it = builtIn().find(name); it != builtIn().end()) return &it->second;
  return nullptr;
}

}  // namespace

bool setBuiltInScreens(BuiltInScreens screens) {
  builtInSource = screens;
  return true;
}

bool registerScreen(const std::string& name, ScreenFactory factory, ScreenPictures pictures) {
  ScreenEntry& e = registered()[name];
  e.factory = factory;
  e.pictures = pictures != nullptr ? std::function<std::vector<std::string>()>(pictures) : nullptr;
  return true;
}

ScreenFactory findScreen(const std::string& name) {
  const ScreenEntry* e = entry(name);
  return e != nullptr ? e->factory : nullptr;
}

std::vector<std::string> screenPictures(const std::string& name) {
  const ScreenEntry* e = entry(name);
  if (e == nullptr || !e->pictures) return {};
  return e->pictures();
}

std::vector<std::string> screenFirstPictures(const std::string& name) {
  const ScreenEntry* e = entry(name);
  if (e != nullptr && e->first) return e->first();
  return screenPictures(name);
}

std::vector<std::string> screenNames() {
  // The map's keys sort the names and merge duplicates: a name in both tables is listed once.
  std::map<std::string, bool> names;
  for (const auto& [name, screen] : builtIn()) names[name] = true;
  for (const auto& [name, screen] : registered()) names[name] = true;
  std::vector<std::string> sorted;
  for (const auto& [name, any] : names) sorted.push_back(name);
  return sorted;
}

std::shared_ptr<fw::Scene> createScreen(const std::string& name) {
  const ScreenFactory factory = findScreen(name);
  return factory != nullptr ? factory() : nullptr;
}
