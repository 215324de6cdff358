#include "engine/backends/sdl/DesktopPlatform.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define FW_SPAWN_OPENER 1
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include "engine/ProgramName.h"
#include "engine/backends/sdl/WebPage.h"

namespace fw {

DesktopPlatform::DesktopPlatform() : DesktopPlatform(std::cerr) {}

DesktopPlatform::DesktopPlatform(std::ostream& logOut)
    : out_(logOut), popups_([] { return static_cast<std::uint64_t>(SDL_GetTicks64()); }) {}

void DesktopPlatform::messageBox(const std::string& message, const std::string& title) {
  popups_.showMessage(title, message);
}

void DesktopPlatform::cannotOpen(const std::string& url, const std::string& why) {
  log(LogPriority::Warn, programName(), "cannot open the link " + url + ": " + why);
  popups_.showNotice("Could not open the link " + url);
}

void DesktopPlatform::openUrl(const std::string& url) {
  if (url.empty()) {
    cannotOpen(url, "it is empty");
    return;
  }
#ifdef FW_SPAWN_OPENER
  // The opener gets the link as its one argument, so nothing in it is ever run as a command
  // line; how it ends is read in update(), without waiting for it.
  std::vector<char*> argv{opener_.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (const int err = posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv.data(), environ);
      err != 0) {
    cannotOpen(url, "no " + opener_ + " (" + std::strerror(err) + ")");
    return;
  }
  openings_.push_back({pid, url});
#else
  if (SDL_OpenURL(url.c_str()) != 0) cannotOpen(url, SDL_GetError());
#endif
}

void DesktopPlatform::update() {
#ifdef FW_SPAWN_OPENER
  std::erase_if(openings_, [this](const Opening& o) {
    int status = 0;
    const pid_t done = waitpid(o.pid, &status, WNOHANG);
    if (done == 0) return false;
    if (done < 0) return true;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    cannotOpen(o.url, opener_ + (WIFEXITED(status)
                                     ? " ended with " + std::to_string(WEXITSTATUS(status))
                                     : std::string(" was stopped")));
    return true;
  });
#endif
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
#ifdef __EMSCRIPTEN__
  if (openShareSheet(request.text, request.title, request.link)) return;
  if (!copyToClipboard(text)) {
#else
  if (SDL_SetClipboardText(text.c_str()) != 0) {
#endif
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
