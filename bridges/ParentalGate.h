#pragma once

#include <functional>

// The grown-ups' check before anything leaves the game (a link out, the share sheet): a panel
// over the screen whose button must be held for kParentalGateHoldSeconds. Only then does the
// way out open; letting go earlier, tapping beside the panel or the back key closes it with
// nothing opened. Off unless the build (FW_PARENTAL_GATE), the program's --parental-gate or
// the settings key kParentalGateKey turns it on; off, every way out opens at once.

inline constexpr const char* kParentalGateKey = "parentalGate";
inline constexpr double kParentalGateHoldSeconds = 3.0;

// --parental-gate was given.
void setParentalGateAsked(bool on);
bool parentalGateOn();
// Runs `leave` now when the gate is off, else once the check is passed.
void throughParentalGate(std::function<void()> leave);
bool isParentalGateShowing();
// Closes the check with nothing opened; false when none shows.
bool closeParentalGate();
