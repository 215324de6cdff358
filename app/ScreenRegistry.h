#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class Scene;
}

// Screens by name. The program's own screens (the loading and main screens and every patient
// of the patients table) are its built-in screens, handed in once by the program
// (app/BuiltInScreens.cpp); anything else (a test's screen) can add itself here, and comes first.
using ScreenFactory = std::shared_ptr<fw::Scene> (*)();

// The pictures a screen may show in its life: file names, with "%d" standing for any number a
// file exists for, and particle files standing for their pictures.
using ScreenPictures = std::vector<std::string> (*)();

struct ScreenEntry {
  ScreenFactory factory = nullptr;
  std::function<std::vector<std::string>()> pictures = {};
  // What it shows first, in the same form: what the screen before it decodes ahead. All of
  // `pictures` when not given.
  std::function<std::vector<std::string>()> first = {};
};
using BuiltInScreens = std::map<std::string, ScreenEntry> (*)();

// Sets where the built-in screens come from; returns true so it can initialise a static.
bool setBuiltInScreens(BuiltInScreens screens);
// Adds or replaces a screen; returns true so it can initialise a static.
bool registerScreen(const std::string& name, ScreenFactory factory, ScreenPictures pictures = nullptr);
// The factory for a name, or null.
ScreenFactory findScreen(const std::string& name);
// The pictures of a screen by name (none for an unknown name or a screen that names none).
std::vector<std::string> screenPictures(const std::string& name);
// The pictures it shows first (see ScreenEntry::first).
std::vector<std::string> screenFirstPictures(const std::string& name);
// Every screen's name, sorted.
std::vector<std::string> screenNames();

// A new scene of the named screen ("LoadingScreen", "MainScreen", a patient's scene), or null
// for an unknown name.
std::shared_ptr<fw::Scene> createScreen(const std::string& name);
