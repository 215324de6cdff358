#include "engine/backends/headless/HeadlessMain.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/backends/headless/HeadlessRunner.h"

namespace fw {

int runHeadless(Application& app, const HeadlessArgs& args, const DriverHooks& hooks,
                std::ostream& out, std::ostream& err) {
  // The whole script is read and checked before the game starts, so a bad line changes nothing.
  std::string text;
  std::string name;
  if (args.script == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    name = "script";
  } else {
    std::ifstream in(args.script, std::ios::binary);
    if (!in) {
      err << "fangwick: cannot read the script '" << args.script << "'\n";
      return 2;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    name = std::filesystem::path(args.script).filename().string();
  }
  {
    std::istringstream check(text);
    if (!checkScript(check, name, err, hooks)) return 2;
  }

  HeadlessRunner::Options options;
  options.frame = args.frame;
  options.seed = args.seed;
  options.storeFile = args.store;
  if (args.assets) options.assetDir = *args.assets;
  HeadlessRunner runner(options);
  if (!runner.launch(app)) {
    err << "fangwick: the game could not start\n";
    return 2;
  }
  std::istringstream script(text);
  return runScript(runner, script, name, out, err, hooks);
}

}  // namespace fw
