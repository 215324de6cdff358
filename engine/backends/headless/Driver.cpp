/*
 * Plays a text script against a headless game. The whole script is first parsed into Command
 * records, so one malformed line anywhere means that no command runs. ScriptRun then executes the
 * records in order: it feeds touches, time and app events to the runner, looks nodes up in the
 * running scene and then the overlay, and writes answers to one stream and failures to another.
 * The first failing command ends the run. The exit code is 0 for success, 1 for an unmet
 * expectation and 2 for a bad script or a command that could not be carried out.
 */
#include "engine/backends/headless/Driver.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <typeinfo>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/backends/headless/Format.h"
#include "engine/backends/headless/HeadlessRunner.h"

namespace fw {

namespace {

// Expected and actual numbers agree within this.
constexpr double kTolerance = 0.01;
// Keeps the frame count of one wait well inside an int.
constexpr double kMaxWaitSeconds = 24 * 60 * 60;

// Down, Move, Up, Tap and Drag take points in the root layer's coordinates and go through
// layerToWorld; the View variants hand their points to the runner unchanged.
enum class Op {
  Wait,
  Frames,
  Down,
  Move,
  Up,
  ViewDown,
  ViewMove,
  ViewUp,
  Tap,
  Drag,
  KeyBack,
  Print,
  PrintMember,
  Expect,
  ExpectMember,
  Scene,
  Sounds,
  Log,
  Ads,
  Background,
  Foreground,
  Store,
  Shot
};

// kind decides which field counts: value for Name and Picture, tag for Tag, neither for Root. The
// prefix character is cut from value but stays in text.
struct Selector {
  enum class Kind { Name, Tag, Picture, Root };
  Kind kind = Kind::Name;
  std::string text;  // as written, for the output line
  std::string value;
  int tag = -1;
};

// One parsed line. execute() indexes numbers and props without checking their size, so parseLine
// must have stored the full count for the op before it reports success. A new op needs the same
// care on both sides.
struct Command {
  int line = 0;
  Op op = Op::Wait;
  std::vector<double> numbers;
  Selector selector;
  std::vector<std::string> props;
  std::string member;              // $NAME without the '$'
  std::string value;               // expected value / file / ...
  std::vector<std::string> words;  // ads arguments
};

// The names parseLine lets through. Each needs a branch in propValue, which answers an unlisted
// name with empty text instead of an error.
const std::vector<std::string>& knownProps() {
  static const std::vector<std::string> props = {
      "x",       "y",  "sx", "sy", "rotation", "opacity", "visible", "tag", "z",
      "picture", "ax", "ay", "w",  "h",        "box",     "wx",      "wy",  "actions"};
  return props;
}

const std::vector<std::string>& defaultProps() {
  static const std::vector<std::string> props = {"picture", "x",       "y",      "sx",
                                                 "sy",      "opacity", "visible"};
  return props;
}

const std::vector<std::string>& adsKeys() {
  static const std::vector<std::string> keys = {"interstitial",   "rewarded", "unity-fullscreen",
                                                "unity-rewarded", "banner",   "unity",
                                                "facebook"};
  return keys;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// The whole text must be consumed, so "12px" is refused, and so is "+5", because from_chars takes
// no plus sign. from_chars does accept "inf" and "nan"; the isfinite test turns those away, which
// lets later range checks compare without a NaN case.
std::optional<double> parseDouble(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Same strictness as parseDouble: "3.0" stops at the dot and is refused, and a value too large for
// long long comes back as an error code, not a wrapped number.
std::optional<long long> parseInteger(const std::string& text) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// Commands whose first argument is a selector, which may itself start with '#'.
bool takesSelector(const std::string& op) {
  return op == "print" || op == "expect";
}

// Returns an error message, or empty text on success. The text must not be empty, since its first
// character is read; words from splitWords never are. "#12" selects tag 12, "%a.png" the picture
// "a.png", "/" alone the root layer, and anything else, "/a" included, is a node name.
std::string parseSelector(const std::string& text, Selector& out) {
  out.text = text;
  if (text == "/") {
    out.kind = Selector::Kind::Root;
    return {};
  }
  if (text[0] == '#') {
    const auto tag = parseInteger(text.substr(1));
    // The range is tested on the long long, before the cast, so a tag too big for an int is
    // refused and not cut down to some other tag.
    if (!tag || *tag < INT32_MIN || *tag > INT32_MAX) {
      return "bad selector '" + text + "': #TAG needs a whole number";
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

// Reads one line into `cmd`; returns an error message, or empty for a well-formed line.
// `empty` is set for blank and comment lines.
std::string parseLine(const std::string& raw, const DriverHooks& hooks, Command& cmd, bool& empty) {
  std::vector<std::string> words = splitWords(raw);
  // '#' starts a comment, except where a selector "#TAG" is expected.
  for (std::size_t i = 0; i < words.size(); ++i) {
    // "print #5 x # note" keeps "#5", as it is word 1 of a selector command, and is cut at the
    // lone "#". Only the first character of a word counts, so "a#b" stays whole. After print or
    // expect, a comment cannot start at word 1: it is read as a tag.
    if (words[i][0] == '#' && !(i == 1 && takesSelector(words[0]))) {
      words.resize(i);
      break;
    }
  }
  empty = words.empty();
  if (empty) return {};

  const std::string op = words[0];
  const std::vector<std::string> args(words.begin() + 1, words.end());
  // Checks the count before it reads anything, then appends the values in the order written.
  // Callers may index cmd.numbers only after it has returned empty text.
  auto numbers = [&](std::size_t count, const char* usage) -> std::string {
    if (args.size() != count) return std::string("usage: ") + usage;
    for (const std::string& a : args) {
      const auto v = parseDouble(a);
      if (!v) return "'" + a + "' is not a number (usage: " + usage + ")";
      cmd.numbers.push_back(*v);
    }
    return {};
  };
  // Sets the op even when it returns an error; that does no harm, because parseScript drops the
  // Command of a bad line.
  auto noArgs = [&](Op o) -> std::string {
    cmd.op = o;
    return args.empty() ? std::string() : op + " takes no arguments";
  };

  if (op == "wait") {
    cmd.op = Op::Wait;
    if (auto e = numbers(1, "wait SECONDS"); !e.empty()) return e;
    if (cmd.numbers[0] < 0) return "wait needs a time of 0 or more seconds";
    if (cmd.numbers[0] > kMaxWaitSeconds) return "wait is limited to a day of game time";
    return {};
  }
  if (op == "frames") {
    cmd.op = Op::Frames;
    const auto n = args.size() == 1 ? parseInteger(args[0]) : std::nullopt;
    // The upper limit makes the cast to int in execute() exact, and a double holds every 32-bit
    // whole number without loss on the way there.
    if (!n || *n < 0 || *n > INT32_MAX) return "usage: frames N (a whole number, 0 or more)";
    cmd.numbers.push_back(static_cast<double>(*n));
    return {};
  }
  static const std::vector<std::pair<std::string, Op>> pointOps = {
      {"down", Op::Down},      {"move", Op::Move},  {"up", Op::Up},  {"vdown", Op::ViewDown},
      {"vmove", Op::ViewMove}, {"vup", Op::ViewUp}, {"tap", Op::Tap}};
  for (const auto& [name, o] : pointOps) {
    if (op == name) {
      cmd.op = o;
      const std::string usage = name + " X Y";
      return numbers(2, usage.c_str());
    }
  }
  if (op == "drag") {
    cmd.op = Op::Drag;
    const char* usage = "drag X1 Y1 X2 Y2 N";
    if (args.size() != 5) return std::string("usage: ") + usage;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto v = parseDouble(args[i]);
      if (!v) return "'" + args[i] + "' is not a number (usage: " + usage + ")";
      cmd.numbers.push_back(*v);
    }
    const auto n = parseInteger(args[4]);
    // N is read as an integer, apart from the four coordinates, so "2.5" moves are refused. The
    // upper limit keeps one line to at most 100000 moves.
    if (!n || *n < 1 || *n > 100000) return "drag needs N moves, a whole number from 1";
    cmd.numbers.push_back(static_cast<double>(*n));
    return {};
  }
  if (op == "key") {
    cmd.op = Op::KeyBack;
    if (args.size() != 1 || args[0] != "back") return "usage: key back";
    return {};
  }
  if (op == "print" || op == "expect") {
    const bool print = op == "print";
    if (args.empty())
      return print ? "usage: print SEL [PROP...] or print $NAME"
                   : "usage: expect SEL PROP VALUE or expect $NAME VALUE";
    if (args[0][0] == '$') {
      cmd.op = print ? Op::PrintMember : Op::ExpectMember;
      cmd.member = args[0].substr(1);
      if (cmd.member.empty()) return "'$' needs a name";
      if (print && args.size() != 1) return "print $NAME takes no properties";
      if (!print && args.size() != 2) return "usage: expect $NAME VALUE";
      if (!print) cmd.value = args[1];
      return {};
    }
    cmd.op = print ? Op::Print : Op::Expect;
    if (auto e = parseSelector(args[0], cmd.selector); !e.empty()) return e;
    if (!print && args.size() != 3) return "usage: expect SEL PROP VALUE";
    // For expect, only the word after the selector is a property: "expect hero x 10" stores props
    // {x} and value "10". For print, all words after the selector are properties, and none at all
    // leaves props empty, which execute() replaces with the default list.
    const std::size_t propEnd = print ? args.size() : 2;
    for (std::size_t i = 1; i < propEnd; ++i) {
      if (!contains(knownProps(), args[i])) return "unknown property '" + args[i] + "'";
      cmd.props.push_back(args[i]);
    }
    if (!print) cmd.value = args[2];
    return {};
  }
  if (op == "scene") return noArgs(Op::Scene);
  if (op == "sounds") return noArgs(Op::Sounds);
  if (op == "log") return noArgs(Op::Log);
  if (op == "background") return noArgs(Op::Background);
  if (op == "foreground") return noArgs(Op::Foreground);
  if (op == "store") return noArgs(Op::Store);
  if (op == "shot") {
    cmd.op = Op::Shot;
    if (args.size() != 1) return "usage: shot FILE";
    cmd.value = args[0];
    return {};
  }
  if (op == "ads") {
    cmd.op = Op::Ads;
    // The hook receives these words as written, key first, so "ads banner 1" arrives as {"banner",
    // "1"}.
    cmd.words = args;
    const char* usage = "usage: ads KEY V, ads grant or ads reward PLACEMENT";
    if (args.empty()) return usage;
    if (args[0] == "grant") {
      if (args.size() != 1) return usage;
    } else if (args[0] == "reward") {
      if (args.size() != 2) return usage;
    } else {
      if (args.size() != 2) return usage;
      if (!contains(adsKeys(), args[0])) return "unknown ads key '" + args[0] + "'";
      if (!parseInteger(args[1])) return "ads " + args[0] + " needs a whole number";
    }
    // Tested last, so a wrongly written ads line gets its own message first. Without a hook even a
    // correct one counts as malformed, and the script is refused before it starts.
    if (!hooks.ads) return "ads: not available";
    return {};
  }
  return "unknown command '" + op + "'";
}

std::string stripLineEnd(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Parses every line; prints one message a bad line. True when all are well formed.
bool parseScript(std::istream& script, const std::string& name, std::ostream& err,
                 const DriverHooks& hooks, std::vector<Command>& out) {
  bool ok = true;
  std::string line;
  int lineNo = 0;
  while (std::getline(script, line)) {
    ++lineNo;
    // A script saved with a byte-order mark still starts with its first command.
    if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    Command cmd;
    cmd.line = lineNo;
    bool empty = false;
    // A bad line does not end the loop, so one pass reports them all. Blank and comment lines are
    // counted too, which keeps the stored line number equal to the one an editor shows.
    const std::string error = parseLine(stripLineEnd(line), hooks, cmd, empty);
    if (!error.empty()) {
      err << name << ':' << lineNo << ": " << error << '\n';
      ok = false;
    } else if (!empty) {
      out.push_back(std::move(cmd));
    }
  }
  return ok;
}

// __cxa_demangle returns a malloc'ed buffer, or null on failure. The text is copied before free()
// releases it, and free() accepts null. A name that cannot be demangled is returned as it came.
std::string demangle(const char* mangled) {
  int status = 0;
  char* s = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && s ? s : mangled;
  std::free(s);
  // Classes local to one file still answer with their own name.
  static const std::string kAnonymous = "(anonymous namespace)::";
  // Loops because the marker can occur more than once, in template arguments for example. Named
  // namespaces stay: "fw::(anonymous namespace)::Menu" becomes "fw::Menu".
  for (std::size_t at; (at = out.find(kAnonymous)) != std::string::npos;)
    out.erase(at, kAnonymous.size());
  return out;
}

// Depth first, a node before its children, and the first match wins. With several nodes showing
// the same picture, the order of getChildren() decides which one is found. The node must not be
// null, and the result is a borrowed pointer.
Node* findByPicture(Node* node, const std::string& picture) {
  if (node->pictureName() == picture) return node;
  for (const NodePtr& child : node->getChildren()) {
    if (Node* hit = findByPicture(child.get(), picture)) return hit;
  }
  return nullptr;
}

// A null root simply finds nothing, so the caller can pass a scene or overlay that does not exist.
// Root is settled in ScriptRun::find before this is reached.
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

// Gives the text that print shows and expect compares, so changing a format here affects both.
// Flags come out as "1" or "0", and a node without a picture as "-", so an expectation has a word
// to name.
std::string propValue(const Node& n, const std::string& prop) {
  if (prop == "x") return formatNumber(n.getPositionX());
  if (prop == "y") return formatNumber(n.getPositionY());
  if (prop == "sx") return formatNumber(n.getScaleX());
  if (prop == "sy") return formatNumber(n.getScaleY());
  if (prop == "rotation") return formatNumber(n.getRotation());
  if (prop == "opacity") return std::to_string(n.getOpacity());
  if (prop == "visible") return n.isVisible() ? "1" : "0";
  if (prop == "tag") return std::to_string(n.getTag());
  if (prop == "z") return std::to_string(n.getLocalZOrder());
  if (prop == "picture") {
    const std::string p = n.pictureName();
    return p.empty() ? "-" : p;
  }
  if (prop == "ax") return formatNumber(n.getAnchorPoint().x);
  if (prop == "ay") return formatNumber(n.getAnchorPoint().y);
  if (prop == "w") return formatNumber(n.getContentSize().width);
  if (prop == "h") return formatNumber(n.getContentSize().height);
  if (prop == "box") {
    const Rect b = n.getBoundingBox();
    return formatNumber(b.minX()) + ',' + formatNumber(b.minY()) + ',' +
           formatNumber(b.size.width) + ',' + formatNumber(b.size.height);
  }
  if (prop == "wx" || prop == "wy") {
    // Where the node's position lies in the view.
    const Node* parent = n.getParent();
    // A position is relative to the parent, so it is the parent that converts it; a node without
    // one has nothing to convert through and its position is used directly.
    const Vec2 w = parent ? parent->convertToWorldSpace(n.getPosition()) : n.getPosition();
    return formatNumber(prop == "wx" ? w.x : w.y);
  }
  if (prop == "actions") return std::to_string(n.getNumberOfRunningActions());
  return {};
}

std::vector<std::string> splitCommas(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = s.find(',', start);
    // On the last part comma is npos, and the huge length is clamped by substr to the rest of the
    // text. "1,,2" gives three parts, and empty text gives one empty part.
    parts.push_back(s.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// Compares part by part, so a box can be checked in one go: "0,0,10,20" matches "0,0,10.005,20". A
// different number of parts never matches. Two numbers may differ by the tolerance, so "1.0"
// equals "1"; if either part is not a number the texts must be identical.
bool sameValue(const std::string& expected, const std::string& actual) {
  const auto e = splitCommas(expected);
  const auto a = splitCommas(actual);
  if (e.size() != a.size()) return false;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const auto en = parseDouble(e[i]);
    const auto an = parseDouble(a[i]);
    if (en && an) {
      // The extra 1e-9 lets a difference of just 0.01 pass when binary rounding puts it slightly
      // above the limit.
      if (std::fabs(*en - *an) > kTolerance + 1e-9) return false;
    } else if (e[i] != a[i]) {
      return false;
    }
  }
  return true;
}

// Holds references to everything it is given, so it must not outlive the call that builds it;
// runScript uses it as a temporary.
class ScriptRun {
 public:
  ScriptRun(HeadlessRunner& runner, const std::string& name, std::ostream& out, std::ostream& err,
            const DriverHooks& hooks)
      : runner_(runner), name_(name), out_(out), err_(err), hooks_(hooks) {}

  // Returns the exit code.
  int run(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
      // Set before execute(), because fail() puts it in the message.
      line_ = c.line;
      const int code = execute(c);
      if (code != 0) return code;
    }
    out_.flush();
    return 0;
  }

 private:
  Director& director() { return runner_.engine().director(); }

  // Flushes the output first, so that lines already printed appear ahead of the message when both
  // streams end in the same place. It returns the code it was given, which lets a case report and
  // leave in one statement.
  int fail(int code, const std::string& message) {
    out_.flush();
    err_ << name_ << ':' << line_ << ": " << message << '\n';
    return code;
  }

  // Sets error exactly when it returns null. The scene is searched before the overlay, so a node
  // in the scene hides an overlay node that matches the same selector.
  Node* find(const Selector& sel, std::string& error) {
    if (sel.kind == Selector::Kind::Root) {
      Node* root = runner_.rootLayer();
      if (!root) error = "no root layer: no scene is running";
      return root;
    }
    Node* hit = findIn(director().getRunningScene(), sel);
    // Stand-ins for system pop-ups live over the scene.
    if (!hit) hit = findIn(director().getOverlay(), sel);
    if (!hit) {
      switch (sel.kind) {
        case Selector::Kind::Name:
          error = "no node named '" + sel.value + "'";
          break;
        case Selector::Kind::Tag:
          error = "no node with tag " + std::to_string(sel.tag);
          break;
        case Selector::Kind::Picture:
          error = "no node showing '" + sel.value + "'";
          break;
        case Selector::Kind::Root:
          break;
      }
    }
    return hit;
  }

  // The root layer is asked first, so its member hides a global of the same name. With no root
  // layer the question goes straight to the hook, and without a hook the name is unknown.
  std::optional<std::string> memberValue(const std::string& name) {
    if (const Node* root = runner_.rootLayer()) {
      if (auto v = root->memberValue(name)) return v;
    }
    if (hooks_.globalValue) return hooks_.globalValue(name);
    return std::nullopt;
  }

  // Prefers the root layer's own "sceneName" member, then the layer's class name, and falls back
  // to the scene's class name when there is no root layer. A layer named Menu in mid-change prints
  // "scene=Menu transition=1".
  std::string sceneLine() {
    const Scene* scene = director().getRunningScene();
    if (!scene) return "scene=none";
    std::string name;
    if (const Node* root = runner_.rootLayer()) {
      const auto v = root->memberValue("sceneName");
      name = v ? *v : demangle(typeid(*root).name());
    } else {
      name = demangle(typeid(*scene).name());
    }
    std::string line = "scene=" + name;
    if (director().isInTransition()) line += " transition=1";
    return line;
  }

  int execute(const Command& c) {
    const auto& n = c.numbers;
    switch (c.op) {
      case Op::Wait:
        runner_.wait(n[0]);
        return 0;
      case Op::Frames:
        runner_.frames(static_cast<int>(n[0]));
        return 0;
      case Op::Down:
        runner_.touchDown(runner_.layerToWorld({float(n[0]), float(n[1])}));
        return 0;
      case Op::Move:
        runner_.touchMove(runner_.layerToWorld({float(n[0]), float(n[1])}));
        return 0;
      case Op::Up:
        runner_.touchUp(runner_.layerToWorld({float(n[0]), float(n[1])}));
        return 0;
      case Op::ViewDown:
        runner_.touchDown({float(n[0]), float(n[1])});
        return 0;
      case Op::ViewMove:
        runner_.touchMove({float(n[0]), float(n[1])});
        return 0;
      case Op::ViewUp:
        runner_.touchUp({float(n[0]), float(n[1])});
        return 0;
      case Op::Tap:
        runner_.tap(runner_.layerToWorld({float(n[0]), float(n[1])}));
        return 0;
      case Op::Drag: {
        const Vec2 from{float(n[0]), float(n[1])};
        const Vec2 to{float(n[2]), float(n[3])};
        const int steps = static_cast<int>(n[4]);
        runner_.touchDown(runner_.layerToWorld(from));
        for (int i = 1; i <= steps; ++i) {
          const float t = static_cast<float>(i) / static_cast<float>(steps);
          // The last move uses the end point itself, so rounding in the interpolation cannot leave
          // it slightly off. "drag 0 0 100 0 4" goes down at x 0, moves to 25, 50, 75 and 100, and
          // lifts at 100.
          const Vec2 p = i == steps ? to : from + (to - from) * t;
          runner_.touchMove(runner_.layerToWorld(p));
        }
        runner_.touchUp(runner_.layerToWorld(to));
        return 0;
      }
      case Op::KeyBack:
        runner_.keyBack();
        return 0;
      case Op::Print: {
        std::string error;
        const Node* node = find(c.selector, error);
        if (!node) return fail(2, error);
        std::string line = c.selector.text;
        // "print hero x tag" gives a line such as "hero x=10 tag=3", starting with the selector as
        // written.
        for (const std::string& p : c.props.empty() ? defaultProps() : c.props) {
          line += ' ' + p + '=' + propValue(*node, p);
        }
        out_ << line << '\n';
        return 0;
      }
      case Op::PrintMember: {
        const auto v = memberValue(c.member);
        if (!v) return fail(2, "no member or global named '" + c.member + "'");
        out_ << c.member << '=' << *v << '\n';
        return 0;
      }
      case Op::Expect: {
        std::string error;
        const Node* node = find(c.selector, error);
        if (!node) return fail(2, error);
        const std::string actual = propValue(*node, c.props[0]);
        // A missing node has already ended the run with 2, so code 1 tells a caller that the node
        // was there but its value differed.
        if (!sameValue(c.value, actual)) {
          return fail(1, "expect " + c.selector.text + ' ' + c.props[0] + ": expected " + c.value +
                             ", got " + actual);
        }
        return 0;
      }
      case Op::ExpectMember: {
        const auto v = memberValue(c.member);
        if (!v) return fail(2, "no member or global named '" + c.member + "'");
        if (!sameValue(c.value, *v)) {
          return fail(1, "expect $" + c.member + ": expected " + c.value + ", got " + *v);
        }
        return 0;
      }
      case Op::Scene:
        out_ << sceneLine() << '\n';
        return 0;
      case Op::Sounds:
        for (const std::string& s : runner_.takeSounds()) out_ << s << '\n';
        return 0;
      case Op::Log:
        for (const std::string& s : runner_.takeLog()) out_ << s << '\n';
        return 0;
      case Op::Ads: {
        // The hook answers with an error message, and empty text means it succeeded.
        const std::string error = hooks_.ads ? hooks_.ads(c.words) : "ads: not available";
        return error.empty() ? 0 : fail(2, error);
      }
      case Op::Background:
        runner_.background();
        return 0;
      case Op::Foreground:
        runner_.foreground();
        return 0;
      case Op::Store:
        // Reads the settings in memory, not the file. The map is sorted by key, so the same
        // settings print in the same order each time.
        for (const auto& [key, value] : runner_.engine().userDefaults().entries()) {
          out_ << key << '=' << value << '\n';
        }
        return 0;
      case Op::Shot:
        if (!runner_.shot(c.value)) return fail(2, "cannot write the frame to '" + c.value + "'");
        return 0;
    }
    // Every Op above returns from its own case. A new one added without a case would end here and
    // count as success.
    return 0;
  }

  HeadlessRunner& runner_;
  const std::string& name_;
  std::ostream& out_;
  std::ostream& err_;
  const DriverHooks& hooks_;
  int line_ = 0;
};

}  // namespace

// Needs no runner, so a script can be checked without a game. It reads the stream to its end, so
// the same stream must be rewound before runScript can use it. Pass the hooks the run will use,
// since they decide whether ads lines are accepted.
bool checkScript(std::istream& script, const std::string& scriptName, std::ostream& err,
                 const DriverHooks& hooks) {
  std::vector<Command> commands;
  return parseScript(script, scriptName, err, hooks, commands);
}

int runScript(HeadlessRunner& runner, std::istream& script, const std::string& scriptName,
              std::ostream& out, std::ostream& err, const DriverHooks& hooks) {
  std::vector<Command> commands;
  if (!parseScript(script, scriptName, err, hooks, commands)) return 2;
  return ScriptRun(runner, scriptName, out, err, hooks).run(commands);
}

}  // namespace fw
