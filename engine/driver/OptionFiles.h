#pragma once

#include <filesystem>
#include <string>

#include "engine/driver/Options.h"

namespace fw {

// Checks the files and folders the options name before anything starts: --script must be
// readable and not a folder, --record and --frame-stats writable, --assets a readable folder.
// Returns one message naming the option, the file and the reason; empty when all is well.
std::string checkOptionFiles(const ProgramOptions& options);

// Reads a whole script file (a pipe such as <(...) too); false with the reason in `error`.
bool readScriptFile(const std::filesystem::path& path, std::string& text, std::string& error);

// "the assets folder ... is empty: ..." for an empty folder of pictures, sounds and particle
// files; empty otherwise (a missing one is reported where it is looked for).
std::string assetFolderProblem(const std::filesystem::path& dir);

}  // namespace fw
