/*
 * Turns the command line into ProgramOptions and words the help texts, both from one table with a
 * row for each option. parseOptions finds an argument's row, checks that the mode takes it,
 * gathers the value and lets the row's apply function store it or return an error message. The
 * help builders pick rows from the same table and ask each for its line in the given mode.
 * parseOptions needs the mode up front, which runModeOf reads from the same arguments.
 * defaultAssetDir stands apart and looks for the asset folder on disk.
 */
#include "engine/driver/Options.h"

#include <algorithm>
#include <iostream>
#include <random>

#include "engine/ProgramName.h"
#include "engine/driver/Format.h"

namespace fw {

namespace {

enum class Takes { Both, WindowOnly, HeadlessOnly };

// One option: its name, its value's placeholder (none: a flag), the mode that takes it, how
// its value lands in the options (an error message for a bad one) and its help line.
struct OptionRow {
  const char* name;
  const char* value;
  Takes takes;
  // Called each time the option appears, in argument order, so a repeated option ends with its
  // last value. These are plain function pointers, so the lambdas in the table cannot capture
  // anything.
  std::string (*apply)(const std::string& value, ProgramOptions& out);
  // The help line for a mode; empty for the mode that does not take the option.
  std::string (*help)(RunMode mode, const HelpNotes& notes);
};

// A flag's row: it sets one member of the options.
template <bool ProgramOptions::*kFlag>
std::string setFlag(const std::string&, ProgramOptions& out) {
  out.*kFlag = true;
  return {};
}

// The help line of an option that no mode's list shows.
std::string unlisted(RunMode, const HelpNotes&) { return {}; }

std::string sizeError(const char* option, const char* unit, const std::string& value) {
  return std::string(option) + " needs WIDTHxHEIGHT" + unit + " (1 to " +
         std::to_string(kMaxFrameSide) + " each), not " + echoed(value);
}

// Row order is the order of the list from optionsHelpText. A default such as 768x1024 for --frame
// is only worded here; the value itself is set in ProgramOptions, so the two must change together.
const OptionRow kOptions[] = {
    {"--headless", nullptr, Takes::HeadlessOnly, setFlag<&ProgramOptions::headless>, unlisted},
    {"--help", nullptr, Takes::Both, setFlag<&ProgramOptions::help>, unlisted},
    {"--help-script", nullptr, Takes::Both, setFlag<&ProgramOptions::helpScript>, unlisted},
    {"--help-ads", nullptr, Takes::Both, setFlag<&ProgramOptions::helpAds>, unlisted},
    {"--start", "SCREEN", Takes::Both,
     [](const std::string& v, ProgramOptions& o) {
       o.start = v;
       return std::string();
     },
     [](RunMode, const HelpNotes& n) { return "first screen after start-up: " + n.screens; }},
    {"--seed", "N", Takes::Both,
     [](const std::string& v, ProgramOptions& o) {
       // The seed is an unsigned 64-bit number, so -1 is refused by the number parser rather than
       // wrapped round to a huge value.
       if (parseNumber(v, o.seed)) return std::string();
       return "--seed needs a whole number from 0 to 18446744073709551615, not " + echoed(v);
     },
     [](RunMode m, const HelpNotes&) {
       return std::string("seed of the game's random draws (default ") +
              (m == RunMode::Headless ? "1)" : "new every run)");
     }},
    {"--store", "FILE", Takes::Both,
     [](const std::string& v, ProgramOptions& o) {
       o.store = v;
       return std::string();
     },
     [](RunMode m, const HelpNotes& n) {
       return "settings file (default: " +
              (m == RunMode::Headless ? std::string("empty settings kept in memory")
                                      : n.windowStore) +
              ")";
     }},
    {"--frame", "WxH", Takes::HeadlessOnly,
     [](const std::string& v, ProgramOptions& o) {
       return parseFrameSize(v, o.frame) ? std::string() : sizeError("--frame", " in pixels", v);
     },
     [](RunMode, const HelpNotes&) { return std::string("frame size in pixels (default 768x1024)"); }},
    {"--window", "WxH", Takes::WindowOnly,
     [](const std::string& v, ProgramOptions& o) {
       return parseFrameSize(v, o.window) ? std::string() : sizeError("--window", "", v);
     },
     [](RunMode, const HelpNotes& n) {
       return "window size (default " + n.window + ", shrunk to fit the screen)";
     }},
    {"--fullscreen", nullptr, Takes::WindowOnly, setFlag<&ProgramOptions::fullscreen>,
     [](RunMode, const HelpNotes&) { return std::string("start in full screen"); }},
    {"--parental-gate", nullptr, Takes::Both,
     [](const std::string&, ProgramOptions& o) {
       o.parentalGate = true;
       return std::string();
     },
     [](RunMode, const HelpNotes&) {
       return std::string("a grown-ups' check (hold a button for 3 seconds) before any link out or "
                          "the share; also on with the setting parentalGate=1");
     }},
    {"--assets", "DIR", Takes::Both,
     [](const std::string& v, ProgramOptions& o) {
       o.assets = v;
       return std::string();
     },
     [](RunMode, const HelpNotes&) {
       return std::string("pictures, sounds and particle files (default: assets beside the program, "
                          "else " FW_INSTALLED_ASSET_DIR " from the program's folder)");
     }},
    {"--ads", "KEY=V,...", Takes::Both,
     [](const std::string& v, ProgramOptions& o) {
       if (!splitAdsList(v)) return "--ads needs KEY=NUMBER,..., not " + echoed(v);
       o.ads = v;
       return std::string();
     },
     [](RunMode, const HelpNotes& n) { return "ad stand-in: " + n.adsKeys; }},
    {"--record", "FILE", Takes::WindowOnly,
     [](const std::string& v, ProgramOptions& o) {
       o.record = v;
       return std::string();
     },
     [](RunMode, const HelpNotes&) {
       return std::string(
           "write what you play as a headless script (seed and frame size in its first line); "
           "replay it with --headless --script FILE");
     }},
    {"--frame-stats", "FILE", Takes::Both,
     [](const std::string& v, ProgramOptions& o) {
       o.frameStats = v;
       return std::string();
     },
     [](RunMode m, const HelpNotes&) {
       return std::string(m == RunMode::Headless ? "draw every frame offscreen and, at exit, "
                                                 : "at exit, ") +
              "write figures of the drawn frames to FILE (CPU time, blended screens, picture "
              "bytes, loading time, peak memory)";
     }},
    {"--script", "FILE|-", Takes::Both,
     [](const std::string& v, ProgramOptions& o) {
       o.script = v;
       return std::string();
     },
     [](RunMode m, const HelpNotes&) {
       return std::string(m == RunMode::Headless
                              ? "the script to run; - reads standard input"
                              : "play a driver script (as with --headless) in the window at real "
                                "time, with sound, then exit with its code; a recording plays "
                                "back as it was played");
     }},
};

bool takenIn(const OptionRow& row, RunMode mode) {
  return row.takes == Takes::Both ||
         row.takes == (mode == RunMode::Headless ? Takes::HeadlessOnly : Takes::WindowOnly);
}

const OptionRow* findOption(const std::string& name) {
  // "-h" is the short --help.
  const std::string full = name == "-h" ? "--help" : name;
  for (const OptionRow& row : kOptions) {
    if (full == row.name) return &row;
  }
  return nullptr;
}

// Two 32-bit draws fill 64 bits: one is shifted into the upper half, the other XORed into the
// lower half, which the shift left zero. The cast comes before the shift because shifting a 32-bit
// value by 32 is undefined.
std::uint64_t freshSeed() {
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

// Joins `words` with spaces, starting a new line (at `indent`) before a word that would pass
// `width` columns.
std::string wrappedWords(const std::vector<std::string>& words, std::size_t indent, std::size_t width) {
  std::string out;
  std::size_t column = indent;
  for (const std::string& word : words) {
    // A line holding no word yet never breaks, so a word wider than the whole line stands alone
    // and runs past the width instead of leaving a blank line. The 1 is the space before the word:
    // with width 92 and column 85, six letters reach 92 and stay, seven start a new line.
    if (column > indent && column + 1 + word.size() > width) {
      out += '\n' + std::string(indent, ' ');
      column = indent;
    } else if (column > indent) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
  }
  return out;
}

// Wraps `text` at word ends so no line passes `width` columns; later lines start at `indent`.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // With <=, empty text still yields one empty word. At the last word find returns npos, min turns
  // it into the text's size, and the step past it ends the loop.
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return wrappedWords(words, indent, width);
}

}  // namespace

// Splits at the first x and needs a whole number on each side, so 640x480 passes while x480, 640x
// and 640x480x2 fail. The result is written only when both sides hold.
bool parseSizeText(std::string_view text, Size& out) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0;
  int h = 0;
  if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
  if (w <= 0 || h <= 0) return false;
  out = Size{static_cast<float>(w), static_cast<float>(h)};
  return true;
}

