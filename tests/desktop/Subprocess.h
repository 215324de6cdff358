#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A scratch folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct ProgramResult {
  int exitCode = -1;   // -1 when it did not exit by itself
  bool timedOut = false;
  std::string out;
  std::string err;
};

// A signal sent to the program once a file exists (it has come that far).
struct SignalOnce {
  int signal = 0;
  std::filesystem::path whenExists;
};

// Runs a program to its end (killed after `timeoutSeconds`). `env` changes the environment
// for it: a value sets a variable, nothing removes it.
ProgramResult runProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::optional<std::string>>& env = {},
                         int timeoutSeconds = 60, const std::optional<SignalOnce>& signal = {});

// Runs `body` in a child process (a fork of this one), its output caught, killed after
// `timeoutSeconds`: what might hang fails the test instead of stopping the run. The child
// exits with `exitCode` when the body returns; `signal` as for runProgram.
ProgramResult runInChild(const std::function<void()>& body, int timeoutSeconds, int exitCode = 0,
                         const std::optional<SignalOnce>& signal = {});

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& text);
// A mono 16-bit 44.1 kHz sine tone at 0.6 of full scale.
bool writeToneWav(const std::filesystem::path& file, double seconds, double hz);
// How many times `needle` occurs in `text`.
int countOf(const std::string& text, const std::string& needle);
