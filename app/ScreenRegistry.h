#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fw {
class Scene;
}

// Screens by name, for createScreen. The built-in table (app/ScreenRegistry.cpp) holds the
// loading and main screens and every patient of the patients table (patients/Patients.cpp);
// anything else (a test's screen) can add itself here.
using ScreenFactory = std::shared_ptr<fw::Scene> (*)();

// The pictures a screen may show in its life: file names, with "%d" standing for any number a
// file exists for, and particle files standing for their pictures.
using ScreenPictures = std::vector<std::string> (*)();

// Adds or replaces a screen; returns true so it can initialise a static.
bool registerScreen(const std::string& name, ScreenFactory factory, ScreenPictures pictures = nullptr);
// The factory for a name, or null.
ScreenFactory findScreen(const std::string& name);
// The pictures of a screen by name (none for an unknown name or a screen that names none).
std::vector<std::string> screenPictures(const std::string& name);
// Every registered name, sorted.
std::vector<std::string> screenNames();
