#include "engine/driver/OptionFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/driver/Format.h"

namespace fw {

namespace {

std::string problemWith(const char* option, const std::filesystem::path& file,
                        const std::string& why) {
  return std::string(option) + " " + echoed(file.string()) + ": " + why;
}

// Opened without truncating or blocking (a FIFO without a reader), and closed again: the run
// writes the file later, at the start of the recording or at exit.
std::string writableProblem(const char* option, const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return problemWith(option, file, std::strerror(errno));
  ::close(fd);
  return {};
}

}  // namespace

std::string checkOptionFiles(const ProgramOptions& options) {
  if (!options.script.empty() && options.script != "-") {
    struct stat st {};
    if (::stat(options.script.c_str(), &st) != 0) {
      return problemWith("--script", options.script, std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) return problemWith("--script", options.script, "it is a folder, not a file");
    if (::access(options.script.c_str(), R_OK) != 0) {
      return problemWith("--script", options.script, std::strerror(errno));
    }
  }
  if (options.record) {
    if (std::string p = writableProblem("--record", *options.record); !p.empty()) return p;
  }
  if (options.frameStats) {
    if (std::string p = writableProblem("--frame-stats", *options.frameStats); !p.empty()) return p;
  }
  if (options.assets) {
    struct stat st {};
    if (::stat(options.assets->c_str(), &st) != 0) {
      return problemWith("--assets", *options.assets, std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode)) return problemWith("--assets", *options.assets, "it is not a folder");
    DIR* dir = ::opendir(options.assets->c_str());
    if (dir == nullptr) return problemWith("--assets", *options.assets, std::strerror(errno));
    ::closedir(dir);
  }
  return {};
}

bool readScriptFile(const std::filesystem::path& path, std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

std::string assetFolderProblem(const std::filesystem::path& dir) {
  // A missing folder is said where it is looked for (--assets, the default folder's search).
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec) && std::filesystem::is_empty(dir, ec) && !ec) {
    return "the assets folder " + echoed(dir.string()) +
           " is empty: pictures show as placeholders and sounds stay silent";
  }
  return {};
}

}  // namespace fw
