#pragma once

#include <iosfwd>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/Platform.h"
#include "engine/backends/sdl/Popups.h"

namespace fw {

// The platform services of the desktop: message boxes and notices drawn in the window, links
// opened by the system's own handler (never a shell), sharing through the clipboard, and the
// log on stderr as "P/TAG: text". A link that cannot be opened (no opener, no browser) shows
// a notice with its address.
class DesktopPlatform final : public Platform {
 public:
  // `logOut` must outlive the platform.
  explicit DesktopPlatform(std::ostream& logOut);
  DesktopPlatform();

  void messageBox(const std::string& message, const std::string& title) override;
  void openUrl(const std::string& url) override;
  void share(const ShareRequest& request) override;
  void log(LogPriority priority, const std::string& tag, const std::string& text) override;

  Popups& popups() { return popups_; }
  // Call once a frame: an opener that has failed since is told with a notice.
  void update();
  // The program that opens links (on Linux "xdg-open", looked up on PATH); tests change it.
  void setOpener(std::string program) { opener_ = std::move(program); }

  // What goes to the clipboard for a share request: the text, then the link on its own line.
  static std::string clipboardText(const ShareRequest& request);
  static char priorityLetter(LogPriority priority);

 private:
  void cannotOpen(const std::string& url, const std::string& why);

  struct Opening {
    pid_t pid;
    std::string url;
  };
  std::ostream& out_;
  Popups popups_;
  std::string opener_ = "xdg-open";
  std::vector<Opening> openings_;
};

}  // namespace fw
