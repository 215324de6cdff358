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

// A settings file holds a few dozen short lines; anything bigger is not ours.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void report(const std::string& text) {
  std::cerr << programName() << ": settings: " << text << '\n';
}

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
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

// Reads KEY=VALUE lines; an empty string when the text is well formed, else what is wrong.
std::string parseSettings(const std::string& text, std::map<std::string, std::string>& out) {
  if (text.find('\0') != std::string::npos) return "it contains a NUL byte";
  if (!isValidUtf8(text)) return "it is not UTF-8 text";
  // Some editors put a byte-order mark in front of UTF-8 text; it is not part of the first key.
  std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  int lineNo = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    // Tolerate a file that went through an editor with Windows line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (lineNo == 1 && line[0] == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return "line " + std::to_string(lineNo) + " is not KEY=VALUE";
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    if (!isValidKey(key) || !isValidValue(value)) {
      return "line " + std::to_string(lineNo) + " is not KEY=VALUE";
    }
    out[std::move(key)] = std::move(value);
  }
  return {};
}

// Why a path that exists is no place for settings.
std::string describeNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  return "it is not a regular file";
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
  const auto cannotRead = [&](const std::string& why) {
    report("cannot read " + path.string() + " (" + why + "): starting with empty settings");
  };
  // Checked before opening: opening a FIFO or a device node can block or act on the device.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    // No file yet is every first start: nothing to tell the player.
    if (errno != ENOENT) cannotRead(std::strerror(errno));
    return;
  }
  if (!S_ISREG(before.st_mode)) return cannotRead(describeNonFile(before.st_mode));
  // Non-blocking and checked again once open, in case something else took the path meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return cannotRead(std::strerror(errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return cannotRead("not a regular file");
  }
  std::string text;
  text.resize(kMaxFileBytes + 1);
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int readErrno = errno;
      ::close(fd);
      return cannotRead(std::strerror(readErrno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);

  std::string problem;
  std::map<std::string, std::string> parsed;
  if (text.size() > kMaxFileBytes) {
    problem = "it is far too large for a settings file";
  } else {
    problem = parseSettings(text, parsed);
  }
  if (!problem.empty()) {
    keepDamaged_ = true;
    report(path.string() + " is damaged (" + problem +
           "): starting with empty settings; the next save keeps it as " + path.string() + ".bad");
    return;
  }
  values_ = std::move(parsed);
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
  for (const auto& [key, value] : values_) {
    text += key;
    text += '=';
    text += value;
    text += '\n';
  }

  auto fail = [&](const std::string& why) {
    if (!reportedWriteFailure_) {
      reportedWriteFailure_ = true;
      report("cannot save to " + file_->string() + " (" + why + "): settings will not be kept");
    }
    return false;
  };
  if (path.empty()) return fail(linkProblem);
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
