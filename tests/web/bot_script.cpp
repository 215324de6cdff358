// Plays one patient's whole treatment with the bot, headless, and writes what it did as a
// driver script: the page then replays the bot's game on its own build of the program.
//   web_bot_script VIEW SEED OUT
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/patients/Bot.h"

namespace {

// Enough digits that the driver reads back the very same float.
std::string exact(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: web_bot_script VIEW SEED OUT\n";
    return 2;
  }
  const std::string view = argv[1];
  const std::string seedText = argv[2];
  std::uint64_t seed = 0;
  std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
  std::ofstream out(std::string(argv[3]) + ".tmp", std::ios::trunc);
  out << "# fangwick --headless --start " << view << " --seed " << seed << "\n"
      << "# The bot's whole treatment of " << view << ", as it played it headless.\n";
  patienttest::Game g(seed, view);
  patienttest::Bot bot(g, seed * 7919);
  int frames = 0;
  auto flushFrames = [&] {
    if (frames > 0) out << "frames " << frames << '\n';
    frames = 0;
  };
  g.harness().onTouch = [&](const char* kind, fw::Vec2 p) {
    flushFrames();
    out << kind << ' ' << exact(p.x) << ' ' << exact(p.y) << '\n';
  };
  bot.stepFrame = [&] {
    g.frames(1);
    ++frames;
  };
  if (!bot.playToEnd()) {
    std::cerr << "web_bot_script: the bot did not finish " << view << ": " << bot.problem() << '\n';
    return 1;
  }
  flushFrames();
  out << "expect $sceneName LoadingScreen\nscene\n";
  out.close();
  if (!out || std::rename((std::string(argv[3]) + ".tmp").c_str(), argv[3]) != 0) {
    std::cerr << "web_bot_script: cannot write " << argv[3] << '\n';
    return 1;
  }
  return 0;
}
