/*
 * Writes and reads the two comment lines that open a recorded script: the first holds the seed and
 * frame size, the second the recorded options. withRecordedOptions peeks at the script named on a
 * command line and, when it opens with a recording's header, adds those values as ordinary
 * arguments wherever the command line does not set them. It hands back the merged arguments and an
 * error text, and leaves checking the values to whoever parses the arguments.
 */
#include "engine/driver/Recording.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/driver/Format.h"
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
  // The text before this must be the seed, and the text 7 characters on, the length of " frame=",
  // the size. Anything after the size makes the line no header.
  const std::size_t space = line.find(" frame=");
  if (space == std::string_view::npos) return std::nullopt;
  RecordHeader h;
  if (!parseNumber(line.substr(0, space), h.seed)) return std::nullopt;
  // No upper limit here: a recording with a frame too large is still one, and the frame option
  // it becomes says what is wrong with it.
  if (!parseSizeText(line.substr(space + 7), h.frame)) return std::nullopt;
  return h;
}

// The parser splits at spaces, so an argument holding a space would come back as two, and an empty
// one would vanish.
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
  if (!line.empty() && line[0] != ' ') return {};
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

const std::vector<std::string>& recordableOptions() {
  static const std::vector<std::string> names = {"--start", "--ads"};
  return names;
}

RecordedRun withRecordedOptions(const std::vector<std::string>& args, bool headless) {
  RecordedRun run;
  run.args = args;
  std::string scriptPath;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--script") scriptPath = args[i + 1];
  }
  for (const std::string& a : args) {
    if (a.rfind("--script=", 0) == 0) scriptPath = a.substr(9);
  }
  if (scriptPath.empty() || scriptPath == "-") return run;
  // A pipe (<(...), a FIFO) can be read only once, and the run itself needs all of it.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(scriptPath, ec)) return run;
  // Only the first two lines matter: a head of the file, however long the file is.
  constexpr std::size_t kHeadBytes = 64 * 1024;
  std::ifstream script(scriptPath, std::ios::binary);
  std::string head(kHeadBytes, '\0');
  script.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A script that cannot be opened gives a count of 0, so head becomes empty, no header is found
  // and the arguments go back unchanged.
  head.resize(static_cast<std::size_t>(script.gcount()));
  const std::size_t firstEnd = std::min(head.find('\n'), head.size());
  const auto header = parseRecordHeader(std::string_view(head).substr(0, firstEnd));
  if (!header) return run;
  run.fromRecording = true;
  std::vector<std::string>& merged = run.args;
  // The command line outranks the recording, so args is searched for the option. A header with
  // seed=7 adds --seed 7 only when no --seed was given.
  if (!hasOption(args, "--seed")) merged.insert(merged.end(), {"--seed", std::to_string(header->seed)});
  const std::string frameOption = headless ? "--frame" : "--window";
  if (!hasOption(args, frameOption)) {
    merged.insert(merged.end(), {frameOption, std::to_string(std::lround(header->frame.width)) + "x" +
                                                std::to_string(std::lround(header->frame.height))});
  }
  if (firstEnd >= head.size()) return run;
  const std::string_view rest = std::string_view(head).substr(firstEnd + 1);
  const std::size_t secondEnd = rest.find('\n');
  const std::string_view second = rest.substr(0, secondEnd);
  const std::vector<std::string> recorded = parseRecordOptions(second);
  const std::string where = std::filesystem::path(scriptPath).filename().string() + ":2: ";
  // No line end came within the 65536 bytes read and the file's end was not reached, so the
  // options line may be cut and its last value incomplete.
  if (!recorded.empty() && secondEnd == std::string_view::npos && !script.eof()) {
    run.error = where + "the options line is longer than " + std::to_string(kHeadBytes) +
                " bytes; a recording's is short";
    return run;
  }
  const std::vector<std::string>& allowed = recordableOptions();
  // Names and values come in pairs. On an error the pairs before it are already merged, so
  // run.error has to be looked at before run.args is used.
  for (std::size_t i = 0; i < recorded.size(); i += 2) {
    const std::string& name = recorded[i];
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
      std::string names;
      for (const std::string& a : allowed) names += (names.empty() ? "" : " and ") + a;
      run.error = where + "a recording may set only " + names + ", not " + echoed(name) +
                  ": nothing was run";
      return run;
    }
    // A value starting with -- is taken for the next option's name, so --start followed by --ads
    // is refused rather than read as a screen called --ads.
    if (i + 1 >= recorded.size() || recorded[i + 1].rfind("--", 0) == 0) {
      run.error = where + "the recording gives " + name + " no value: nothing was run";
      return run;
    }
    if (!hasOption(args, name)) merged.insert(merged.end(), {name, recorded[i + 1]});
  }
  return run;
}

}  // namespace fw
