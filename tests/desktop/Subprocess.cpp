/*
 * Runs a program or a function in a forked child and returns its exit code and output, beside
 * helpers for temporary folders, files and a test tone. runProgram prepares the arguments and
 * environment, then passes an execve call to runInChild, which forks, redirects, waits and
 * collects. Output goes to files, not pipes, so a child that writes a lot cannot block while the
 * parent only polls.
 */
#include "tests/desktop/Subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

extern char** environ;

// mkdtemp creates the folder and writes its name over the X's, so it needs a buffer it may change.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fw-desktop-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

int countOf(const std::string& text, const std::string& needle) {
  int n = 0;
  // Overlapping matches count, as the search resumes one character on: "aaa" holds "aa" twice.
  for (std::size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
  return n;
}

ProgramResult runProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::optional<std::string>>& env,
                         int timeoutSeconds, const std::optional<SignalOnce>& signal) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    // Dropping each name the caller gives lets a value replace the inherited one and nullopt unset
    // it.
    if (env.count(key) == 0) envStrings.push_back(entry);
  }
  for (const auto& [key, value] : env) {
    if (value) envStrings.push_back(key + "=" + *value);
  }
  // These pointers lead into envStrings, which must not change before the exec.
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& s : args) argp.push_back(s.data());
  argp.push_back(nullptr);

  // execve searches no PATH and returns only on failure; the child then exits with 127.
  return runInChild([&] { ::execve(argp[0], argp.data(), envp.data()); }, timeoutSeconds, 127,
                    signal);
}

ProgramResult runInChild(const std::function<void()>& body, int timeoutSeconds, int exitCode,
                         const std::optional<SignalOnce>& signal) {
  TempDir io;
  const std::string outFile = (io / "out").string();
  const std::string errFile = (io / "err").string();
  ProgramResult result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    body();
    // _exit flushes no streams. It also skips destructors, so the child does not delete the folder
    // the parent still reads.
    std::cout.flush();
    std::cerr.flush();
    ::_exit(exitCode);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool signalled = false;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    std::error_code ec;
    if (signal && !signalled && std::filesystem::exists(signal->whenExists, ec)) {
      ::kill(pid, signal->signal);
      signalled = true;
    }
    // The second wait blocks until the killed child is reaped, so its output is complete when
    // read.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = readFile(outFile);
  result.err = readFile(errFile);
  return result;
}

namespace {

// Low byte first on any machine: 0x1234 is written as 34 12.
void put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(s, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool writeToneWav(const std::filesystem::path& file, double seconds, double hz) {
  constexpr int kRate = 44100;
  const auto n = static_cast<std::uint32_t>(seconds * kRate);
  std::string s = "RIFF";
  // Half a second gives 22050 samples, so 44100 bytes of data and 44136 here.
  put32(s, 36 + n * 2);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);
  put16(s, 1);
  put32(s, kRate);
  put32(s, kRate * 2);
  put16(s, 2);
  put16(s, 16);
  s += "data";
  put32(s, n * 2);
  for (std::uint32_t i = 0; i < n; ++i) {
    // At 0.6 the peak is about 19660, well inside 16 bits.
    const double v = 0.6 * std::sin(2 * M_PI * hz * i / kRate);
    put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
  }
  std::ofstream out(file, std::ios::binary);
  out << s;
  return static_cast<bool>(out);
}
