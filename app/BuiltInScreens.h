#pragma once

#include <map>
#include <string>

#include "app/ScreenRegistry.h"

// The program's own screens: the loading screen, the main screen and every patient of the
// patients table.
std::map<std::string, ScreenEntry> builtInScreens();
