#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace fw {

std::string describeNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  return "it is not a regular file";
}

namespace {

FileBytes refused(FileBytes::Status status, std::string why) {
  FileBytes r;
  r.status = status;
  r.why = std::move(why);
  return r;
}

}  // namespace

FileBytes readRegularFile(const std::filesystem::path& path, std::size_t limit) {
  using Status = FileBytes::Status;
  // Checked before opening: opening a FIFO waits for a writer, opening a device can act on it.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    return refused(errno == ENOENT ? Status::Missing : Status::Failed, std::strerror(errno));
  }
  if (!S_ISREG(before.st_mode)) return refused(Status::NotAFile, describeNonFile(before.st_mode));
  // Non-blocking and checked again once open, in case something else took the path meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return refused(Status::Failed, std::strerror(errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    const std::string why = describeNonFile(opened.st_mode);
    ::close(fd);
    return refused(Status::NotAFile, why);
  }
  FileBytes r;
  // One byte more than the limit tells a file of exactly the limit from a longer one.
  const std::size_t want = limit == SIZE_MAX ? limit : limit + 1;
  const auto expected = static_cast<std::uintmax_t>(opened.st_size);
  r.bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(expected + 1, want)));
  std::size_t got = 0;
  for (;;) {
    if (got == r.bytes.size()) {
      if (got >= want) break;
      // The file grew since it was measured.
      r.bytes.resize(std::min(want, r.bytes.size() * 2 + 4096));
    }
    const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int readErrno = errno;
      ::close(fd);
      return refused(Status::Failed, std::strerror(readErrno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > limit) {
    r.bytes.resize(limit);
    r.status = Status::TooLarge;
    r.why = "it is larger than " + std::to_string(limit) + " bytes";
    return r;
  }
  r.bytes.resize(got);
  r.status = Status::Read;
  return r;
}

}  // namespace fw
