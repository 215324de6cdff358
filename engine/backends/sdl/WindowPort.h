#pragma once

#include <filesystem>
#include <functional>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "engine/Application.h"
#include "engine/Port.h"
#include "engine/backends/sdl/DesktopView.h"
#include "engine/backends/sdl/FrameBands.h"
#include "engine/driver/Driver.h"
#include "engine/driver/FrameLoop.h"
#include "engine/driver/Options.h"

namespace fw {

class DesktopPlatform;
class DesktopView;
class InputRecorder;
class MixerAudioEngine;

// The usage text of a windowed run: the keys and the options (the settings file's place is
// the desktop's own unless the notes name one).
std::string desktopHelpText(HelpNotes notes);
// Tells why no window opened and how to run without one.
void sayNoDisplay(const std::string& why);

// A port in an SDL window, what the desktop and the browser share: the window's events as
// the finger and the back key, the drawing (the bands, the game, the message boxes),
// SDL2_mixer sound, the desktop platform, the settings file, going away and coming back, and
// the run itself (runProgram). What differs between them is the clock: the few virtual
// calls below.
class WindowPort : public Port {
 public:
  explicit WindowPort(const ProgramOptions& options) : options_(options) {}
  ~WindowPort() override;

  // Opens the window, builds the engine, starts the application and runs the frame loop
  // until the window is closed or the game ends, or plays the script the options name.
  // Returns the process exit code (see runDesktop).
  int runProgram(Application& app, const std::function<void(Engine&)>& beforeShutdown,
                 const DriverHooks& hooks);

  // The port's operations (engine/Port.h).
  std::shared_ptr<View> view(const std::string& name) override;
  double draw(std::ostream* record) override;
  bool shows(double nowSeconds) override;
  void takeInput() override;
  bool closed() const override { return quit_; }
  std::unique_ptr<AudioEngine> makeAudio() override;
  std::unique_ptr<Platform> makePlatform() override;
  std::optional<std::filesystem::path> settingsFile() const override;
  bool away() const override { return background_; }
  void enterBackground() override;
  void enterForeground() override;
  double nowSeconds() override;
  void sleep(double) override {}
  void stepped() override;
  void spareTime() override;

  // What a driver script asks of the window besides frames.
  bool shot(const std::filesystem::path& file);
  bool drawList(const std::filesystem::path& file);
  // Draws and shows the frame `n` times, the game held still; mean wall-clock ms a frame.
  double redraw(int n);
  // Clears and shows the window `n` times, nothing drawn; mean wall-clock ms a frame.
  double emptyFrames(int n);
  // The render targets lose what they hold, as a lost device leaves them, and the renderer
  // says so (SDL_RENDER_TARGETS_RESET, taken in through the window's events); false when the
  // event cannot be sent.
  bool loseRenderTargets();
  // The game's draw calls in the last frame drawn.
  int lastDrawCalls() const { return drawCalls_; }
  FrameLoop& frameLoop() { return *loop_; }

 protected:
  // Video is up, or the exit code and a message why not.
  virtual int startVideo() = 0;
  // The engine is built: the port hands it what it has of its own.
  virtual void engineBuilt(Engine&) {}
  // Runs the game until the window is closed or the game ends.
  virtual void loop() = 0;
  // The window opened or may have gone to another display.
  virtual void displayChanged() {}

  bool windowVisible() const;
  bool scripted() const { return scripted_; }
  DesktopView& window() { return *view_; }
  void handle(const SDL_Event& e);
  Engine& engine() { return *engine_; }

 private:
  enum class Press { None, Game, Popups };

  // The video, the window at the options' size and its display; 0, or the exit code.
  int openWindow();
  void closeWindow();
  // The game once launched: the script, or the loop until the window closes; the recording
  // written as it goes. The exit code.
  int play(std::istream* script, const std::string& scriptName, const DriverHooks& hooks,
           std::ofstream& recordFile);

  void mouseDown(Vec2 windowPoint);
  void mouseMove(Vec2 windowPoint);
  void mouseUp(Vec2 windowPoint);
  void flushMove();
  void backKey();
  Vec2 designPoint(Vec2 windowPoint) const;
  EventDispatcher& input();
  // The next frame is drawn whole, and nothing it draws is kept for the one after.
  void forgetKept();
  // The renderer lost what its render targets held, or (`device`) every picture.
  void renderTargetsLost(bool device);
  // The window drawn again from its kept picture, when a pass over the scene finds the game
  // would draw exactly what it shows; false (the copy let go) otherwise.
  bool showKept(const DesktopView::Shown& now, Size design);

  const ProgramOptions& options_;
  std::shared_ptr<DesktopView> view_;
  Application* app_ = nullptr;
  Engine* engine_ = nullptr;
  MixerAudioEngine* audio_ = nullptr;
  DesktopPlatform* platform_ = nullptr;
  InputRecorder* recorder_ = nullptr;
  std::optional<FrameLoop> loop_;
  bool quit_ = false;
  bool background_ = false;
  bool scripted_ = false;
  Press press_ = Press::None;
  Vec2 lastPoint_;
  std::optional<Vec2> pendingMove_;
  double blended_ = 0;  // of the last frame drawn
  int drawCalls_ = 0;   // the game's, of the last frame drawn
  FrameBands bands_;
  // What the last frame showed, and what the game drew in the frame the bands' last blur was
  // begun in (the blur is of that picture).
  std::optional<DesktopView::Shown> lastShown_;
  std::optional<std::uint64_t> blurredDrawn_;
  std::optional<std::uint64_t> blurringDrawn_;  // the picture of the blur on its way
};

}  // namespace fw
