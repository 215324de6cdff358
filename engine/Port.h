#pragma once

// What a new platform provides: the checklist a port starts from. A port is a class deriving
// from fw::Port below, one line for each operation saying what it must do, and an entry
// function that runs it. The frame loop itself (engine/driver/FrameLoop.h) is not the port's:
// it asks these operations when to step, draw, wait and measure, the same on every platform.
//
// The ports there are, to read beside this list:
//   the desktop window   engine/backends/sdl/DesktopMain.cpp (DesktopPort, runDesktop), on the
//                        SDL window they share (engine/backends/sdl/WindowPort.*);
//   the browser page     engine/backends/web/WebMain.cpp (WebPort, runBrowser), the same SDL
//                        window on the page's animation frames;
//   headless             engine/backends/headless (HeadlessRunner, runHeadless), a virtual
//                        clock, recorded sound and platform, frames drawn into memory.
//
// The entry function, int runPORT(Application&, const ProgramOptions&, ...):
//   - checks the files the options name (checkOptionFiles) and the script (loadScript) before
//     anything opens, and says what is wrong in one line;
//   - opens the view, builds the Engine from parts(...), makes View::setFactory answer as
//     view(name) does, then Application::initGLContextAttrs() and
//     applicationDidFinishLaunching();
//   - runs FrameLoop::pass() on the port's clock until closed() or Director::hasEnded(), or
//     plays the script (runCheckedScript) with FrameLoop::runFor/frames/skip as its frames;
//   - at the end writes the figures (FrameStats::write) when asked, flushes the settings and
//     destroys the Engine before the port's own parts (the view, the sound device).

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/AudioEngine.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/UserDefaults.h"
#include "engine/View.h"

namespace fw {

class Port {
 public:
  virtual ~Port() = default;

  // The window and the view.
  // The view the game asks for by name (View::create, through View::setFactory): the surface
  // it draws into, its frame in pixels; the design resolution maps onto it.
  virtual std::shared_ptr<View> view(const std::string& name) = 0;
  // Draws the running scene (a fw::Renderer, Director::drawFrame) and shows it; `record`,
  // when given, gets what the game's part draws. Returns the pixels blended, in screens.
  virtual double draw(std::ostream* record) = 0;
  // Whether a frame drawn at `nowSeconds` would be seen: false for a hidden window, or
  // before the display shows its next frame.
  virtual bool shows(double nowSeconds) = 0;

  // Input.
  // Hands the input since the last call to Director::getEventDispatcher() (touchDown/Move/Up
  // at design points, keyReleased(KeyCode::Back) for the back key) and gives sound and
  // platform their once-a-frame turn; never waits.
  virtual void takeInput() = 0;
  // Whether the player closed the program (the window's close button, a signal).
  virtual bool closed() const = 0;

  // Sound, platform and the settings place: the Engine's parts (see parts()).
  // The sound (engine/AudioEngine.h): one music track and effects by id; a missing or broken
  // sound file plays nothing and says so once, never stops the game.
  virtual std::unique_ptr<AudioEngine> makeAudio() = 0;
  // The platform (engine/Platform.h): message boxes, links, the share sheet, the log.
  virtual std::unique_ptr<Platform> makePlatform() = 0;
  // The settings file (none: kept in memory); a missing or corrupt one reads as empty.
  virtual std::optional<std::filesystem::path> settingsFile() const = 0;

  // Going away and coming back.
  // Whether the program is in the background: nothing of the game steps then.
  virtual bool away() const = 0;
  // Lifts a finger still down, Application::applicationDidEnterBackground(), pauses the sound
  // and flushes the settings (a program away may be closed without warning).
  virtual void enterBackground() = 0;
  // Resumes the sound and Application::applicationWillEnterForeground().
  virtual void enterForeground() = 0;

  // The main loop's clock (FrameLoop calls these).
  // The port's clock in seconds; it only has to go forward.
  virtual double nowSeconds() = 0;
  // Until the next step is due, `seconds`: a port on its own clock sleeps, one called by the
  // display's frames returns at once.
  virtual void sleep(double seconds) = 0;
  // While away nothing runs: a port on its own clock may wait here for its next event.
  virtual void idle() {}
  // After each Director::tick(): what watches the steps (a recording) hears of it.
  virtual void stepped() {}
  // After a frame is drawn: the frame's spare time (pictures asked for ahead copied onto the
  // GPU).
  virtual void spareTime() {}

  // The engine's parts from the port's own: its sound, its platform, its settings place.
  Engine::Parts parts(std::filesystem::path assetDir, std::uint64_t seed) {
    Engine::Parts p;
    p.audio = makeAudio();
    p.platform = makePlatform();
    p.userDefaults = std::make_unique<UserDefaults>(settingsFile());
    p.assetDir = std::move(assetDir);
    p.seed = seed;
    return p;
  }
};

}  // namespace fw
