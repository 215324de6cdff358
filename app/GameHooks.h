#pragma once

#include <string>

#include "engine/driver/Driver.h"

// What the game gives the headless driver: its globals by name (`print $LEVEL`) and the `ads`
// command, which changes the stand-in for the app's Java side.
fw::DriverHooks gameDriverHooks();

// The stand-in's state for a headless run: every ad knob 0 except `unity` and `facebook`.
void useHeadlessAdsDefaults();
// The desktop's: as headless, plus a loaded rewarded video; ads show in the window.
void useDesktopAdsDefaults();
// --ads KEY=V,... on top of the defaults in use. Returns an error message naming the bad
// part, empty when all is well (nothing changes then either).
std::string applyAdsOption(const std::string& keyValues);
