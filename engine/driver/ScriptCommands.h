#pragma once

// The script's commands, one row each, and the run they act on: what the driver (Driver.cpp)
// reads a script's lines into and runs. Only the driver's own files include this.

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Format.h"

namespace fw::script {

using Args = std::vector<std::string>;

struct Selector {
  enum class Kind { Name, Tag, Picture, Root };
  Kind kind = Kind::Name;
  std::string text;  // as written, for the output line
  std::string value;
  int tag = -1;
};

struct CommandRow;

// One well-formed line of a script.
struct Command {
  long long line = 0;
  const CommandRow* row = nullptr;
  std::vector<double> numbers;
  Selector selector;
  std::vector<std::string> props;
  std::string member;  // $NAME without the '$'; empty for a node selector
  std::string value;   // expected value / file / ...
  Args words;          // ads arguments
};

class ScriptRun;

// One command: its name, its usage (for messages and --help), what it does, how a line of
// it is read (an error message for a bad one) and what running it does (the exit code, 0 to
// go on).
struct CommandRow {
  const char* name;
  const char* usage;
  const char* does;
  std::string (*parse)(const CommandRow& row, const Args& args, Command& cmd,
                       const DriverHooks& hooks);
  int (*run)(ScriptRun& run, const Command& cmd);
};

// The node a selector names under `root` (itself included), or null.
Node* findIn(Node* root, const Selector& sel);
// A class's name as written, from its mangled name.
std::string demangle(const char* mangled);

class ScriptRun {
 public:
  ScriptRun(ScriptTarget& target, const std::string& name, std::ostream& out, std::ostream& err,
            const DriverHooks& hooks)
      : target(target), out(out), hooks(hooks), name_(name), err_(err) {}

  // Runs one command; returns the exit code, 0 to go on.
  int run(const Command& c) {
    line_ = c.line;
    return c.row->run(*this, c);
  }

  Director& director() { return fw::director(); }
  Vec2 toView(double x, double y) {
    return rootLayerToView(director(), {static_cast<float>(x), static_cast<float>(y)});
  }

  int fail(int code, const std::string& message) {
    out.flush();
    err_ << name_ << ':' << line_ << ": " << message << '\n';
    return code;
  }

  // The node a selector names, or null with the message in `error`.
  Node* find(const Selector& sel, std::string& error) {
    if (sel.kind == Selector::Kind::Root) {
      Node* root = runningRootLayer(director());
      if (!root) error = "no root layer: no scene is running";
      return root;
    }
    Node* hit = findIn(director().getRunningScene(), sel);
    // Stand-ins for system pop-ups live over the scene.
    if (!hit) hit = findIn(director().getOverlay(), sel);
    if (!hit) {
      switch (sel.kind) {
        case Selector::Kind::Name:
          error = "no node named " + echoed(sel.value);
          break;
        case Selector::Kind::Tag:
          error = "no node with tag " + std::to_string(sel.tag);
          break;
        case Selector::Kind::Picture:
          error = "no node showing " + echoed(sel.value);
          break;
        case Selector::Kind::Root:
          break;
      }
    }
    return hit;
  }

  // A member of the running screen, else a global of the game.
  std::optional<std::string> memberValue(const std::string& name) {
    if (const Node* root = runningRootLayer(director())) {
      if (auto v = root->memberValue(name)) return v;
    }
    if (hooks.globalValue) return hooks.globalValue(name);
    return std::nullopt;
  }

  // The member a command names, or nothing with the failure code in `code`.
  std::optional<std::string> member(const Command& c, int& code) {
    auto v = memberValue(c.member);
    if (!v) code = fail(2, "no member or global named " + echoed(c.member));
    return v;
  }

  // The node a command selects, or null with the failure code in `code`.
  const Node* node(const Command& c, int& code) {
    std::string error;
    const Node* hit = find(c.selector, error);
    if (!hit) code = fail(2, error);
    return hit;
  }

  std::string sceneLine() {
    if (!director().getRunningScene()) return "scene=none";
    std::string line = "scene=" + runningSceneName(director());
    if (director().isInTransition()) line += " transition=1";
    return line;
  }

  int printLines(const std::vector<std::string>& lines) {
    for (const std::string& s : lines) out << s << '\n';
    return 0;
  }

  ScriptTarget& target;
  std::ostream& out;
  const DriverHooks& hooks;

 private:
  const std::string& name_;
  std::ostream& err_;
  long long line_ = 0;
};

// The command of that name, or null.
const CommandRow* findCommand(const std::string& name);
// Every command, in the order --help lists them.
std::span<const CommandRow> commands();

}  // namespace fw::script
