/*
 * Turns the command line of a headless run into a HeadlessArgs, and holds the usage text for it.
 * parseHeadlessArgs walks the arguments once and hands frame sizes and ad lists to the two small
 * parsers above it, which accept a text only as a whole. The first problem ends the walk with a
 * message, and an empty string means success. Rules that involve two options wait until the walk
 * is over, so the order of options on the line does not matter to them.
 */
#include "engine/backends/headless/Options.h"

namespace fw {

// Splits at the first 'x', so "768x1024" gives 768 and 1024, while "1x2x3" fails because "2x3" is
// not a whole number. The sides are read as signed ints, which lets "-5" parse and then be refused
// by the range check. `out` is written only on success.
bool parseFrameSize(std::string_view text, Size& out) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0;
  int h = 0;
  if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
  if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide) return false;
  out = Size{static_cast<float>(w), static_cast<float>(h)};
  return true;
}

std::optional<std::vector<std::pair<std::string, int>>> splitAdsList(const std::string& list) {
  std::vector<std::pair<std::string, int>> out;
  std::size_t start = 0;
  // The `<=` gives a trailing comma its empty last part: "a=1," has size 4, start becomes 4, and
  // the empty part is refused. An empty list is refused the same way. After the true last part
  // start is size + 1, which ends the loop.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string part = list.substr(start, comma - start);
    const std::size_t eq = part.find('=');
    int value = 0;
    // A key must have at least one character, so "=1" fails. The split is at the first '=', so
    // "a=1=2" fails too, as "1=2" is no number.
    if (eq == std::string::npos || eq == 0 || !parseNumber(part.substr(eq + 1), value)) {
      return std::nullopt;
    }
    // Pairs keep the order of the list, and a repeated key stays in it twice.
    out.emplace_back(part.substr(0, eq), value);
    start = comma + 1;
  }
  return out;
}

// Options seen before an error have already been stored, so `out` may be half filled when a
// message comes back. When an option is repeated, the last value wins.
std::string parseHeadlessArgs(const std::vector<std::string>& args, HeadlessArgs& out) {
  bool haveScript = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      // Only the first '=' separates name from value: "--ads=banner=90" becomes "--ads" with the
      // value "banner=90".
      if (const std::size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    }
    auto flag = [&]() -> std::string {
      return inlineValue ? name + " takes no value" : std::string();
    };
    std::string value;
    auto takeValue = [&]() -> bool {
      if (inlineValue) {
        value = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      // Advances the loop's own index, so the value is not read again as an option. Whatever comes
      // next is taken, even if it begins with "--".
      value = args[++i];
      return true;
    };

    if (name == "--headless") {
      if (auto e = flag(); !e.empty()) return e;
      out.headless = true;
    } else if (name == "--help" || name == "-h") {
      if (auto e = flag(); !e.empty()) return e;
      out.help = true;
    } else if (name == "--start" || name == "--seed" || name == "--store" || name == "--frame" ||
               name == "--assets" || name == "--ads" || name == "--script") {
      if (!takeValue()) return name + " needs a value";
      // Catches "--seed=" and an empty argument, which takeValue accepts as given.
      if (value.empty()) return name + " needs a value";
      if (name == "--start") {
        out.start = value;
      } else if (name == "--seed") {
        if (!parseNumber(value, out.seed)) {
          return "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
        }
      } else if (name == "--store") {
        out.store = value;
      } else if (name == "--frame") {
        if (!parseFrameSize(value, out.frame)) {
          return "--frame needs WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxFrameSide) +
                 " each), not '" + value + "'";
        }
      } else if (name == "--assets") {
        out.assets = value;
      } else if (name == "--ads") {
        // The split is only a check of the shape; the pairs are dropped and the text is kept as
        // given.
        if (!splitAdsList(value)) return "--ads needs KEY=NUMBER,..., not '" + value + "'";
        out.ads = value;
      } else {
        out.script = value;
        haveScript = true;
      }
    } else {
      // Quotes the argument as typed, since `name` may have lost its "=value" part.
      return "unknown option '" + args[i] + "'";
    }
  }
  // Help skips the pairing rules below, so "--help" works alone; a bad option anywhere on the line
  // has still been reported by then.
  if (out.help) return {};
  if (out.headless && !haveScript)
    return "--headless needs --script FILE (or - for standard input)";
  if (!out.headless && haveScript) return "--script works only with --headless";
  return {};
}

// The defaults quoted here, seed 1 and frame 768x1024, repeat the initializers in HeadlessArgs as
// plain text, so a change to one needs the same change in the other.
std::string headlessHelpText() {
  return "fangwick --headless [--start SCREEN] [--seed N] [--store FILE] [--frame WxH]\n"
         "         [--assets DIR] [--ads KEY=V,...] --script FILE|-\n"
         "\n"
         "Runs the game without window or sound on a virtual clock of 1/60 s frames, driven by\n"
         "a script of commands (one a line, '#' starts a comment; FILE - reads standard input).\n"
         "\n"
         "  --start SCREEN   first screen after start-up: LoadingScreen (default), MainScreen,\n"
         "                   View1 ... View4\n"
         "  --seed N         seed of the game's random draws (default 1)\n"
         "  --store FILE     settings file (default: empty settings kept in memory)\n"
         "  --frame WxH      frame size in pixels (default 768x1024)\n"
         "  --assets DIR     pictures, sounds and particle files (default: assets beside the "
         "program)\n"
         "  --ads KEY=V,...  ad stand-in: interstitial, rewarded, unity-fullscreen,\n"
         "                   unity-rewarded (0/1), banner (height in pixels), unity, facebook\n"
         "                   (0: that Java class is missing)\n"
         "\n"
         "Commands (points are in the running screen's root layer coordinates, v... in view\n"
         "coordinates of 768 x 1024):\n"
         "  wait S | frames N                 advance round(S*60) or N frames\n"
         "  down|move|up X Y, tap X Y         touches at a layer point\n"
         "  vdown|vmove|vup X Y               touches at a view point\n"
         "  drag X1 Y1 X2 Y2 N                down, N moves ending at 2, up\n"
         "  key back                          the back key\n"
         "  print SEL [PROP...] | print $NAME a node's properties, a screen member or global\n"
         "  expect SEL PROP VALUE | expect $NAME VALUE   fail (exit 1) when different\n"
         "  scene | sounds | log | store      the running screen, audio log, platform log,\n"
         "                                    settings\n"
         "  ads KEY V | ads grant | ads reward PLACEMENT   drive the ad stand-in\n"
         "  background | foreground           the app leaves / comes back\n"
         "  shot FILE                         the current frame as a PNG\n"
         "SEL: a node name, #TAG, %PICTURE or / (the root layer). PROP: x y sx sy rotation\n"
         "opacity visible tag z picture ax ay w h box wx wy actions.\n"
         "Exit code: 0 done, 1 an expect failed, 2 a bad script or a missing node.\n";
}

}  // namespace fw
