// Pictures trimmed to their opaque box, with the parts later pictures hide left out, draw
// exactly the pixels whole pictures drawn whole draw: frames along a bot's playthrough of each
// treatment, drawn both ways, are compared pixel for pixel. So do the software renderer's own
// copies, with hidden parts left out and without, and frames drawn as a window without a GPU
// draws them: smaller than the design (every picture scaled), filtered, over bands of rows,
// and starting from the pixels of what stayed still since the frame before, or not, and drawn
// again only where they changed since the frame before.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/PixelBands.h"
#include "engine/Renderer.h"
#include "patients/Patients.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/Harness.h"

namespace {

// Every this many frames of play one is drawn and compared.
constexpr int kEvery = 60;

struct Frames {
  std::vector<std::uint64_t> hashes;
  std::vector<std::string> where;
  long decodedAgain = 0;  // pictures decoded again after they were let go
};

// How frames are drawn: pictures trimmed or whole, straight into the frame's pixels or through
// the software renderer's copies, hidden parts left out or not; into pixels, filtered or not
// and over how many bands of rows, in a frame of the design's size or a smaller one.
struct Way {
  bool trim;
  bool intoPixels;
  bool skipHidden;
  bool filtered = false;
  int bands = 1;
  int width = 768, height = 1024;
  bool still = false;
  // Off: a treatment never lets its pictures go.
  bool letGo = true;
  // Frames drawn in a row each time, every `every` frames (still pixels need two in a row).
  int every = kEvery;
  int run = 1;
  // Drawn again only where they changed, with frames drawn in between every this many.
  bool changed = false;
  int between = 2;
  std::string name() const {
    return std::string(trim ? "trimmed" : "whole") + (intoPixels ? "" : "-copies") +
           (skipHidden ? "-skipping" : "") + (filtered ? "-filtered" : "") +
           (bands > 1 ? "-bands" : "") + (width != 768 ? "-" + std::to_string(width) : "") +
           (still ? "-still" : "") + (changed ? "-changed" : "") + (letGo ? "" : "-kept");
  }
};

// Plays `scene` to its end with the bot, drawing frames offscreen as `way` says. On frame
// `keep` the picture is saved (to look at a difference).
Frames play(const char* scene, const Way& way, int keep = -1) {
  const bool trim = way.trim;
  Frames out;
  patienttest::Game g(3, scene, trim);
  fw::Director& d = g.runner().engine().director();
  g.runner().engine().textures().setReleasing(way.letGo);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, way.width, way.height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  fw::PixelBands bands(way.bands);
  fw::StillPixels still;
  fw::ChangedBoxes changed;
  {
    fw::Renderer renderer(sdl, {static_cast<float>(way.width), static_cast<float>(way.height)},
                          {768, 1024}, way.intoPixels ? surface : nullptr);
    renderer.setHiddenPartsSkipped(way.skipHidden);
    renderer.setFiltered(way.filtered);
    renderer.setBands(&bands);
    if (way.still) renderer.setStill(&still);
    if (way.changed) renderer.setChanged(&changed);
    int frame = 0;
    auto draw = [&](bool compared) {
      d.drawFrame(renderer);
      if (way.changed) renderer.present();
      SDL_RenderFlush(sdl);
      if (!compared) return;
      const auto* px = static_cast<const char*>(surface->pixels);
      out.hashes.push_back(
          std::hash<std::string_view>{}({px, static_cast<std::size_t>(surface->pitch) * way.height}));
      out.where.push_back(g.sceneName() + " frame " + std::to_string(frame));
      if (static_cast<int>(out.hashes.size()) - 1 == keep) {
        IMG_SavePNG(surface,
                    (patienttest::shotDir() / (way.name() + "-" + scene + ".png")).c_str());
      }
    };
    draw(true);
    patienttest::Bot bot(g, 11);
    bot.stepFrame = [&] {
      d.tick();
      if (++frame % way.every < way.run) {
        draw(true);
      } else if (way.changed && frame % way.between == 0) {
        draw(false);
      }
    };
    EXPECT_TRUE(bot.playToEnd()) << scene << ": " << bot.problem();
    draw(true);
    // The comparison means something only if pictures were trimmed.
    const auto& cache = g.runner().engine().textures();
    EXPECT_EQ(cache.trimming(), trim);
    // And only if still pixels were drawn from.
    if (way.still) {
      EXPECT_GT(still.framesReused(), 0);
    }
    // And only if frames were drawn again where they changed.
    if (way.changed) {
      EXPECT_GT(changed.framesInBoxes(), 0);
    }
    // And only if pictures were let go (or kept, as asked).
    EXPECT_EQ(cache.picturesLetGo() > 0, way.letGo);
    out.decodedAgain = cache.decodedAgain();
  }
  g.runner().engine().textures().releaseGpu(sdl);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  return out;
}

// The two ways' frames, the same one by one; a difference is saved from both. Gives the
// second way's play.
Frames expectSameFrames(const char* scene, const Way& a, const Way& b) {
  const Frames first = play(scene, a);
  const Frames second = play(scene, b);
  EXPECT_EQ(first.hashes.size(), second.hashes.size()) << "the two plays went differently";
  EXPECT_GT(first.hashes.size(), 20u);
  if (first.hashes.size() != second.hashes.size()) return second;
  for (std::size_t i = 0; i < first.hashes.size(); ++i) {
    if (first.hashes[i] != second.hashes[i]) {
      play(scene, a, static_cast<int>(i));
      play(scene, b, static_cast<int>(i));
      ADD_FAILURE() << "frames differ at " << second.where[i] << " (saved as " << a.name() << "-"
                    << scene << ".png and " << b.name() << "-" << scene << ".png in "
                    << patienttest::shotDir().string() << ")";
      return second;
    }
  }
  return second;
}

class TrimmedDraw : public ::testing::TestWithParam<const char*> {};

TEST_P(TrimmedDraw, FramesOfAPlaythroughMatchWholePictures) {
  // Whole pictures drawn whole, every pixel of each; trimmed ones as the game draws them.
  expectSameFrames(GetParam(), {false, true, false}, {true, true, true});
}

TEST_P(TrimmedDraw, SoftwareCopiesMatchWithHiddenPartsLeftOut) {
  expectSameFrames(GetParam(), {true, false, false}, {true, false, true});
}

TEST_P(TrimmedDraw, FilteredBandedSmallerFramesMatchWholePictures) {
  // Every picture at 0.8, as in a 614 x 819 window: whole pictures filtered in one go; trimmed
  // ones as a window without a GPU draws them.
  expectSameFrames(GetParam(), {false, true, false, true, 1, 614, 819},
                   {true, true, true, true, 4, 614, 819});
}

TEST_P(TrimmedDraw, FramesStartedFromStillPixelsMatchFramesDrawnWhole) {
  // Three frames in a row each time: the second keeps what stayed still, the third starts
  // from it, as a window without a GPU draws them.
  Way whole{true, true, true, true, 4, 614, 819};
  whole.every = 3 * kEvery;
  whole.run = 3;
  Way still = whole;
  still.still = true;
  expectSameFrames(GetParam(), whole, still);
}

TEST_P(TrimmedDraw, FramesDrawnWhereTheyChangedMatchFramesDrawnWhole) {
  // Every other frame drawn, each only where it differs from the one before (and starting
  // from still pixels), as a window without a GPU draws them; compared every so often.
  const Way whole{true, true, true, true, 4, 614, 819};
  Way changed = whole;
  changed.still = true;
  changed.changed = true;
  expectSameFrames(GetParam(), whole, changed);
}

TEST_P(TrimmedDraw, FramesOfPicturesLetGoAndDecodedAgainMatchPicturesKept) {
  // Both as the game draws: once with every picture kept from when it is first decoded, once
  // with the treatment letting go what its stage does not hold (drawn only every so often,
  // much is let go and decoded again when drawn).
  Way kept{true, true, true};
  kept.letGo = false;
  const Frames letGo = expectSameFrames(GetParam(), kept, {true, true, true});
  // The first patient's overview comes back at the end, decoded again.
  if (std::string_view(GetParam()) == "View1") {
    EXPECT_GT(letGo.decodedAgain, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Patients, TrimmedDraw, ::testing::ValuesIn(patient::patientScenes()));

}  // namespace
