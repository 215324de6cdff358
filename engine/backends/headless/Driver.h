#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class HeadlessRunner;

// What the game adds to the driver: globals by name and the `ads` command.
struct DriverHooks {
  // Value of a program-wide global ("MUSIC", "CURRENTCHARNO" as "3,2,1,4"), or nothing.
  std::function<std::optional<std::string>(const std::string& name)> globalValue;
  // Runs `ads ARGS...`; returns an error message, empty on success.
  std::function<std::string(const std::vector<std::string>& args)> ads;
};

// Runs a headless script (one command a line, '#' comments). Returns the exit code:
// 0 all ran, 1 an expect failed, 2 a malformed line (message names the line; nothing of the
// script is run when any line is malformed).
int runScript(HeadlessRunner& runner, std::istream& script, const std::string& scriptName,
              std::ostream& out, std::ostream& err, const DriverHooks& hooks = {});

// Reads the whole script and checks every line without running anything: true when it is
// well formed, else false with one message a bad line on `err`.
bool checkScript(std::istream& script, const std::string& scriptName, std::ostream& err,
                 const DriverHooks& hooks = {});

}  // namespace fw
