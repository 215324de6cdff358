// Plays one patient's whole treatment with the bot, headless, and writes what it did as a
// driver script: the page then replays the bot's game on its own build of the program.
//   web_bot_script VIEW SEED OUT
#include <charconv>
#include <iostream>
#include <string>

#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/ScriptWriter.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: web_bot_script VIEW SEED OUT\n";
    return 2;
  }
  const std::string view = argv[1];
  const std::string seedText = argv[2];
  std::uint64_t seed = 0;
  std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
  patienttest::Game g(seed, view);
  patienttest::ScriptWriter script(g);
  script.line("# fangwick --headless --start " + view + " --seed " + std::to_string(seed));
  script.line("# The bot's whole treatment of " + view + ", as it played it headless.");
  patienttest::Bot bot(g, seed * 7919);
  bot.stepFrame = [&] { script.frame(); };
  if (!bot.playToEnd()) {
    std::cerr << "web_bot_script: the bot did not finish " << view << ": " << bot.problem() << '\n';
    return 1;
  }
  script.line("expect $sceneName LoadingScreen");
  script.line("scene");
  if (!script.save(argv[3])) {
    std::cerr << "web_bot_script: cannot write " << argv[3] << '\n';
    return 1;
  }
  return 0;
}
