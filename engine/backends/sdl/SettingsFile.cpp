/*
 * Builds the settings path from the environment at each call, touching no file, and words the same
 * rule for help text.
 */
#include "engine/backends/sdl/SettingsFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/ProgramName.h"

namespace fw {

namespace fs = std::filesystem;

fs::path defaultSettingsFile() {
  const fs::path leaf = fs::path(programName()) / "settings.txt";
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative values are to be ignored, as the base directory rules say.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / leaf;
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / leaf;
  // Without HOME, the user database names the home directory; the path copies it out of getpwuid's
  // static storage.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    return fs::path(pw->pw_dir) / ".config" / leaf;
  }
  // Last resort: a path relative to the working directory.
  return fs::path(".config") / leaf;
}

std::string settingsFileRule() {
  const std::string leaf = std::string(programName()) + "/settings.txt";
  return "$XDG_CONFIG_HOME/" + leaf + ", else ~/.config/" + leaf;
}

}  // namespace fw