bool parseFrameSize(std::string_view text, Size& out) {
  Size size;
  if (!parseSizeText(text, size) || size.width > kMaxFrameSide || size.height > kMaxFrameSide) return false;
  out = size;
  return true;
}

bool isAdKey(std::string_view key, const std::vector<std::string>& keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool parseAdValue(std::string_view text, int& value) { return parseNumber(text, value); }

AdSettingFault adSettingFault(std::string_view key, std::string_view value,
                              const std::vector<std::string>& keys, int* parsed) {
  if (!isAdKey(key, keys)) return AdSettingFault::UnknownKey;
  int v = 0;
  if (!parseAdValue(value, v)) return AdSettingFault::NotANumber;
  if (parsed != nullptr) *parsed = v;
  return AdSettingFault::None;
}

std::optional<std::vector<std::pair<std::string, int>>> splitAdsList(const std::string& list,
                                                                     std::string* badPart) {
  std::vector<std::pair<std::string, int>> out;
  std::size_t start = 0;
  // With <=, an empty last part gets its turn: for "a=1," start ends at 4, the list's size, the
  // part is empty and the list is refused. An empty list fails the same way.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string part = list.substr(start, comma - start);
    const std::size_t eq = part.find('=');
    int value = 0;
    // The key must not be empty, and what follows the first equals sign must be a number in full,
    // so a=1=2 fails. Keys are not compared with one another: a repeated key stays in the result
    // twice, in order.
    if (eq == std::string::npos || eq == 0 || !parseAdValue(std::string_view(part).substr(eq + 1), value)) {
      if (badPart != nullptr) *badPart = part;
      return std::nullopt;
    }
    out.emplace_back(part.substr(0, eq), value);
    start = comma + 1;
  }
  return out;
}

