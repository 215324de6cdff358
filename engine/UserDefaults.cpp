#include "engine/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "engine/Printable.h"
#include "engine/ProgramName.h"
#include "engine/RegularFile.h"
#include "engine/Utf8.h"

namespace fw {

namespace {

// A save that was killed between creating its temporary file and the rename leaves that file
// behind. Old ones are removed; a fresh one may belong to another copy of the game saving now.
void removeStaleTemporaries(const std::filesystem::path& dir, const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code timeError;
    const auto written = fs::last_write_time(it->path(), timeError);
    if (!timeError && now - written > std::chrono::minutes(1)) fs::remove(it->path(), timeError);
  }
}


namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void report(const std::string& text) {
  std::cerr << programName() << ": settings: " << text << '\n';
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Char ch = readUtf8(s, i);
    if (!ch.valid) return false;
    i += ch.length;
  }
  return true;
}

// A key must survive a round trip through a KEY=VALUE line.
bool isValidKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (c == '=' || c == '\n' || c == '\r' || c == '\0') return false;
  }
  return isValidUtf8(key);
}

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

bool isValidValue(std::string_view value) {
  return value == "true" || value == "false" || parseInt(value).has_value();
}

// What reading settings text found wrong; every other line was read.
struct BadLines {
  int count = 0;
  std::string first;  // the first one, in words
};

// Reads KEY=VALUE lines. A line that does not read (not KEY=VALUE, a value that is neither a
// bool nor an int, a NUL byte, not UTF-8) is left out and noted: one stray edit loses that
// line only, never what the others hold.
BadLines parseSettings(std::string_view text, std::map<std::string, std::string>& out) {
  BadLines bad;
  const auto leftOut = [&bad](int lineNo, const char* what) {
    if (bad.count++ == 0) bad.first = "line " + std::to_string(lineNo) + " " + what;
  };
  // Some editors put a byte-order mark in front of UTF-8 text; it is not part of the first key.
  std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  int lineNo = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    // Tolerate a file that went through an editor with Windows line ends.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    if (lineNo == 1 && line[0] == '#') continue;
    if (line.find('\0') != std::string_view::npos) {
      leftOut(lineNo, "holds a NUL byte");
      continue;
    }
    if (!isValidUtf8(line)) {
      leftOut(lineNo, "is not UTF-8 text");
      continue;
    }
    const std::size_t eq = line.find('=');
    std::string key(line.substr(0, eq == std::string_view::npos ? 0 : eq));
    if (eq == std::string_view::npos || !isValidKey(key) || !isValidValue(line.substr(eq + 1))) {
      leftOut(lineNo, "is not KEY=VALUE");
      continue;
    }
    out[std::move(key)] = std::string(line.substr(eq + 1));
  }
  return bad;
}

// The file a save should replace: a symbolic link (dotfiles kept in one place) is followed to
// its target, so the link stays and the target gets the new settings. Empty when the links
// go round in circles or too deep.
fs::path resolveLinks(fs::path path, std::string& why) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec || st.type() != fs::file_type::symlink) return path;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) {
      why = ec.message();
      return {};
    }
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  why = std::strerror(ELOOP);
  return {};
}

bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

UserDefaults::UserDefaults(std::optional<std::filesystem::path> file) : file_(std::move(file)) {
  if (file_) load();
}

