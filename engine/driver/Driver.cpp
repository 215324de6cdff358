#include "engine/driver/Driver.h"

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
#include "engine/driver/ScriptCommands.h"

// Reading a script (its lines into commands) and running it; the commands themselves are in
// ScriptCommands.cpp.

namespace fw {

using namespace script;

namespace {

Args splitWords(const std::string& line) {
  Args words;
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && space(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !space(line[end])) ++end;
    if (end > at) words.emplace_back(line, at, end - at);
    at = end;
  }
  return words;
}

// Reads one line into `cmd`; returns an error message, or empty for a well-formed line.
// `empty` is set for blank and comment lines.
std::string parseLine(const std::string& raw, const DriverHooks& hooks, Command& cmd, bool& empty) {
  Args words = splitWords(raw);
  // '#' starts a comment, except where a selector "#TAG" is expected.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool selector = i == 1 && (words[0] == "print" || words[0] == "expect");
    if (words[i][0] == '#' && !selector) {
      words.resize(i);
      break;
    }
  }
  empty = words.empty();
  if (empty) return {};
  cmd.row = findCommand(words[0]);
  if (cmd.row == nullptr) return "unknown command " + echoed(words[0]);
  return cmd.row->parse(*cmd.row, Args(words.begin() + 1, words.end()), cmd, hooks);
}

// Reads a script a line at a time from its stream's buffer, holding at most
// kMaxScriptLineBytes of a line: a longer one is told, not kept.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(*in.rdbuf()) {}

  // Reads the next line, without its line end, into line(); false at the end of the script.
  bool next(bool& tooLong) {
    using Traits = std::streambuf::traits_type;
    std::string& line = line_;
    line.clear();
    int c = in_.sbumpc();
    if (c == Traits::eof()) return false;
    std::size_t length = 0;
    for (; c != Traits::eof() && c != '\n'; c = in_.sbumpc()) {
      if (++length <= kMaxScriptLineBytes) line.push_back(static_cast<char>(c));
    }
    ++number_;
    tooLong = length > kMaxScriptLineBytes;
    if (tooLong) {
      bytes_ = length;
      line.clear();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A script saved with a byte-order mark still starts with its first command.
    if (number_ == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    return true;
  }

  const std::string& line() const { return line_; }
  long long number() const { return number_; }
  // How long the last line that was too long was, in bytes.
  std::size_t tooLongBytes() const { return bytes_; }

 private:
  std::streambuf& in_;
  std::string line_;
  long long number_ = 0;
  std::size_t bytes_ = 0;
};

// Reads the next line into `cmd`; false at the end. `error` is set for a malformed line and
// `empty` for blank and comment lines.
bool nextCommand(LineReader& reader, const DriverHooks& hooks, Command& cmd, bool& empty,
                 std::string& error) {
  bool tooLong = false;
  if (!reader.next(tooLong)) return false;
  cmd = Command();
  cmd.line = reader.number();
  empty = false;
  error = tooLong ? "the line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes (" +
                        std::to_string(reader.tooLongBytes()) + " bytes)"
                  : parseLine(reader.line(), hooks, cmd, empty);
  return true;
}

}  // namespace

Node* runningRootLayer(const Director& director) {
  const Scene* scene = director.getRunningScene();
  if (!scene || scene->getChildren().empty()) return nullptr;
  return scene->getChildren().front().get();
}

std::string runningSceneName(const Director& director) {
  const Scene* scene = director.getRunningScene();
  if (!scene) return {};
  if (const Node* root = runningRootLayer(director)) {
    const auto v = root->memberValue("sceneName");
    return v ? *v : demangle(typeid(*root).name());
  }
  return demangle(typeid(*scene).name());
}

Vec2 rootLayerToView(const Director& director, Vec2 layerPoint) {
  const Node* root = runningRootLayer(director);
  return root ? root->nodeToWorldTransform().apply(layerPoint) : layerPoint;
}

std::unique_ptr<std::istream> loadScript(const std::string& path, const DriverHooks& hooks,
                                         std::ostream& err, std::string& name) {
  name = path == "-" ? "script" : std::filesystem::path(path).filename().string();
  std::string why;
  std::unique_ptr<std::istream> script = openScriptFile(path, why);
  if (!script) {
    err << programName() << ": " << (path == "-" ? "standard input" : "--script " + echoed(path))
        << ": " << why << '\n';
    return nullptr;
  }
  if (!checkScript(*script, name, err, hooks)) return nullptr;
  script->clear();
  if (!script->seekg(0)) {
    err << programName() << ": " << name << ": cannot be read again from its start\n";
    return nullptr;
  }
  return script;
}

bool checkScript(std::istream& script, const std::string& scriptName, std::ostream& err,
                 const DriverHooks& hooks) {
  LineReader reader(script);
  long long bad = 0;
  Command cmd;
  bool empty = false;
  std::string error;
  while (nextCommand(reader, hooks, cmd, empty, error)) {
    if (error.empty()) continue;
    if (++bad <= kShownScriptErrors) err << scriptName << ':' << cmd.line << ": " << error << '\n';
  }
  if (bad > kShownScriptErrors) {
    err << scriptName << ": " << bad << " malformed lines in all, the first " << kShownScriptErrors
        << " shown; nothing was run\n";
  }
  return bad == 0;
}

int runCheckedScript(ScriptTarget& target, std::istream& script, const std::string& scriptName,
                     std::ostream& out, std::ostream& err, const DriverHooks& hooks) {
  ScriptRun run(target, scriptName, out, err, hooks);
  LineReader reader(script);
  Command cmd;
  bool empty = false;
  std::string error;
  while (nextCommand(reader, hooks, cmd, empty, error)) {
    // Only a file changed since it was checked gets here.
    if (!error.empty()) {
      out.flush();
      err << scriptName << ':' << cmd.line << ": " << error
          << " (the script changed while it ran)\n";
      return 2;
    }
    if (empty) continue;
    if (const int code = run.run(cmd); code != 0) return code;
  }
  out.flush();
  return 0;
}

int runScript(ScriptTarget& target, std::istream& script, const std::string& scriptName,
              std::ostream& out, std::ostream& err, const DriverHooks& hooks) {
  const std::istream::pos_type start = script.tellg();
  if (!checkScript(script, scriptName, err, hooks)) return 2;
  script.clear();
  if (start == std::istream::pos_type(-1) || !script.seekg(start)) {
    err << scriptName << ": cannot be read again from its start\n";
    return 2;
  }
  return runCheckedScript(target, script, scriptName, out, err, hooks);
}

std::string scriptHelpText() {
  constexpr std::size_t kColumn = 36;
  std::string text;
  for (const CommandRow& row : commands()) {
    // The usage up to its first note in brackets: "frames N", not the whole message.
    std::string usage = row.usage;
    if (const std::size_t note = usage.find(" ("); note != std::string::npos) usage.resize(note);
    text += helpEntry("  " + usage, row.does, kColumn);
  }
  return text;
}

}  // namespace fw
