#pragma once

#include <iostream>

#include "engine/Application.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Options.h"

namespace fw {

// `PROGRAM --headless ... --script FILE|-`: checks the whole script, builds the headless
// engine from the options, starts the application and runs the script. Returns the exit
// code (0 done, 1 an expect failed, 2 a bad script, a missing node or a failed start).
// Messages name the script by its file name ("script" for standard input).
int runHeadless(Application& app, const ProgramOptions& options, const DriverHooks& hooks = {},
                std::ostream& out = std::cout, std::ostream& err = std::cerr);

// The usage text of a headless run: its options and the script's commands.
std::string headlessHelpText(const HelpNotes& notes);

}  // namespace fw
