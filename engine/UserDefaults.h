#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace fw {

// Small key/value store for bool and int settings. With a file it is read once at start and
// written atomically on flush (temporary file, fsync, rename); a missing file reads as empty,
// a damaged one keeps the lines that read well, and either is reported once. Without a file
// it lives in memory.
class UserDefaults {
 public:
  // A settings file holds a few dozen short lines; a bigger one is not ours and is not read,
  // and no bigger one is written.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024;

  explicit UserDefaults(std::optional<std::filesystem::path> file = std::nullopt);

  bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  void setBoolForKey(const std::string& key, bool value);
  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  void setIntegerForKey(const std::string& key, int value);
  // Writes the file; false (reported once) when it cannot be written.
  bool flush();

  // Every key with its stored text ("true", "6"), sorted by key.
  const std::map<std::string, std::string>& entries() const { return values_; }
  const std::optional<std::filesystem::path>& file() const { return file_; }

 private:
  void load();
  std::optional<std::filesystem::path> file_;
  std::map<std::string, std::string> values_;
  bool reportedWriteFailure_ = false;
  // The file at start was damaged: the next flush keeps it beside the new one as FILE.bad.
  bool keepDamaged_ = false;
};

}  // namespace fw
