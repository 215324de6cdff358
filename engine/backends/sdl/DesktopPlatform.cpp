#include "engine/backends/sdl/DesktopPlatform.h"

#include <SDL.h>

#include <iostream>

#include "engine/ProgramName.h"

namespace fw {

DesktopPlatform::DesktopPlatform() : DesktopPlatform(std::cerr) {}

DesktopPlatform::DesktopPlatform(std::ostream& logOut)
    : out_(logOut), popups_([] { return static_cast<std::uint64_t>(SDL_GetTicks64()); }) {}

void DesktopPlatform::messageBox(const std::string& message, const std::string& title) {
  popups_.showMessage(title, message);
}

void DesktopPlatform::openUrl(const std::string& url) {
  // SDL hands the link to the desktop's opener directly, so nothing in it is ever run as a
  // command line.
  if (url.empty() || SDL_OpenURL(url.c_str()) != 0) {
    log(LogPriority::Warn, programName(),
        "cannot open the link " + url + (url.empty() ? "" : std::string(": ") + SDL_GetError()));
    popups_.showNotice("Could not open the link " + url);
  }
}

std::string DesktopPlatform::clipboardText(const ShareRequest& request) {
  std::string text = request.text;
  if (!request.link.empty()) {
    if (!text.empty()) text += '\n';
    text += request.link;
  }
  return text;
}

void DesktopPlatform::share(const ShareRequest& request) {
  const std::string text = clipboardText(request);
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    log(LogPriority::Warn, programName(), std::string("cannot share: the clipboard refused: ") + SDL_GetError());
    popups_.showNotice("Could not copy to the clipboard");
    return;
  }
  popups_.showNotice("Copied to the clipboard - paste it to share");
}

char DesktopPlatform::priorityLetter(LogPriority priority) {
  switch (priority) {
    case LogPriority::Verbose: return 'V';
    case LogPriority::Debug: return 'D';
    case LogPriority::Info: return 'I';
    case LogPriority::Warn: return 'W';
    case LogPriority::Error: return 'E';
  }
  return '?';
}

void DesktopPlatform::log(LogPriority priority, const std::string& tag, const std::string& text) {
  out_ << priorityLetter(priority) << '/' << tag << ": " << text << '\n';
  out_.flush();
}

}  // namespace fw
