#pragma once

#include "engine/Application.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Options.h"

namespace fw {

// The game in a browser page: the SDL window of the desktop (its canvas, input, sound and
// platform) on the page's animation frames. Opens the canvas, builds the engine, starts the
// application and hands the frame loop to the browser; returns only when the program could
// not start (the exit code, as runDesktop's), else never: the page calls each frame.
int runBrowser(Application& app, const ProgramOptions& options, const DriverHooks& hooks = {});

}  // namespace fw
