/*
 * Carries one scripted run from parsed options to an exit code, and builds the usage text for that
 * mode. The option files and the script are checked before an engine exists. Then a HeadlessRunner
 * is built, the application is launched on it and the checked script is played through it. A
 * failure before the script runs returns 2; after that the code is whatever the script run gives.
 */
#include "engine/backends/headless/HeadlessMain.h"

#include "engine/ProgramName.h"
#include "engine/driver/Format.h"
#include "engine/driver/OptionFiles.h"
#include "engine/backends/headless/HeadlessRunner.h"

namespace fw {

int runHeadless(Application& app, const ProgramOptions& args, const DriverHooks& hooks,
                std::ostream& out, std::ostream& err) {
  if (std::string problem = checkOptionFiles(args); !problem.empty()) {
    err << programName() << ": " << problem << '\n';
    return 2;
  }
  // The whole script is checked before the game starts, so a bad line changes nothing; then it
  // is read again as it runs.
  std::string name;
  const std::unique_ptr<std::istream> script = loadScript(args.script, hooks, err, name);
  if (!script) return 2;

  HeadlessRunner::Options options;
  options.frame = args.frame;
  options.seed = args.seed;
  options.storeFile = args.store;
  if (args.assets) options.assetDir = *args.assets;
  // Naming a figures file is what switches drawing on: with it HeadlessRunner::frames goes through
  // the measuring loop, without it the call falls back to skip().
  options.frameStats = args.frameStats.has_value();
  // Said once here: the run's own log would only show it picture by picture.
  const std::string assetProblem =
      assetFolderProblem(options.assetDir.empty() ? defaultAssetDir() : options.assetDir);
  // Only a warning: the run goes on and no exit code is set here.
  if (!assetProblem.empty()) err << programName() << ": " << assetProblem << '\n';
  HeadlessRunner runner(options);
  if (!runner.launch(app)) {
    err << programName() << ": the game could not start\n";
    return 2;
  }
  const int code = runCheckedScript(runner, *script, name, out, err, hooks);
  // Done whatever code the script gave, so a run with a failed expect still gets its figures, and
  // done while the runner that holds them is alive.
  if (args.frameStats) runner.writeFrameStats(*args.frameStats);
  return code;
}

std::string headlessHelpText(const HelpNotes& notes) {
  std::string properties;
  for (const std::string& p : nodeProperties()) properties += (properties.empty() ? "" : " ") + p;
  return "Runs the game without window or sound on a virtual clock of 1/60 s frames, driven by\n"
         "a script of commands (one a line, '#' starts a comment; FILE - reads standard input).\n"
         "\n" +
         optionsHelpText(RunMode::Headless, notes) +
         "\nCommands (points are in the running screen's root layer coordinates, v... in view\n"
         "coordinates of 768 x 1024):\n" +
         scriptHelpText() +
         helpEntry("SEL:", "a node name, #TAG, %PICTURE or / (the root layer)", 7) +
         helpEntry("PROP:", properties, 7) +
         "Exit code: 0 done, 1 an expect failed, 2 a bad script or a missing node.\n";
}

}  // namespace fw
