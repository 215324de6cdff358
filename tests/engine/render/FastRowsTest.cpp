// Rows of pictures put several pixels at a time give the very pixels of the loop that puts one
// pixel at a time: the same sums, bit for bit, whatever the picture, its blending, the taps a
// filter reads and the frame's channel order.
#include <random>

#include "engine/PixelRows.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

using pixel_rows::Blend;
using pixel_rows::FilterColumns;
using pixel_rows::Tap;

// Texels of every kind: clear with a colour left in them, opaque, half-clear, barely there.
Uint32 someTexel(std::mt19937& rng) {
  const Uint32 colour = rng() & 0x00ffffffu;
  switch (rng() % 5) {
    case 0: return colour;
    case 1: return colour | 0xff000000u;
    case 2: return colour | 0x01000000u;
    default: return colour | (rng() & 0xff000000u);
  }
}

Blend blendFor(Uint32 format, unsigned r, unsigned g, unsigned b, unsigned a, bool additive) {
  SDL_PixelFormat* f = SDL_AllocFormat(format);
  Blend k;
  k.r = r, k.g = g, k.b = b, k.a = a;
  k.additive = additive;
  k.dr = f->Rshift, k.dg = f->Gshift, k.db = f->Bshift, k.da = f->Ashift;
  k.alphaMask = f->Amask;
  SDL_FreeFormat(f);
  return k;
}

struct Tint {
  const char* name;
  unsigned r, g, b, a;
  bool additive;
};
constexpr Tint kTints[] = {
    {"plain", 255, 255, 255, 255, false},    {"faded", 255, 255, 255, 128, false},
    {"barely", 255, 255, 255, 1, false},     {"tinted", 200, 100, 50, 255, false},
    {"tinted faded", 90, 255, 3, 77, false}, {"additive", 255, 255, 255, 255, true},
    {"additive faded", 255, 180, 40, 99, true},
};
constexpr Uint32 kFormats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                               SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_BGR888,
                               SDL_PIXELFORMAT_RGBA8888};
constexpr int kLengths[] = {0, 1, 3, 4, 5, 7, 8, 13, 67};

TEST(FastRows, PuttingARowMatchesPuttingEachPixel) {
  std::mt19937 rng(11);
  for (const Uint32 format : kFormats) {
    for (const Tint& tint : kTints) {
      const Blend k = blendFor(format, tint.r, tint.g, tint.b, tint.a, tint.additive);
      for (const int n : kLengths) {
        for (int round = 0; round < 20; ++round) {
          std::vector<Uint32> texels(static_cast<std::size_t>(n)), under(texels.size());
          for (Uint32& t : texels) t = someTexel(rng);
          // Runs of opaque texels, as the inside of a picture has.
          if (round % 4 == 0) {
            for (Uint32& t : texels) t |= 0xff000000u;
          }
          for (Uint32& d : under) d = rng();
          std::vector<Uint32> fast = under, slow = under;
          pixel_rows::putRow(fast.data(), texels.data(), n, k, true);
          pixel_rows::putRow(slow.data(), texels.data(), n, k, false);
          for (int i = 0; i < n; ++i) {
            ASSERT_EQ(fast[static_cast<std::size_t>(i)], slow[static_cast<std::size_t>(i)])
                << SDL_GetPixelFormatName(format) << " " << tint.name << " length " << n
                << " pixel " << i << " texel " << std::hex << texels[static_cast<std::size_t>(i)]
                << " over " << under[static_cast<std::size_t>(i)];
          }
        }
      }
    }
  }
}

