#pragma once

#include <iosfwd>

#include "engine/Platform.h"
#include "engine/backends/sdl/Popups.h"

namespace fw {

// The platform services of the desktop: message boxes and notices drawn in the window, links
// opened by the system's own handler (never a shell), sharing through the clipboard, and the
// log on stderr as "P/TAG: text".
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

  // What goes to the clipboard for a share request: the text, then the link on its own line.
  static std::string clipboardText(const ShareRequest& request);
  static char priorityLetter(LogPriority priority);

 private:
  std::ostream& out_;
  Popups popups_;
};

}  // namespace fw
