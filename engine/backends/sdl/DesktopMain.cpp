#include "engine/backends/sdl/DesktopMain.h"

#include <SDL.h>

#include <cmath>
#include <csignal>
#include <string>

#include "engine/backends/sdl/DesktopView.h"
#include "engine/backends/sdl/FramePacing.h"
#include "engine/backends/sdl/WindowPort.h"

namespace fw {

namespace {

bool isInvisibleDriver(const std::string& driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// The desktop's window on its own clock: the loop sleeps until the next step is due, waits for
// the window to come back while it is away, and draws no faster than the display shows.
class DesktopPort final : public WindowPort {
 public:
  using WindowPort::WindowPort;

  bool shows(double nowSeconds) override {
    return WindowPort::shows(nowSeconds) && pacer_.due(nowSeconds);
  }
  // Until the next step is due, rounded up: waking a little early only to spin until it is
  // due would cost a core's time.
  void sleep(double seconds) override { SDL_Delay(static_cast<Uint32>(std::ceil(seconds * 1000))); }
  // Nothing runs in the background; wait for the window to come back.
  void idle() override {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, scripted() ? 16 : 250) != 0) handle(e);
  }
  void enterForeground() override {
    if (away()) pacer_.restart();
    WindowPort::enterForeground();
  }

 protected:
  int startVideo() override;
  void loop() override { frameLoop().runFor(-1); }
  // Reads the refresh rate of the display the window is on.
  void displayChanged() override {
    SDL_DisplayMode mode{};
    pacer_.setDisplayHz(SDL_GetWindowDisplayMode(window().window(), &mode) == 0 ? mode.refresh_rate : 0);
  }

 private:
  DrawPacer pacer_;
};

int DesktopPort::startVideo() {
  // Without a Wayland session there is no point probing for one (its library only complains).
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* x = SDL_getenv("DISPLAY");
    if (x != nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
      sayNoDisplay(std::string("the X display ") + x + " does not answer");
    } else {
      sayNoDisplay(x == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr ? "DISPLAY is not set"
                                                                            : SDL_GetError());
    }
    return 1;
  }
  // SDL turns SIGINT and SIGTERM into a quit; a closed terminal (SIGHUP) ends the game the same
  // way, with the exit save. A SIGHUP ignored by whoever started the program (nohup) stays so.
  struct sigaction hangup {};
  if (::sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler == SIG_DFL) {
    std::signal(SIGHUP, [](int) { std::raise(SIGTERM); });
  }
  // With no display SDL falls back to drivers that show nothing; only someone who asks for
  // one by name (tests) gets it.
  if (const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      isInvisibleDriver(driver)) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked == nullptr || SDL_strcasecmp(asked, driver.c_str()) != 0) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      sayNoDisplay("no X11 or Wayland display is set");
      return 1;
    }
  }
  return 0;
}

}  // namespace

int runDesktop(Application& app, const ProgramOptions& options,
               const std::function<void(Engine&)>& beforeShutdown, const DriverHooks& hooks) {
  DesktopPort port(options);
  return port.runProgram(app, beforeShutdown, hooks);
}

}  // namespace fw
