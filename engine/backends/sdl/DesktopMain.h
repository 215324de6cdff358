#pragma once

#include <functional>
#include <string>

#include "engine/Application.h"
#include "engine/backends/sdl/WindowPort.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Options.h"

namespace fw {

class Engine;

// Opens the window, builds the engine (SDL2_mixer sound, the settings file, the desktop
// platform), starts the application and runs the frame loop until the window is closed or
// the game ends. Returns the process exit code: 0 after a normal end, 1 when the program
// could not start (no display, an unwritable recording, a game that failed to start).
// `beforeShutdown` runs after the last frame while the engine still exists (the game may
// look at its state). With a script (--script) the script plays in the window at real time
// and the code is its own (0 done, 1 an expect failed or the window was closed first, 2 a
// bad script); `hooks` are the game's globals and `ads` command for it.
int runDesktop(Application& app, const ProgramOptions& options,
               const std::function<void(Engine&)>& beforeShutdown = {},
               const DriverHooks& hooks = {});

}  // namespace fw