bool hasOption(const std::vector<std::string>& args, const std::string& name) {
  // rfind from position 0 can match only at the start, which makes it a prefix test; with the
  // equals sign added, --seed matches --seed=5 but not --seeds.
  return std::any_of(args.begin(), args.end(), [&](const std::string& a) {
    return a == name || a.rfind(name + "=", 0) == 0;
  });
}

RunMode runModeOf(const std::vector<std::string>& args) {
  return hasOption(args, "--headless") ? RunMode::Headless : RunMode::Window;
}

// Stops at the first error, leaving in out whatever the earlier arguments set, so a caller should
// use out only after an empty message.
std::string parseOptions(const std::vector<std::string>& args, RunMode mode, ProgramOptions& out) {
  bool haveSeed = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only names starting with -- are split, at the first equals sign: --ads=banner=90 becomes
    // --ads with the value banner=90. The name is cut short here, so the unknown option message
    // goes back to args[i] for the full text.
    if (name.rfind("--", 0) == 0) {
      if (const std::size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    }
    const OptionRow* row = findOption(name);
    if (row == nullptr) return "unknown option " + echoed(args[i]);
    if (!takenIn(*row, mode)) {
      return name + (mode == RunMode::Window
                            ? " belongs to a headless run: start with --headless"
                            : " belongs to a windowed run: leave out --headless");
    }
    std::string value;
    if (row->value == nullptr) {
      if (inlineValue) return name + " takes no value";
    } else {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Moves past the value so the loop does not read it as an option. The next argument is
        // taken whatever it looks like, which lets --script take a lone dash.
        value = args[++i];
      }
      // Catches both an option at the end of the line and an empty inline value: --store= does not
      // reach for the next argument.
      if (value.empty()) return name + " needs a value";
    }
    if (std::string error = row->apply(value, out); !error.empty()) return error;
    haveSeed = haveSeed || name == "--seed";
  }
  if (mode == RunMode::Window) {
    // Only after the loop is it known that no --seed came. A headless run keeps the seed already
    // in out, 1 by default.
    if (!haveSeed) out.seed = freshSeed();
    return {};
  }
  if (out.help || out.helpScript || out.helpAds) return {};
  if (out.headless && out.script.empty())
    return "--headless needs --script FILE (or - for standard input)";
  return {};
}

