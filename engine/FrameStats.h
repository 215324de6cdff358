#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class TextureCache;

// Figures of the frames a run drew, gathered by whichever loop draws them (a window's or a
// headless one) and written at exit, one KEY=VALUE a line.
class FrameStats {
 public:
  struct Frame {
    // Process time counts every thread (the sound mixer, a software GL's rasterizer
    // threads, picture decoding); thread time only the game's own loop.
    double cpuMs = 0;
    double threadMs = 0;
    // Wall time from the frame's start to its drawing done (in a window: presented).
    double wallMs = 0;
    double blendedScreens = 0;  // pixels blended, in frames
    double loadMs = 0;          // decoding pictures and reading files during the frame
    std::size_t textureBytes = 0;  // picture bytes held when the frame was done
    // Pictures decoded for this frame because it drew them before anything asked for them
    // ahead (each one a wait for its decoding in the frame).
    int decodedWhenDrawn = 0;
    // The running screen, and whether a fade into it was under way.
    std::string scene;
    bool fading = false;
    // The game's steps the frame made (more than one when it caught up), and the wall time
    // of its parts: the steps, the drawing (presenting included), the spare time after it.
    int steps = 0;
    double stepMs = 0;
    double drawMs = 0;
    double spareMs = 0;
  };

  // The clocks of one frame, read when it is made (as the frame starts): every loop that
  // measures its frames measures them so.
  class Clock {
   public:
    Clock();
    // The frame's figures now that it is drawn, with what only the loop knows: the pixels
    // blended, the running screen and whether a fade into it is under way.
    Frame done(TextureCache& textures, double blendedScreens, std::string scene, bool fading) const;

   private:
    double cpu0_ = 0;
    double thread0_ = 0;
    double wall0_ = 0;
  };

  static constexpr std::size_t kSlowFramesListed = 200;

  void add(const Frame& frame) { frames_.push_back(frame); }
  const std::vector<Frame>& frames() const { return frames_; }

  // Writes the figures, then one group of lines per screen ("scene.NAME.KEY=", or
  // "fade.NAME.KEY=" for the frames of the fade into it, in the order first seen), then a
  // group per frame over a 60 Hz frame's time by the wall clock ("slow.SCREEN.FRAME.KEY=",
  // the first kSlowFramesListed of them), then `extra` lines; false (and a line on stderr)
  // when the file cannot be written.
  bool write(const std::filesystem::path& file, std::size_t textureBytes,
             std::size_t textureBytesPeak,
             const std::vector<std::pair<std::string, std::string>>& extra = {}) const;

  // Process and thread CPU time now, in milliseconds.
  static double processCpuMs();
  static double threadCpuMs();
  // Wall time since the program started (near enough: its static initialisation), in ms.
  static double msSinceStart();

 private:
  std::vector<Frame> frames_;
};

}  // namespace fw
