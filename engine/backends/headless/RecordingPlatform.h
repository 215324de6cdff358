#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Platform.h"

namespace fw {

// Every platform call becomes one line: "messagebox TITLE: MESSAGE", "openurl URL",
// "share text=... title=... image=... link=...", "android L TAG: TEXT" (L: V D I W E), and the
// engine's trace lines as they come. The headless runner's `log`, and the tests' platform.
// Header only, so a test of the JNI library can use it without a second engine linked in.
class RecordingPlatform final : public Platform {
 public:
  using Sink = std::function<void(std::string line)>;

  explicit RecordingPlatform(Sink sink) : sink_(std::move(sink)) {}
  // Appends to `lines`, which must outlive the platform.
  explicit RecordingPlatform(std::vector<std::string>& lines)
      : sink_([&lines](std::string line) { lines.push_back(std::move(line)); }) {}

  void messageBox(const std::string& message, const std::string& title) override {
    add("messagebox " + title + ": " + message);
  }
  void openUrl(const std::string& url) override { add("openurl " + url); }
  void share(const ShareRequest& r) override {
    add("share text=" + r.text + " title=" + r.title + " image=" + r.image + " link=" + r.link);
  }
  void log(LogPriority priority, const std::string& tag, const std::string& text) override {
    static constexpr char kLetters[] = {'V', 'D', 'I', 'W', 'E'};
    const auto index = static_cast<std::size_t>(priority);
    const char letter = index < sizeof kLetters ? kLetters[index] : '?';
    add(std::string("android ") + letter + " " + tag + ": " + text);
  }
  void trace(const std::string& line) override { add(line); }

 private:
  // Keeps one recorded event on one line.
  void add(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
      if (c == '\n') {
        line += "\\n";
      } else if (c != '\r') {
        line += c;
      }
    }
    sink_(std::move(line));
  }

  Sink sink_;
};

}  // namespace fw