TEST(FastRows, MixingARowMatchesMixingEachPixel) {
  std::mt19937 rng(5);
  constexpr int kCount = 37;  // texels in a kept row
  std::vector<Uint32> top(kCount), bottom(kCount);
  struct Case {
    const char* name;
    bool top, bottom;
    unsigned down;
  };
  const Case cases[] = {
      {"one row", true, true, 0},        {"two rows", true, true, 77},
      {"top clear", false, true, 200},   {"bottom clear", true, false, 3},
      {"only top, clear under", true, false, 0}, {"both clear", false, false, 128},
  };
  for (const Case& c : cases) {
    for (const int n : kLengths) {
      for (int round = 0; round < 30; ++round) {
        for (Uint32& t : top) t = someTexel(rng);
        for (Uint32& t : bottom) t = someTexel(rng);
        // Taps as a scaled picture has them: neighbours stepping along, the rims (one side
        // clear or both), a texel right on its centre (no weight), the picture mirrored.
        std::vector<Tap> taps(static_cast<std::size_t>(n));
        const bool mirrored = round % 3 == 1;
        for (int x = 0; x < n; ++x) {
          Tap& t = taps[static_cast<std::size_t>(x)];
          int i = static_cast<int>(rng() % (kCount + 2)) - 1;
          if (round % 2 == 0) i = (mirrored ? n - x : x) * (kCount + 1) / std::max(n, 1) - 1;
          t.w = rng() % 5 == 0 ? 0 : rng() % 256;
          t.i0 = i >= 0 && i < kCount ? i : -1;
          t.i1 = t.w == 0 ? t.i0 : (i + 1 >= 0 && i + 1 < kCount ? i + 1 : -1);
        }
        FilterColumns columns;
        columns.prepare(taps.data(), n, kCount);
        std::vector<Uint32> fast(taps.size(), 0xdeadbeefu), slow(taps.size(), 0xfeedfaceu);
        const Uint32* high = c.top ? top.data() : nullptr;
        const Uint32* low = c.bottom ? bottom.data() : nullptr;
        pixel_rows::mixRow(fast.data(), columns, high, low, c.down, true);
        pixel_rows::mixRow(slow.data(), columns, high, low, c.down, false);
        for (int x = 0; x < n; ++x) {
          const Tap& t = taps[static_cast<std::size_t>(x)];
          ASSERT_EQ(fast[static_cast<std::size_t>(x)], slow[static_cast<std::size_t>(x)])
              << c.name << " length " << n << " column " << x << " taps " << t.i0 << ","
              << t.i1 << " w " << t.w;
        }
      }
    }
  }
}

// Whole pictures through the renderer: filtered and nearest, scaled and mirrored, cut by the
// frame's edges and by a clip at odd places, over a frame with and without alpha.
class FastRowsDrawn : public RenderTest {
 protected:
  FastRowsDrawn() {
    assets_.writePng("opaque.png", 45, 31, [](int x, int y) { return pattern(x, y, 255); });
    // A clear rim whose texels still hold colours, and alphas of every kind inside.
    assets_.writePng("rimmed.png", 33, 29, [](int x, int y) {
      const bool rim = x < 3 || y < 2 || x > 29 || y > 26;
      return rim ? Rgba{(x * 40) % 256, 255, 9, 0} : pattern(x, y, (x * 23 + y * 7) % 256);
    });
  }
};

TEST_F(FastRowsDrawn, PicturesComeOutTheSamePixelsEitherWay) {
  struct Placing {
    const char* name;
    Affine toWorld;
    bool flipX, flipY;
  };
  const Placing placings[] = {
      {"shrunk", {0.8f, 0, 0, 0.8f, 101.3f, 203.7f}, false, false},
      {"grown", {2.37f, 0, 0, 1.61f, 17.5f, 40.25f}, false, false},
      {"mirrored", {-1.29f, 0, 0, 0.93f, 300.1f, 100.9f}, true, false},
      {"upside down", {0.71f, 0, 0, -1.13f, 50.6f, 290.3f}, false, true},
      {"own size", {1, 0, 0, 1, 7, 9}, false, false},
      {"off the left and bottom", {3.1f, 0, 0, 2.9f, -41.7f, -33.2f}, false, false},
      {"off the right and top", {2.3f, 0, 0, 2.3f, 290.4f, 330.6f}, false, false},
  };
  for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB888}) {
    for (const bool filtered : {true, false}) {
      for (const char* name : {"opaque.png", "rimmed.png"}) {
        for (const Tint& tint : kTints) {
          for (const Placing& p : placings) {
            for (const bool clipped : {false, true}) {
              Offscreen fast(333, 371, {333, 371}, false, format);
              Offscreen slow(333, 371, {333, 371}, false, format);
              ASSERT_TRUE(fast.ok() && slow.ok());
              for (Offscreen* frame : {&fast, &slow}) {
                // Under the picture: colours and alphas that change from pixel to pixel.
                for (int y = 0; y < frame->height(); ++y) {
                  for (int x = 0; x < frame->width(); ++x) frame->setPixel(x, y, pattern(y, x, (x * 3 + y) % 256));
                }
                Renderer& r = frame->renderer();
                r.setFiltered(filtered);
                r.setFastRows(frame == &fast);
                if (clipped) r.pushClip({63.5f, 71.3f, 201.7f, 157.1f});
                r.drawTexture(*textures().get(name), p.toWorld, static_cast<std::uint8_t>(tint.a),
                              Color3B{static_cast<std::uint8_t>(tint.r), static_cast<std::uint8_t>(tint.g),
                                      static_cast<std::uint8_t>(tint.b)},
                              p.flipX, p.flipY, tint.additive);
                if (clipped) r.popClip();
                frame->flush();
              }
              EXPECT_EQ(differingPixels(fast, slow), 0)
                  << SDL_GetPixelFormatName(format) << (filtered ? " filtered " : " nearest ") << name
                  << " " << tint.name << " " << p.name << (clipped ? " clipped" : "");
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace fw::render_test
