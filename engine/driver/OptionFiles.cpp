#include "engine/driver/OptionFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <streambuf>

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

// An input stream over a file descriptor it owns, which can go back to where it started.
class FdStreamBuf final : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd) : fd_(fd) {}
  ~FdStreamBuf() override { ::close(fd_); }
  FdStreamBuf(const FdStreamBuf&) = delete;
  FdStreamBuf& operator=(const FdStreamBuf&) = delete;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t n = 0;
    do {
      n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
  }
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    off_type to = off;
    if (dir == std::ios_base::cur) {
      const off_t at = ::lseek(fd_, 0, SEEK_CUR);
      if (at < 0) return pos_type(off_type(-1));
      to += at - (egptr() - gptr());
    } else if (dir == std::ios_base::end) {
      return pos_type(off_type(-1));
    }
    if (to < 0 || ::lseek(fd_, to, SEEK_SET) < 0) return pos_type(off_type(-1));
    setg(buffer_, buffer_, buffer_);
    return pos_type(to);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }

 private:
  int fd_;
  char buffer_[65536];
};

class FdStream final : public std::istream {
 public:
  explicit FdStream(int fd) : std::istream(nullptr), buf_(fd) { rdbuf(&buf_); }

 private:
  FdStreamBuf buf_;
};

// A file of our own that nobody else can open: removed at once, it goes with its descriptor.
int anonymousFile(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  std::string pattern = dir + "/fangwick-script-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = "cannot make a temporary copy in " + dir + ": " + std::strerror(errno);
    return -1;
  }
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::unlink(pattern.c_str());
  return fd;
}

// Copies what `from` gives until its end into `to`; false with the reason in `error`.
bool copyAll(int from, int to, std::string& error) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = std::string("cannot keep a temporary copy: ") + std::strerror(errno);
        return false;
      }
      done += w;
    }
  }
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

std::unique_ptr<std::istream> openScriptFile(const std::string& path, std::string& error) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (!standardInput && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    return std::make_unique<FdStream>(fd);
  }
  // A pipe can be read only once: the script is checked whole before it runs.
  const int copy = anonymousFile(error);
  const bool copied = copy >= 0 && copyAll(fd, copy, error);
  if (!standardInput) ::close(fd);
  if (!copied) {
    if (copy >= 0) ::close(copy);
    return nullptr;
  }
  auto stream = std::make_unique<FdStream>(copy);
  stream->seekg(0);
  return stream;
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
