#pragma once

#include <string>

namespace fw {

enum class LogPriority { Verbose, Debug, Info, Warn, Error };

struct ShareRequest {
  std::string text;
  std::string title;
  std::string image;
  std::string link;
};

// What the operating system offers the game beyond drawing, input and sound.
class Platform {
 public:
  virtual ~Platform() = default;
  // Non-blocking; the game goes on while it shows.
  virtual void messageBox(const std::string& message, const std::string& title) = 0;
  // Opens the link with the system (never through a shell).
  virtual void openUrl(const std::string& url) = 0;
  virtual void share(const ShareRequest& request) = 0;
  virtual void log(LogPriority priority, const std::string& tag, const std::string& text) = 0;
  // A line for the headless event log ("input off", a call to the Java side); the
  // desktop ignores it.
  virtual void trace(const std::string& line) { (void)line; }
};

}  // namespace fw
