#pragma once

#include <iostream>

#include "engine/Application.h"
#include "engine/backends/headless/Driver.h"
#include "engine/backends/headless/Options.h"

namespace fw {

// `fangwick --headless ... --script FILE|-`: checks the whole script, builds the headless
// engine from the options, starts the application and runs the script. Returns the exit
// code (0 done, 1 an expect failed, 2 a bad script, a missing node or a failed start).
// Messages name the script by its file name ("script" for standard input).
int runHeadless(Application& app, const HeadlessArgs& args, const DriverHooks& hooks = {},
                std::ostream& out = std::cout, std::ostream& err = std::cerr);

}  // namespace fw