// Help texts fit a terminal of this many columns.
constexpr std::size_t kHelpWidth = 92;

// Leaves at least two spaces between the columns. With column 20, "  --start SCREEN" is 16 long
// and gets four; "  --frame-stats FILE" is 20 long, so its text starts on the next line.
std::string helpEntry(const std::string& left, const std::string& text, std::size_t column) {
  const std::string gap = left.size() + 1 < column ? std::string(column - left.size(), ' ')
                                                   : "\n" + std::string(column, ' ');
  return left + gap + wrapped(text, column, kHelpWidth) + '\n';
}

namespace {

// The usage line of `rows` (after the program's name and `first`, when given) and a help entry
// for each row, as `mode` words it.
std::string usageAndEntries(const std::vector<const OptionRow*>& rows, RunMode mode,
                            const HelpNotes& notes, const char* first) {
  constexpr std::size_t kHelpColumn = 20;
  // The usage wraps between options, never inside one ("[--script FILE|-]").
  std::vector<std::string> usage;
  if (first != nullptr) usage.emplace_back(first);
  std::string lines;
  for (const OptionRow* row : rows) {
    const std::string help = row->help(mode, notes);
    std::string left = std::string(row->name) + (row->value ? std::string(" ") + row->value : "");
    // Only a headless run needs a script; a window plays one if it is given.
    const bool required = mode == RunMode::Headless && std::string(row->name) == "--script";
    usage.push_back(required ? left : "[" + left + "]");
    lines += helpEntry("  " + left, help, kHelpColumn);
  }
  return notes.program + " " + wrappedWords(usage, notes.program.size() + 1, kHelpWidth) + "\n\n" +
         lines;
}

}  // namespace

std::string optionsHelpText(RunMode mode, const HelpNotes& notes) {
  std::vector<const OptionRow*> rows;
  for (const OptionRow& row : kOptions) {
    // An empty help text keeps a row out of the list, so --help and --headless get no entry; the
    // usage line is given --headless through the last argument below instead.
    if (takenIn(row, mode) && !row.help(mode, notes).empty()) rows.push_back(&row);
  }
  return usageAndEntries(rows, mode, notes, mode == RunMode::Headless ? "--headless" : nullptr);
}

std::string playerHelpText(const HelpNotes& notes) {
  std::vector<const OptionRow*> rows;
  // This list sets the order shown, not the table. Each name has to have a row in kOptions,
  // because usageAndEntries reads the pointers without testing them.
  for (const char* name : {"--start", "--window", "--fullscreen", "--store", "--record"}) {
    rows.push_back(findOption(name));
  }
  return usageAndEntries(rows, RunMode::Window, notes, nullptr);
}

std::filesystem::path defaultAssetDir() {
  std::error_code ec;
  // This link names the running program on Linux. Where it cannot be read, ec is set instead of an
  // exception thrown, and the current folder stands in for the program's.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path home = ec || exe.empty() ? std::filesystem::path(".") : exe.parent_path();
  // The build tree keeps the assets beside the program; an install keeps them under share/.
  const std::filesystem::path candidates[] = {home / "assets",
                                              (home / FW_INSTALLED_ASSET_DIR).lexically_normal()};
  for (const std::filesystem::path& dir : candidates) {
    if (std::filesystem::is_directory(dir, ec)) return dir;
  }
  // Every picture and sound then reports its own path as it is asked for, once each.
  static bool told = false;
  if (!told) {
    told = true;
    std::cerr << programName() << ": no asset folder: looked in " << candidates[0].string() << " and "
              << candidates[1].string() << "; playing with placeholders (--assets DIR names one)\n";
  }
  // Neither candidate was a folder, yet the caller still gets a path, so a returned path is no
  // proof that the folder exists.
  return candidates[1];
}

}  // namespace fw
