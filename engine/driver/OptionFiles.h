#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <string>

#include "engine/driver/Options.h"

namespace fw {

// Checks the files and folders the options name before anything starts: --script must be
// readable and not a folder, --record and --frame-stats writable, --assets a readable folder.
// Returns one message naming the option, the file and the reason; empty when all is well.
std::string checkOptionFiles(const ProgramOptions& options);

// Opens a script to be read from its start more than once ("-": standard input). A regular
// file is read in place; a pipe (standard input, <(...), a FIFO) is first copied into a
// temporary file that goes with the stream. Null, with the reason in `error`, on failure.
std::unique_ptr<std::istream> openScriptFile(const std::string& path, std::string& error);

// "the assets folder ... is empty: ..." for an empty folder of pictures, sounds and particle
// files; empty otherwise (a missing one is reported where it is looked for).
std::string assetFolderProblem(const std::filesystem::path& dir);

}  // namespace fw
