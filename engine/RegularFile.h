#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace fw {

// What reading a file gave: its bytes, or why there are none.
struct FileBytes {
  enum class Status {
    Read,      // the whole file is in `bytes`
    TooLarge,  // the file goes on past the limit; `bytes` holds its first `limit` bytes
    Missing,   // nothing at the path
    NotAFile,  // a folder, FIFO, socket or device
    Failed,    // it could not be opened or read
  };
  Status status = Status::Failed;
  std::string bytes;
  std::string why;  // for a status other than Read: in words, for a message

  bool read() const { return status == Status::Read; }
};

// Every file the program reads by name (pictures, sounds, particle files, fonts, settings)
// goes through here. Only a regular file is opened, and non-blocking: a FIFO, a device or a
// folder put in a file's place is reported, never waited on or acted upon.
FileBytes readRegularFile(const std::filesystem::path& path, std::size_t limit);

// Why a path of this type (st_mode) is no file to read or replace: "it is a FIFO, not a file".
std::string describeNonFile(mode_t mode);

}  // namespace fw
