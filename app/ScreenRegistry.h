#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fw {
class Scene;
}

// Screens by name, for createScreen. The built-in table (app/ScreenRegistry.cpp) holds the
// loading and main screens and every patients/ViewN.h that exists; anything else (a test's
// screen) can add itself here.
using ScreenFactory = std::shared_ptr<fw::Scene> (*)();

// Adds or replaces a screen; returns true so it can initialise a static.
bool registerScreen(const std::string& name, ScreenFactory factory);
// The factory for a name, or null.
ScreenFactory findScreen(const std::string& name);
// Every registered name, sorted.
std::vector<std::string> screenNames();
