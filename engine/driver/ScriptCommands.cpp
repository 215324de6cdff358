/*
 * Holds the table of script commands: each row pairs a function that turns a line's words into a
 * Command with a function that carries that Command out. Parsing must come first and succeed,
 * because the run functions index into the numbers and properties without checking them again.
 * Running reaches the game and the output through the ScriptRun it is handed, and nothing is kept
 * in this code between commands. A run function answers 0 to go on, 1 when an expectation is not
 * met, and 2 when a command cannot be done.
 */
#include "engine/driver/ScriptCommands.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <istream>
#include <iterator>
#include <ostream>
#include <typeinfo>

#include "engine/CharConv.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ProgramName.h"
#include "engine/Scene.h"
#include "engine/driver/Format.h"
#include "engine/driver/OptionFiles.h"
#include "engine/driver/Options.h"

namespace fw::script {

namespace {

// Expected and actual numbers agree within this.
constexpr double kTolerance = 0.01;
// One command steps or draws at most a day of frames at 60 a second: more is a typo, and a
// count stays well inside an int.
constexpr long long kMaxFrames = 24LL * 60 * 60 * 60;

// Both figures come from kMaxFrames, so the message follows the constant: 5184000 frames, and
// divided by 60 that is 86400 s.
std::string overTheLimit(const char* command) {
  return std::string(command) + " is limited to a day of game time (" + std::to_string(kMaxFrames) +
         " frames, " + std::to_string(kMaxFrames / 60) + " s)";
}

// The whole text must be a number: "12px" is refused because reading stops before the end.
// Infinities and NaN are refused too, so callers can round and compare the result without special
// cases.
std::optional<double> parseDouble(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = fromChars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Base ten with nothing around it: from_chars takes no leading white space or '+', "3.0" fails
// because reading stops at the dot, and a value too large for long long comes back as an error,
// not as a wrapped number.
std::optional<long long> parseInteger(const std::string& text) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

std::string usageOf(const CommandRow& row) {
  return std::string("usage: ") + row.usage;
}

// Exactly `total` arguments, the first `count` of them numbers.
std::string readNumbers(const CommandRow& row, const Args& args, std::size_t count, Command& cmd,
                        std::size_t total) {
  // Checking the count first keeps args[i] in range, provided `count` is not above `total`.
  // Arguments after the first `count` are left for the caller to read, as drag does with its
  // fifth. On a bad number the earlier ones are already in `cmd`, so a Command whose parse gave a
  // message must not be run.
  if (args.size() != total) return usageOf(row);
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = parseDouble(args[i]);
    if (!v) return echoed(args[i]) + " is not a number (" + usageOf(row) + ")";
    cmd.numbers.push_back(*v);
  }
  return {};
}

// One whole number, kLeast or more, up to a day of frames.
template <int kLeast>
std::string parseCount(const CommandRow& row, const Args& args, Command& cmd, const DriverHooks&) {
  // A wrong number of arguments and a word that is no whole number both end as nullopt, so they
  // share the usage message. A number that is fine but too large gets the limit's own message.
  const auto n = args.size() == 1 ? parseInteger(args[0]) : std::nullopt;
  if (!n || *n < kLeast) return usageOf(row);
  if (*n > kMaxFrames) return overTheLimit(row.name);
  // Counts are stored as double like the other numbers. A day of frames is far below 2^53, so the
  // cast back to int when the command runs gives the same count.
  cmd.numbers.push_back(static_cast<double>(*n));
  return std::string();
}

std::string parsePoint(const CommandRow& row, const Args& args, Command& cmd, const DriverHooks&) {
  return readNumbers(row, args, 2, cmd, 2);
}

std::string parseNothing(const CommandRow& row, const Args& args, Command&, const DriverHooks&) {
  return args.empty() ? std::string() : std::string(row.name) + " takes no arguments";
}

// The first character decides the kind: "/" alone is the root layer, "#12" is tag 12, "%a.png" is
// the picture a.png, and anything else is a name, "/a" included. It follows that a node whose name
// starts with '#' or '%' can't be reached by that name. The text as written is kept first, since
// print and expect repeat it in their output.
std::string parseSelector(const std::string& text, Selector& out) {
  out.text = text;
  if (text == "/") {
    out.kind = Selector::Kind::Root;
    return {};
  }
  if (text[0] == '#') {
    const auto tag = parseInteger(text.substr(1));
    // The range is checked before narrowing to int, so #2147483648 is refused instead of turning
    // into some other tag.
    if (!tag || *tag < INT32_MIN || *tag > INT32_MAX) {
      return "bad selector " + echoed(text) + ": #TAG needs a whole number";
    }
    out.kind = Selector::Kind::Tag;
    out.tag = static_cast<int>(*tag);
    return {};
  }
  if (text[0] == '%') {
    if (text.size() == 1) return "bad selector '%': %PICTURE needs a file name";
    out.kind = Selector::Kind::Picture;
    out.value = text.substr(1);
    return {};
  }
  out.kind = Selector::Kind::Name;
  out.value = text;
  return {};
}

// `print` and `expect`: a node selector with properties, or $NAME; `expect` ends with the
// value it wants.
std::string parseQuery(const CommandRow& row, const Args& args, Command& cmd, bool expect) {
  // Fills either `member` or `selector`, and the run functions tell the two apart by whether
  // `member` is empty; that is why a bare '$' has to be refused here. "expect $score 10" gives
  // member "score" and value "10".
  if (args.empty()) return usageOf(row);
  if (args[0][0] == '$') {
    cmd.member = args[0].substr(1);
    if (cmd.member.empty()) return "'$' needs a name";
    if (!expect && args.size() != 1) return "print $NAME takes no properties";
    if (expect && args.size() != 2) return "usage: expect $NAME VALUE";
    if (expect) cmd.value = args[1];
    return {};
  }
  if (auto e = parseSelector(args[0], cmd.selector); !e.empty()) return e;
  if (expect && args.size() != 3) return "usage: expect SEL PROP VALUE";
  // For expect the words are selector, property, value, so the loop stops before index 2 and takes
  // one property. For print every word after the selector is a property; with none, `props` stays
  // empty and the run function falls back to the default ones. Unknown names are caught here,
  // before the command runs.
  const std::size_t propEnd = expect ? 2 : args.size();
  for (std::size_t i = 1; i < propEnd; ++i) {
    if (!isNodeProperty(args[i])) return "unknown property " + echoed(args[i]);
    cmd.props.push_back(args[i]);
  }
  if (expect) cmd.value = args[2];
  return {};
}

// Depth first, a node before its children, so with several nodes showing the picture the first in
// that order wins. `node` must not be null; findIn checks the root before calling.
Node* findByPicture(Node* node, const std::string& picture) {
  if (node->pictureName() == picture) return node;
  for (const NodePtr& child : node->getChildren()) {
    if (Node* hit = findByPicture(child.get(), picture)) return hit;
  }
  return nullptr;
}

// Empty pieces are kept: "1," gives "1" and "", and an empty string gives one empty piece, so the
// result has at least one element. After the last comma, `comma` is npos and the oversized length
// makes substr take the rest of the string.
std::vector<std::string> splitCommas(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = s.find(',', start);
    parts.push_back(s.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// Compares piece by piece, so a value such as "100,50" matches "100.00,50.004". Two pieces are
// compared as numbers only when both parse as such; otherwise they must be the same text. A
// different number of pieces is a mismatch.
bool sameValue(const std::string& expected, const std::string& actual) {
  const auto e = splitCommas(expected);
  const auto a = splitCommas(actual);
  if (e.size() != a.size()) return false;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const auto en = parseDouble(e[i]);
    const auto an = parseDouble(a[i]);
    if (en && an) {
      // The extra 1e-9 lets a difference of 0.01 pass despite binary rounding: 1.01 - 1 comes out
      // slightly above 0.01.
      if (std::fabs(*en - *an) > kTolerance + 1e-9) return false;
    } else if (e[i] != a[i]) {
      return false;
    }
  }
  return true;
}

#ifdef __EMSCRIPTEN__
// The file's bytes in base64; the file is removed.
std::string base64OfFile(const std::string& path) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(path.c_str());
  std::string out;
  // Takes three bytes at a time as 24 bits and cuts them into four 6-bit digits. A short last
  // group is filled with zero bits, and n bytes yield n + 1 digits with '=' for the rest: the
  // single byte 'M' (0x4D) gives 19 and 16, so "TQ==".
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
      // otherwise extend its sign over the bits already gathered.
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}
#endif

}  // namespace

// A null root gives null, so ScriptRun::find can pass the running scene or the overlay without
// testing it first. Root also gives null here, because that selector is answered by
// ScriptRun::find before it searches any tree.
Node* findIn(Node* root, const Selector& sel) {
  if (!root) return nullptr;
  switch (sel.kind) {
    case Selector::Kind::Name:
      return root->findNodeByName(sel.value);
    case Selector::Kind::Tag:
      return root->findNodeByTag(sel.tag);
    case Selector::Kind::Picture:
      return findByPicture(root, sel.value);
    case Selector::Kind::Root:
      return nullptr;
  }
  return nullptr;
}

// The demangler returns a buffer from malloc that the caller must free; the text is copied into
// `out` before that. On failure the mangled name is returned as it is, and freeing a null pointer
// does nothing.
std::string demangle(const char* mangled) {
  int status = 0;
  char* s = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && s ? s : mangled;
  std::free(s);
  // Classes local to one file still answer with their own name.
  static const std::string kAnonymous = "(anonymous namespace)::";
  // Removes every occurrence, since template arguments can carry the prefix as well. Each pass
  // shortens the string, so the loop ends.
  for (std::size_t at; (at = out.find(kAnonymous)) != std::string::npos;)
    out.erase(at, kAnonymous.size());
  return out;
}

// The state of one run of a script: where it prints and what the commands reach.

namespace {

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// CommandRow; whatever a command needs has to come through its parameters. The order of the rows
// is the order commands() hands out.
const CommandRow kCommands[] = {
    {"wait", "wait SECONDS", "advance round(S*60) frames",
     [](const CommandRow& row, const Args& args, Command& cmd, const DriverHooks&) {
       // readNumbers has to succeed before numbers[0] is looked at. lround takes halves away from
       // zero, so "wait 0.125" is 7.5 frames and runs 8. The longest wait, 86400 s, is 5184000
       // frames and still fits an int.
       if (auto e = readNumbers(row, args, 1, cmd, 1); !e.empty()) return e;
       if (cmd.numbers[0] < 0) return std::string("wait needs a time of 0 or more seconds");
       // Past this, round(S*60) is more than a day of frames.
       if (cmd.numbers[0] * 60.0 >= static_cast<double>(kMaxFrames) + 0.5)
         return overTheLimit("wait");
       return std::string();
     },
     [](ScriptRun& r, const Command& c) {
       // Director::kFrameSeconds is 1/60 s; multiplying keeps halves (0.125 s = 7.5 frames) exact.
       r.target.frames(static_cast<int>(std::lround(c.numbers[0] * 60.0)));
       return 0;
     }},
    {"frames", "frames N (a whole number, 0 or more)", "advance N frames", parseCount<0>,
     [](ScriptRun& r, const Command& c) {
       r.target.frames(static_cast<int>(c.numbers[0]));
       return 0;
     }},
    {"skip", "skip N (a whole number, 0 or more)",
     "advance N frames at once, drawing none of them (a window does not wait for real time)",
     parseCount<0>,
     [](ScriptRun& r, const Command& c) {
       r.target.skip(static_cast<int>(c.numbers[0]));
       return 0;
     }},
    {"down", "down X Y", "a finger goes down at a layer point", parsePoint,
     [](ScriptRun& r, const Command& c) {
       // Layer points are converted when the command runs, not when the line is read, because the
       // conversion asks the director for its present state.
       r.target.touchDown(r.toView(c.numbers[0], c.numbers[1]));
       return 0;
     }},
    {"move", "move X Y", "the finger moves to a layer point", parsePoint,
     [](ScriptRun& r, const Command& c) {
       r.target.touchMove(r.toView(c.numbers[0], c.numbers[1]));
       return 0;
     }},
    {"up", "up X Y", "the finger is lifted at a layer point", parsePoint,
     [](ScriptRun& r, const Command& c) {
       r.target.touchUp(r.toView(c.numbers[0], c.numbers[1]));
       return 0;
     }},
    {"vdown", "vdown X Y", "down at a view point (768 x 1024)", parsePoint,
     [](ScriptRun& r, const Command& c) {
       // View points go to the target as given, without toView.
       r.target.touchDown({static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])});
       return 0;
     }},
    {"vmove", "vmove X Y", "move to a view point", parsePoint,
     [](ScriptRun& r, const Command& c) {
       r.target.touchMove({static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])});
       return 0;
     }},
    {"vup", "vup X Y", "up at a view point", parsePoint,
     [](ScriptRun& r, const Command& c) {
       r.target.touchUp({static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])});
       return 0;
     }},
    {"tap", "tap X Y", "down and up at a layer point", parsePoint,
     [](ScriptRun& r, const Command& c) {
       // The point is converted once, before the finger goes down, so the finger is lifted at the
       // same view point even if the touch moves the layer. The command advances no frames between
       // the two.
       const Vec2 p = r.toView(c.numbers[0], c.numbers[1]);
       r.target.touchDown(p);
       r.target.touchUp(p);
       return 0;
     }},
    {"drag", "drag X1 Y1 X2 Y2 N", "down at 1, N moves evenly spaced ending at 2, up at 2",
     [](const CommandRow& row, const Args& args, Command& cmd, const DriverHooks&) {
       // Five arguments are required but only four are read as numbers; the fifth is a count and
       // goes through parseInteger, which refuses "2.5". It ends up in numbers[4].
       if (auto e = readNumbers(row, args, 4, cmd, 5); !e.empty()) return e;
       const auto n = parseInteger(args[4]);
       if (!n || *n < 1 || *n > 100000)
         return std::string("drag needs N moves, a whole number from 1");
       cmd.numbers.push_back(static_cast<double>(*n));
       return std::string();
     },
     [](ScriptRun& r, const Command& c) {
       const auto& n = c.numbers;
       const Vec2 from{float(n[0]), float(n[1])};
       const Vec2 to{float(n[2]), float(n[3])};
       const int steps = static_cast<int>(n[4]);
       // Interpolates in layer coordinates and converts each point by itself. "drag 0 0 100 0 4"
       // goes down at 0, moves to 25, 50, 75 and 100, and lifts at 100. The command advances no
       // frames between the moves.
       r.target.touchDown(r.toView(from.x, from.y));
       for (int i = 1; i <= steps; ++i) {
         const float t = static_cast<float>(i) / static_cast<float>(steps);
         // The last move uses `to` itself, because from + (to - from) can miss it by a float
         // rounding error, and the finger would then be lifted somewhere other than its last move.
         const Vec2 p = i == steps ? to : from + (to - from) * t;
         r.target.touchMove(r.toView(p.x, p.y));
       }
       r.target.touchUp(r.toView(to.x, to.y));
       return 0;
     }},
    {"key", "key back", "the back key, pressed and released",
     [](const CommandRow& row, const Args& args, Command&, const DriverHooks&) {
       return args.size() == 1 && args[0] == "back" ? std::string() : usageOf(row);
     },
     [](ScriptRun& r, const Command&) {
       r.target.keyBack();
       return 0;
     }},
    {"print", "print SEL [PROP...] or print $NAME",
     "one line: a node's properties, or a screen member or global",
     [](const CommandRow& row, const Args& args, Command& cmd, const DriverHooks&) {
       return parseQuery(row, args, cmd, false);
     },
     [](ScriptRun& r, const Command& c) {
       int code = 0;
       if (!c.member.empty()) {
         // When the name is unknown, r.member has already written the message and set `code` to 2,
         // so nothing is printed and that code is returned.
         const auto v = r.member(c, code);
         if (v) r.out << c.member << '=' << *v << '\n';
         return code;
       }
       const Node* node = r.node(c, code);
       if (!node) return code;
       // The line starts with the selector as typed, followed by PROP=value pairs in the order
       // they were asked for.
       std::string line = c.selector.text;
       for (const std::string& p : c.props.empty() ? defaultNodeProperties() : c.props) {
         line += ' ' + p + '=' + nodeProperty(*node, p);
       }
       r.out << line << '\n';
       return 0;
     }},
    {"expect", "expect SEL PROP VALUE or expect $NAME VALUE",
     "fails the script (exit 1) when the value differs (numbers within 0.01)",
     [](const CommandRow& row, const Args& args, Command& cmd, const DriverHooks&) {
       return parseQuery(row, args, cmd, true);
     },
     [](ScriptRun& r, const Command& c) {
       int code = 0;
       if (!c.member.empty()) {
         const auto v = r.member(c, code);
         // One return covers two cases: without a value `code` is the 2 set by r.member, and with
         // a matching value it is still 0.
         if (!v || sameValue(c.value, *v)) return code;
         return r.fail(1, "expect $" + c.member + ": expected " + c.value + ", got " + *v);
       }
       const Node* node = r.node(c, code);
       if (!node) return code;
       const std::string actual = nodeProperty(*node, c.props[0]);
       if (sameValue(c.value, actual)) return 0;
       // A differing value ends with 1, while a node that can't be found ends with 2, so the exit
       // code tells a failed expectation from a script that could not reach its target.
       return r.fail(1, "expect " + c.selector.text + ' ' + c.props[0] + ": expected " + c.value +
                            ", got " + actual);
     }},
    {"scene", "scene", "the running screen (transition=1 while a fade runs)", parseNothing,
     [](ScriptRun& r, const Command&) {
       r.out << r.sceneLine() << '\n';
       return 0;
     }},
    {"sounds", "sounds", "prints and clears the audio log", parseNothing,
     [](ScriptRun& r, const Command&) { return r.printLines(r.target.takeSounds()); }},
    {"log", "log", "prints and clears the platform log", parseNothing,
     [](ScriptRun& r, const Command&) { return r.printLines(r.target.takeLog()); }},
    {"ads", "ads KEY V, ads grant or ads reward PLACEMENT", "drive the ad stand-in",
     [](const CommandRow& row, const Args& args, Command& cmd, const DriverHooks& hooks) {
       // The words are kept whole, the leading key, grant or reward included, because the hook
       // takes the entire list when the command runs.
       cmd.words = args;
       if (args.empty()) return usageOf(row);
       if (args[0] == "grant") {
         if (args.size() != 1) return usageOf(row);
       } else if (args[0] == "reward") {
         if (args.size() != 2) return usageOf(row);
       } else {
         if (args.size() != 2) return usageOf(row);
         // Settings are checked while the line is read, against the keys the driver's hooks offer,
         // so a misspelt key is reported before the command runs.
         switch (adSettingFault(args[0], args[1], hooks.adsKeys)) {
           case AdSettingFault::UnknownKey: return "unknown ads key " + echoed(args[0]);
           case AdSettingFault::NotANumber: return "ads " + args[0] + " needs a whole number";
           case AdSettingFault::None: break;
         }
       }
       // Tested last, so a malformed line gets its own message first. A line that passes has a
       // hook to call, which is why the run function calls it without testing; both steps must
       // therefore be given the same hooks.
       if (!hooks.ads) return std::string("ads: not available");
       return std::string();
     },
     [](ScriptRun& r, const Command& c) {
       const std::string error = r.hooks.ads(c.words);
       // The hook reports through its text: an empty string means it worked, and anything else
       // becomes the message of a failure with code 2.
       return error.empty() ? 0 : r.fail(2, error);
     }},
    {"background", "background", "the app leaves (frame loop stopped)", parseNothing,
     [](ScriptRun& r, const Command&) {
       r.target.background();
       return 0;
     }},
    {"foreground", "foreground", "the app comes back", parseNothing,
     [](ScriptRun& r, const Command&) {
       r.target.foreground();
       return 0;
     }},
    {"store", "store", "prints the settings, KEY=VALUE a line", parseNothing,
     [](ScriptRun& r, const Command&) {
       for (const auto& [key, value] : fw::userDefaults().entries()) {
         r.out << key << '=' << value << '\n';
       }
       return 0;
     }},
    {"pictures", "pictures",
     "the pictures known now, one a line (name, bytes of pixels held, state, holders), then "
     "pictures held=BYTES",
     parseNothing,
     [](ScriptRun& r, const Command&) {
       // Adds up the bytes of each picture listed, shown or not. The closing line is printed even
       // when there are no pictures, and then reads held=0.
       std::size_t total = 0;
       for (const TextureCache::Held& h : fw::textures().held()) {
         r.out << "picture " << h.name << " bytes=" << h.bytes << " state=" << h.state
               << " users=" << h.users << (h.shown ? " shown" : "") << '\n';
         total += h.bytes;
       }
       r.out << "pictures held=" << total << '\n';
       return 0;
     }},
    {"shot", "shot FILE", "writes the current frame as a PNG at the frame size",
     [](const CommandRow& row, const Args& args, Command& cmd, const DriverHooks&) {
       if (args.size() != 1) return usageOf(row);
       // Only the file name is stored here; whether it can be written turns out when the command
       // runs.
       cmd.value = args[0];
       return std::string();
     },
     [](ScriptRun& r, const Command& c) {
       // The target writes the file itself and answers whether it could. In the Emscripten build
       // the file is then read back, removed and printed as a data URL on one line.
       if (!r.target.shot(c.value))
         return r.fail(2, "cannot write the frame to " + echoed(c.value));
#ifdef __EMSCRIPTEN__
       // A page keeps no files of the caller's: the picture comes back in the output.
       r.out << "shot " << c.value << " data:image/png;base64," << base64OfFile(c.value) << '\n';
#endif
       return 0;
     }},
    {"drawlist", "drawlist FILE",
     "writes what the current frame draws to FILE, one item a line (pictures with their corners, "
     "texture coordinates, colour and blending; rectangles, fades, clips)",
     [](const CommandRow& row, const Args& args, Command& cmd, const DriverHooks&) {
       if (args.size() != 1) return usageOf(row);
       cmd.value = args[0];
       return std::string();
     },
     [](ScriptRun& r, const Command& c) {
       if (!r.target.drawList(c.value)) {
         return r.fail(2, "cannot write the draw list to " + echoed(c.value));
       }
       return 0;
     }},
    {"losetargets", "losetargets",
     "the window's renderer loses what its render targets hold, as a lost GPU device leaves "
     "them, and tells the game (SDL_RENDER_TARGETS_RESET); without a window nothing happens",
     parseNothing,
     [](ScriptRun& r, const Command&) {
       if (!r.target.loseRenderTargets()) return r.fail(2, "cannot tell the game its render targets were lost");
       return 0;
     }},
    {"redraw", "redraw N (a whole number, 1 or more)",
     "draws the current frame N times with the game held still; prints redraw frames=N ms=M "
     "(wall-clock milliseconds a frame, the mean) and, in a window, calls=C (the game's draw "
     "calls in the last of them, as drawn) and empty_ms=E (the same for N frames only cleared "
     "and shown)",
     parseCount<1>,
     [](ScriptRun& r, const Command& c) {
       // parseCount<1> has ruled out 0, so there is at least one frame to take the mean over.
       const int n = static_cast<int>(c.numbers[0]);
       const double ms = r.target.redraw(n);
       // A negative time is the target's sign for failure. It is tested before any output, so a
       // failed redraw leaves no half-written line.
       if (ms < 0) return r.fail(2, "cannot draw the frame");
       char buf[96];
       std::snprintf(buf, sizeof buf, "redraw frames=%d ms=%.3f", n, ms);
       r.out << buf;
       // Negative answers mean there is no such figure, and the field is left out of the line. The
       // draw calls are asked for before emptyFrames runs, so they are read while the redrawn
       // frames are still the latest ones.
       if (const int calls = r.target.lastDrawCalls(); calls >= 0) r.out << " calls=" << calls;
       if (const double empty = r.target.emptyFrames(n); empty >= 0) {
         std::snprintf(buf, sizeof buf, " empty_ms=%.3f", empty);
         r.out << buf;
       }
       r.out << '\n';
       return 0;
     }},
};

}  // namespace

// Matches the full name, case included. The pointer refers to a row of the static table, so a
// Command can hold it for as long as the program runs.
const CommandRow* findCommand(const std::string& name) {
  for (const CommandRow& row : kCommands) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// The words of a line, split at white space as `>>` splits them.

std::span<const CommandRow> commands() {
  // A view of the static table, not a copy, so it stays valid after the call.
  return kCommands;
}

}  // namespace fw::script
