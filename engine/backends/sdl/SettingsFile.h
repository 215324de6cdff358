#pragma once

#include <filesystem>
#include <string>

namespace fw {

// Where the desktop keeps its settings, after the base directory rules:
// $XDG_CONFIG_HOME/NAME/settings.txt, else ~/.config/NAME/settings.txt (NAME: the program's).
std::filesystem::path defaultSettingsFile();
// That rule in words, for --help.
std::string settingsFileRule();

}  // namespace fw