void UserDefaults::load() {
  const fs::path& path = *file_;
  const FileBytes file = readRegularFile(path, kMaxFileBytes);
  switch (file.status) {
    case FileBytes::Status::Read:
      break;
    case FileBytes::Status::Missing:
      // No file yet is every first start: nothing to tell the player.
      return;
    case FileBytes::Status::TooLarge:
      keepDamaged_ = true;
      report(path.string() +
             " is damaged (it is far too large for a settings file): starting with empty "
             "settings; the next save keeps it as " + path.string() + ".bad");
      return;
    case FileBytes::Status::NotAFile:
    case FileBytes::Status::Failed:
      report("cannot read " + path.string() + " (" + file.why + "): starting with empty settings");
      return;
  }
  const BadLines bad = parseSettings(file.bytes, values_);
  if (bad.count > 0) {
    keepDamaged_ = true;
    const std::string more =
        bad.count == 1 ? "" : " and " + std::to_string(bad.count - 1) + " more";
    report(path.string() + " is damaged (" + bad.first + more +
           "): the settings that read well are kept and the rest left out; the next save keeps "
           "it as " + path.string() + ".bad");
  }
}

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (it->second == "true") return true;
  if (it->second == "false") return false;
  if (const auto n = parseInt(it->second)) return *n != 0;
  return defaultValue;
}

void UserDefaults::setBoolForKey(const std::string& key, bool value) {
  if (!isValidKey(key)) {
    report("key '" + printable(key) + "' rejected: keys are non-empty, without '=' or line breaks");
    return;
  }
  values_[key] = value ? "true" : "false";
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const auto n = parseInt(it->second)) return *n;
  if (it->second == "true") return 1;
  if (it->second == "false") return 0;
  return defaultValue;
}

void UserDefaults::setIntegerForKey(const std::string& key, int value) {
  if (!isValidKey(key)) {
    report("key '" + printable(key) + "' rejected: keys are non-empty, without '=' or line breaks");
    return;
  }
  values_[key] = std::to_string(value);
}

bool UserDefaults::flush() {
  if (!file_) return true;
  std::string linkProblem;
  const fs::path path = resolveLinks(*file_, linkProblem);

  std::string text = std::string("# ") + programTitle() + " settings: one KEY=VALUE a line\n";
  const std::size_t headingBytes = text.size();
  for (const auto& [key, value] : values_) {
    text += key;
    text += '=';
    text += value;
    text += '\n';
  }
  // The heading is only a comment: a file near the limit goes without it, so that whatever
  // was read is saved back within the limit.
  if (text.size() > kMaxFileBytes) text.erase(0, headingBytes);

  auto fail = [&](const std::string& why) {
    if (!reportedWriteFailure_) {
      reportedWriteFailure_ = true;
      report("cannot save to " + file_->string() + " (" + why + "): settings will not be kept");
    }
    return false;
  };
  if (path.empty()) return fail(linkProblem);
  // Nothing is written that the next start would not read back as it is: that start would
  // lose the settings instead.
  if (text.size() > kMaxFileBytes) {
    return fail("the settings take " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(kMaxFileBytes) + " a settings file may have");
  }
  if (std::map<std::string, std::string> back;
      parseSettings(text, back).count > 0 || back != values_) {
    return fail("the settings would not read back as they are");
  }
  // Only a regular file is ever replaced: a FIFO, a device, a socket or a folder stays as it is
  // and is never opened.
  if (struct stat st {}; ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return fail(describeNonFile(st.st_mode));
  }
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(ec.message());

  // Written beside the real file, so the rename below stays within one file system and the
  // file is either the old one or the new one, never half of each.
  const std::string tmpPrefix = "." + path.filename().string() + ".";
  removeStaleTemporaries(dir, tmpPrefix);
  std::string tmpName = (dir / (tmpPrefix + "XXXXXX")).string();
  std::vector<char> tmpl(tmpName.begin(), tmpName.end());
  tmpl.push_back('\0');
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail(std::strerror(errno));
  const std::string tmpPath(tmpl.data());

  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  int savedErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && keepDamaged_) {
    // The damaged file is kept for whoever wants to look at it; losing that copy is no failure.
    fs::rename(path, fs::path(path.string() + ".bad"), ec);
    keepDamaged_ = false;
  }
  if (ok && ::rename(tmpPath.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(tmpPath.c_str());
    return fail(std::strerror(savedErrno));
  }
  // Makes the rename itself durable; some file systems cannot sync a directory, which is fine.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace fw
