#include "engine/driver/Recording.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/driver/Options.h"

namespace fw {

namespace {

constexpr std::string_view kHeaderStart = "# fangwick-record seed=";
constexpr std::string_view kOptionsStart = "# fangwick-options";

}  // namespace

std::string recordHeaderLine(const RecordHeader& h) {
  return std::string(kHeaderStart) + std::to_string(h.seed) +
         " frame=" + std::to_string(std::lround(h.frame.width)) + "x" +
         std::to_string(std::lround(h.frame.height));
}

std::optional<RecordHeader> parseRecordHeader(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!line.starts_with(kHeaderStart)) return std::nullopt;
  line.remove_prefix(kHeaderStart.size());
  const std::size_t space = line.find(" frame=");
  if (space == std::string_view::npos) return std::nullopt;
  RecordHeader h;
  if (!parseNumber(line.substr(0, space), h.seed)) return std::nullopt;
  const std::string_view frame = line.substr(space + 7);
  const std::size_t x = frame.find('x');
  int w = 0;
  int hgt = 0;
  if (x == std::string_view::npos || !parseNumber(frame.substr(0, x), w) ||
      !parseNumber(frame.substr(x + 1), hgt) || w <= 0 || hgt <= 0) {
    return std::nullopt;
  }
  h.frame = {static_cast<float>(w), static_cast<float>(hgt)};
  return h;
}

std::string recordOptionsLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  std::string line(kOptionsStart);
  for (const std::string& a : args) line += ' ' + a;
  return line;
}

std::vector<std::string> parseRecordOptions(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!line.starts_with(kOptionsStart)) return {};
  line.remove_prefix(kOptionsStart.size());
  std::vector<std::string> args;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(line.find(' ', i), line.size());
    args.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return args;
}

std::vector<std::string> withRecordedOptions(const std::vector<std::string>& args,
                                             bool& fromRecording, bool headless) {
  fromRecording = false;
  std::string scriptPath;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--script") scriptPath = args[i + 1];
  }
  for (const std::string& a : args) {
    if (a.rfind("--script=", 0) == 0) scriptPath = a.substr(9);
  }
  if (scriptPath.empty() || scriptPath == "-") return args;
  // A pipe (<(...), a FIFO) can be read only once, and the run itself needs all of it.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(scriptPath, ec)) return args;
  std::ifstream script(scriptPath);
  std::string first;
  if (!script || !std::getline(script, first)) return args;
  const auto header = parseRecordHeader(first);
  if (!header) return args;
  fromRecording = true;
  std::vector<std::string> merged = args;
  if (!hasOption(args, "--seed")) merged.insert(merged.end(), {"--seed", std::to_string(header->seed)});
  const std::string frameOption = headless ? "--frame" : "--window";
  if (!hasOption(args, frameOption)) {
    merged.insert(merged.end(), {frameOption, std::to_string(std::lround(header->frame.width)) + "x" +
                                                std::to_string(std::lround(header->frame.height))});
  }
  std::string second;
  if (std::getline(script, second)) {
    const std::vector<std::string> recorded = parseRecordOptions(second);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
      const std::string& name = recorded[i];
      const bool hasValue = i + 1 < recorded.size() && recorded[i + 1].rfind("--", 0) != 0;
      if (!hasOption(args, name)) {
        merged.push_back(name);
        if (hasValue) merged.push_back(recorded[i + 1]);
      }
      if (hasValue) ++i;
    }
  }
  return merged;
}

}  // namespace fw
