// Pictures are decoded once; a missing or broken one is a visible placeholder and one log line.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

struct BadPicture {
  const char* label;
  const char* name;
  const char* bytes;  // null: the file does not exist
};
void PrintTo(const BadPicture& c, std::ostream* os) {
  *os << c.label;
}

class BrokenPicture : public RenderTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(BrokenPicture, GivesThePlaceholderAndOneLogLine) {
  const BadPicture& c = GetParam();
  if (c.bytes != nullptr) assets_.writeText(c.name, c.bytes);

  auto first = textures().get(c.name);
  auto second = textures().get(c.name);
  Sprite* sprite = nullptr;
  auto root = Node::create();
  sprite = root->addChild(Sprite::create(c.name));

  EXPECT_TRUE(first->placeholder);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->width, TextureCache::kPlaceholderSize);
  EXPECT_EQ(first->height, TextureCache::kPlaceholderSize);
  EXPECT_EQ(sprite->getContentSize(), (Size{64, 64}));
  EXPECT_EQ(sprite->pictureName(), c.name);
  EXPECT_EQ(logLinesNaming(c.name), 1);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].rfind("android W fangwick: ", 0), 0u) << log_[0];

  // It shows: magenta and white squares where the picture would be.
  sprite->setPosition(100, 100);
  Offscreen frame(768, 1024);
  frame.draw(*root);
  EXPECT_GT(frame.count(kMagenta), 0);
  EXPECT_GT(frame.count(kWhite), 0);
  EXPECT_EQ(frame.countNot(kBlack), 64 * 64);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPicture,
    ::testing::Values(BadPicture{"missing", "nothere.png", nullptr},
                      BadPicture{"missingInFolder", "sub/nothere.jpg", nullptr},
                      BadPicture{"garbage", "garbage.png", "\x13\x37 not a picture at all \x01"},
                      BadPicture{"empty", "empty.png", ""},
                      BadPicture{"truncatedPng", "cut.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
                      BadPicture{"textAsJpg", "notes.jpg", "hello"}),
    [](const auto& info) { return std::string(info.param.label); });

// The first bytes of a PNG up to its header chunk, saying the picture is w x h.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (std::uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
  }
  b += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA
  b += std::string(4, '\0');              // the checksum, never reached
  return b;
}

// A JPEG's start up to its frame header, after `metadata` bytes of other segments.
std::string jpegHeader(int w, int h, std::size_t metadata = 0) {
  std::string b("\xFF\xD8", 2);
  while (metadata > 0) {
    const std::size_t n = std::min<std::size_t>(metadata, 65533);
    b += "\xFF\xE1";
    b += static_cast<char>((n + 2) >> 8);
    b += static_cast<char>((n + 2) & 0xFF);
    b += std::string(n, 'x');
    metadata -= n;
  }
  b += std::string("\xFF\xC0\x00\x11\x08", 5);
  b += static_cast<char>(h >> 8);
  b += static_cast<char>(h & 0xFF);
  b += static_cast<char>(w >> 8);
  b += static_cast<char>(w & 0xFF);
  b += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  return b;
}

// A header claiming more pixels than a picture may have is refused before anything is
// decoded (decoding would first take all the memory the header asks for): the placeholder
// and one line with the claimed size. Within the budget the header's size stands.
TEST_F(RenderTest, PicturesOverThePixelBudgetAreRefusedFromTheirHeader) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* size;  // as said in the message; null: within the budget
  };
  const Case cases[] = {
      {"claims-65535.png", pngHeader(65535, 65535), "65535 x 65535"},
      {"claims-2^31.png", pngHeader(0x7FFFFFFF, 1), "2147483647 x 1"},
      {"too-wide.png", pngHeader(8193, 1), "8193 x 1"},
      {"too-tall.png", pngHeader(1, 8193), "1 x 8193"},
      {"too-many-pixels.png", pngHeader(5793, 5793), "5793 x 5793"},
      {"claims-65535.jpg", jpegHeader(65535, 65535), "65535 x 65535"},
      {"too-many-pixels.jpg", jpegHeader(6000, 6000), "6000 x 6000"},
      // A header further in than the first look reaches is measured as the file is decoded.
      {"deep-header.jpg", jpegHeader(8200, 8, 3 * 65533), "8200 x 8"},
      {"largest-allowed.png", pngHeader(8192, 4096), nullptr},
      {"largest-allowed.jpg", jpegHeader(4096, 8192), nullptr},
      {"game-largest.png", pngHeader(2000, 1024), nullptr},
  };
  textures().setDecodingAhead(false);
  for (const Case& c : cases) {
    log_.clear();
    assets_.writeText(c.name, c.bytes);
    auto t = textures().get(c.name);
    if (c.size == nullptr) {
      EXPECT_FALSE(t->placeholder) << c.name;
      EXPECT_TRUE(t->undecoded) << c.name;
      EXPECT_TRUE(log_.empty()) << c.name;
      continue;
    }
    // Refused as it is asked for, with nothing decoding or left to decode.
    EXPECT_TRUE(t->placeholder) << c.name;
    EXPECT_FALSE(t->undecoded || t->decoding.valid()) << c.name;
    EXPECT_EQ(t->width, TextureCache::kPlaceholderSize) << c.name;
    EXPECT_EQ(t->height, TextureCache::kPlaceholderSize) << c.name;
    ASSERT_EQ(log_.size(), 1u) << c.name;
    EXPECT_NE(log_[0].find(c.name), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(std::string("says ") + c.size + " pixels"), std::string::npos)
        << log_[0];
  }
}

TEST_F(RenderTest, PictureIsDecodedOnceAndCached) {
  assets_.writeSolidPng("tooth.png", 30, 50, kWhite);
  auto a = textures().get("tooth.png");
  EXPECT_FALSE(a->placeholder);
  EXPECT_EQ(a->width, 30);
  EXPECT_EQ(a->height, 50);
  EXPECT_EQ(a->name, "tooth.png");
  EXPECT_TRUE(textures().contains("tooth.png"));

  // Once decoded, the file is no longer read.
  std::filesystem::remove(assets_.path() / "tooth.png");
  auto b = textures().get("tooth.png");
  EXPECT_EQ(a.get(), b.get());
  auto s1 = Sprite::create("tooth.png");
  EXPECT_EQ(s1->getContentSize(), (Size{30, 50}));
  EXPECT_TRUE(log_.empty());
}

TEST_F(RenderTest, JpegPicturesDecode) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
  ASSERT_EQ(IMG_SaveJPG(s, (assets_.path() / "sky.jpg").c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  auto t = textures().get("sky.jpg");
  EXPECT_FALSE(t->placeholder);
  EXPECT_EQ(t->width, 16);
  EXPECT_EQ(t->height, 8);
}

// Only the opaque box (with a clear rim) is kept; the picture's size, and so the sprite's
// content size, stays whole, and it draws where the whole picture would.
TEST_F(RenderTest, PicturesKeepTheirOpaqueBoxAndTheirWholeSize) {
  assets_.writePng("dot.png", 100, 80, [](int x, int y) {
    return (x >= 60 && x < 70 && y >= 10 && y < 30) ? kRed : Rgba{255, 255, 255, 0};
  });
  assets_.writeSolidPng("clear.png", 40, 40, Rgba{0, 0, 0, 0});
  auto dot = textures().get("dot.png");
  // The size is known at once; the kept box once the pixels are in.
  EXPECT_EQ(dot->width, 100);
  dot->settle();
  EXPECT_EQ(dot->height, 80);
  EXPECT_EQ(dot->kept.x, 58);
  EXPECT_EQ(dot->kept.y, 8);
  EXPECT_EQ(dot->kept.w, 14);
  EXPECT_EQ(dot->kept.h, 24);
  auto clear = textures().get("clear.png");
  EXPECT_EQ(clear->kept.w, 0);
  EXPECT_EQ(clear->width, 40);

  auto root = Node::create();
  Sprite* s = root->addChild(Sprite::create("dot.png"));
  Sprite* c = root->addChild(Sprite::create("clear.png"));
  EXPECT_EQ(s->getContentSize(), (Size{100, 80}));
  EXPECT_EQ(c->getContentSize(), (Size{40, 40}));
  s->setAnchorPoint({0, 0});
  s->setPosition(200, 300);
  c->setPosition(100, 100);
  for (bool viaTextures : {false, true}) {
    SCOPED_TRACE(viaTextures ? "through the renderer's copies" : "straight into the frame");
    Offscreen frame(768, 1024, {768, 1024}, viaTextures);
    frame.draw(*root);
    // Picture pixels x 60..69, rows 10..29 from the top: design x 260..270, y 350..370.
    EXPECT_EQ(frame.at({265, 360}), kRed);
    EXPECT_EQ(frame.countNot(kBlack), 10 * 20);
  }
}

// A copy made for one renderer must not be reused by the next one.
TEST_F(RenderTest, GpuCopiesFollowTheRendererInUse) {
  assets_.writeSolidPng("box.png", 20, 20, kGreen);
  auto root = Node::create();
  root->addChild(Sprite::create("box.png"))->setPosition(50, 50);
  auto texture = textures().get("box.png");
  {
    Offscreen first(768, 1024, {768, 1024}, true);
    first.draw(*root);
    EXPECT_EQ(first.at({50, 50}), kGreen);
    EXPECT_EQ(texture->gpuOwner, first.sdl());
    EXPECT_NE(texture->gpu, nullptr);
    textures().releaseGpu(first.sdl());
    EXPECT_EQ(texture->gpu, nullptr);
    EXPECT_EQ(texture->gpuOwner, nullptr);
  }
  // Two renderers alive at once, drawn in turn.
  Offscreen a(768, 1024, {768, 1024}, true);
  Offscreen b(384, 512, {768, 1024}, true);
  for (int i = 0; i < 2; ++i) {
    a.draw(*root);
    b.draw(*root);
    EXPECT_EQ(a.at({50, 50}), kGreen);
    EXPECT_EQ(b.at({50, 50}), kGreen);
  }
}

// Once a scene has gone, pictures nobody holds are released, the longest unused first, down to
// what the cache keeps; pictures in use, and placeholders (a missing file is said once), stay.
TEST_F(RenderTest, UnusedPicturesAreReleasedLongestUnusedFirst) {
  for (const char* name : {"held.png", "old.png", "recent.png"}) assets_.writeSolidPng(name, 16, 16, kRed);
  const std::size_t one = 16 * 16 * 4;
  TextureCache& cache = textures();
  auto root = Node::create();
  root->addChild(Sprite::create("held.png"));
  cache.get("held.png")->settle();
  cache.get("old.png")->settle();
  cache.get("nothere.png");
  cache.get("recent.png")->settle();
  ASSERT_EQ(cache.bytesHeld(), 3 * one + 64 * 64 * 4);

  cache.setKeepBytes(2 * one + 64 * 64 * 4);
  cache.releaseUnused();
  EXPECT_TRUE(cache.contains("held.png"));
  EXPECT_FALSE(cache.contains("old.png"));
  EXPECT_TRUE(cache.contains("recent.png"));
  EXPECT_TRUE(cache.contains("nothere.png"));

  cache.setKeepBytes(0);
  cache.releaseUnused();
  EXPECT_EQ(cache.names(), (std::vector<std::string>{"held.png", "nothere.png"}));
  cache.get("nothere.png");
  EXPECT_EQ(logLinesNaming("nothere.png"), 1);
  // A released picture is read again when asked for again.
  auto again = cache.get("old.png");
  EXPECT_FALSE(again->settle().placeholder);
  EXPECT_EQ(again->kept.w, 16);
}

// The engine releases when a scene it replaced has been freed, not before: during a fade both
// scenes' pictures are drawn.
TEST_F(RenderTest, PicturesOfAFreedSceneAreReleased) {
  assets_.writeSolidPng("first.png", 16, 16, kRed);
  assets_.writeSolidPng("second.png", 16, 16, kRed);
  textures().setKeepBytes(0);
  auto scene = Scene::create();
  scene->addChild(Sprite::create("first.png"));
  director().runWithScene(scene);
  scene.reset();
  auto next = Scene::create();
  next->addChild(Sprite::create("second.png"));
  director().replaceScene(next, 1.0f);
  next.reset();
  for (int i = 0; i < 30; ++i) director().tick();
  EXPECT_TRUE(textures().contains("first.png")) << "released during the fade";
  for (int i = 0; i < 60; ++i) director().tick();
  EXPECT_EQ(textures().names(), (std::vector<std::string>{"second.png"}));
}

// When nothing draws, a picture is not decoded until it is: its size comes from the file's
// header (PNG and JPEG alike) and its pixels are counted once they are in.
TEST_F(RenderTest, WithoutDecodingAheadPicturesDecodeWhenFirstDrawn) {
  assets_.writeSolidPng("tooth.png", 30, 50, kWhite);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 12, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
  ASSERT_EQ(IMG_SaveJPG(s, (assets_.path() / "sky.jpg").c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  textures().setDecodingAhead(false);
  auto tooth = textures().get("tooth.png");
  auto sky = textures().get("sky.jpg");
  EXPECT_EQ(tooth->width, 30);
  EXPECT_EQ(tooth->height, 50);
  EXPECT_EQ(sky->width, 24);
  EXPECT_EQ(sky->height, 12);
  EXPECT_TRUE(tooth->undecoded);
  EXPECT_TRUE(sky->undecoded);
  EXPECT_EQ(textures().bytesHeld(), 0u);

  auto root = Node::create();
  root->addChild(Sprite::create("tooth.png"))->setPosition(100, 100);
  Offscreen frame(768, 1024);
  frame.draw(*root);
  EXPECT_EQ(frame.countNot(kBlack), 30 * 50);
  EXPECT_FALSE(tooth->undecoded);
  EXPECT_EQ(textures().bytesHeld(), 30u * 50u * 4u);
  EXPECT_TRUE(sky->undecoded);
  EXPECT_TRUE(log_.empty());
}

// Spare frame time makes the renderer's copies of pictures asked for ahead, newest first and
// within the time given; pictures not decoded, or already copied, are left alone.
TEST_F(RenderTest, CopiesOfPicturesAskedForAheadAreMadeInSpareTime) {
  for (const char* name : {"a.png", "b.png", "c.png"}) assets_.writeSolidPng(name, 20, 20, kGreen);
  const PictureSet ahead = textures().ahead({"a.png", "b.png"});
  for (const auto& t : ahead) t->settle();
  textures().setDecodingAhead(false);
  auto later = textures().get("c.png");
  Offscreen frame(768, 1024, {768, 1024}, true);
  textures().prepareGpu(frame.sdl(), 0);
  EXPECT_EQ(ahead[0]->gpu, nullptr);
  EXPECT_EQ(ahead[1]->gpu, nullptr);
  textures().prepareGpu(frame.sdl(), 1000);
  for (const auto& t : ahead) {
    EXPECT_EQ(t->gpuOwner, frame.sdl()) << t->name;
    EXPECT_NE(t->gpu, nullptr) << t->name;
  }
  EXPECT_EQ(later->gpu, nullptr);
  EXPECT_TRUE(later->undecoded);
  // Drawn with the copies made ahead.
  auto root = Node::create();
  root->addChild(Sprite::create("a.png"))->setPosition(50, 50);
  frame.draw(*root);
  EXPECT_EQ(frame.at({50, 50}), kGreen);
  textures().releaseGpu(frame.sdl());
}

// A window lets a picture's pixels go once its renderer has a copy; they count once, on the GPU,
// and another renderer's copy decodes them again, while the first keeps its own copy.
TEST_F(RenderTest, PixelsGoOnceOnTheGpuAndComeBackForAnotherRenderer) {
  assets_.writeSolidPng("box.png", 20, 20, kGreen);
  textures().setPixelsKeptAfterUpload(false);
  auto root = Node::create();
  root->addChild(Sprite::create("box.png"))->setPosition(50, 50);
  auto texture = textures().get("box.png");
  texture->settle();
  EXPECT_EQ(textures().bytesHeld(), 20u * 20u * 4u);
  Offscreen a(768, 1024, {768, 1024}, true);
  a.draw(*root);
  EXPECT_EQ(a.at({50, 50}), kGreen);
  EXPECT_EQ(texture->surface, nullptr);
  EXPECT_NE(texture->gpu, nullptr);
  EXPECT_EQ(textures().bytesHeld(), 20u * 20u * 4u);
  a.draw(*root);
  EXPECT_EQ(a.at({50, 50}), kGreen);
  Offscreen b(384, 512, {768, 1024}, true);
  b.draw(*root);
  EXPECT_EQ(b.at({50, 50}), kGreen);
  const unsigned long long decodedForB = texture->pixelsVersion;
  a.draw(*root);
  EXPECT_EQ(a.at({50, 50}), kGreen);
  // The first renderer draws with the copy it kept: nothing is decoded again for it, and no
  // pixels stay beside the copies.
  EXPECT_EQ(texture->pixelsVersion, decodedForB);
  EXPECT_EQ(texture->surface, nullptr);
  EXPECT_EQ(textures().bytesHeld(), 20u * 20u * 4u);
  EXPECT_TRUE(log_.empty());
  textures().releaseGpu(a.sdl());
  textures().releaseGpu(b.sdl());
}

// The solid inside of a picture draws without blending, so it is not counted as blended; a
// small one is not worth a quad of its own, and nothing is solid at less than full opacity.
TEST_F(RenderTest, TheSolidInsideOfAPictureIsNotCountedAsBlended) {
  // 200 x 100: opaque x 40..159, y 20..79; half see-through elsewhere in x 20..179, y 10..89.
  assets_.writePng("body.png", 200, 100, [](int x, int y) {
    if (x >= 40 && x < 160 && y >= 20 && y < 80) return kRed;
    if (x >= 20 && x < 180 && y >= 10 && y < 90) return Rgba{255, 0, 0, 128};
    return Rgba{0, 0, 0, 0};
  });
  assets_.writePng("dot.png", 60, 60, [](int x, int y) {
    return (x >= 10 && x < 50 && y >= 10 && y < 50) ? kRed : Rgba{255, 0, 0, 128};
  });
  auto root = Node::create();
  Sprite* body = root->addChild(Sprite::create("body.png"));
  body->setAnchorPoint({0, 0});
  body->setPosition(100, 100);
  Sprite* dot = root->addChild(Sprite::create("dot.png"));
  dot->setPosition(500, 500);
  const double screen = 768.0 * 1024.0;
  const double bodyKept = 164.0 * 84.0;  // 160 x 80 and the clear rim
  const double bodySolid = 118.0 * 58.0;  // the opaque part less a pixel round it
  for (bool viaTextures : {false, true}) {
    SCOPED_TRACE(viaTextures ? "through the renderer's copies" : "straight into the frame");
    body->setOpacity(255);
    Offscreen frame(768, 1024, {768, 1024}, viaTextures);
    frame.draw(*root);
    EXPECT_NEAR(frame.renderer().blendedScreens(), (bodyKept - bodySolid + 60.0 * 60.0) / screen, 1e-6);
    EXPECT_EQ(frame.at({200, 150}), kRed);
    body->setOpacity(200);
    Offscreen faded(768, 1024, {768, 1024}, viaTextures);
    faded.draw(*root);
    EXPECT_NEAR(faded.renderer().blendedScreens(), (bodyKept + 60.0 * 60.0) / screen, 1e-6);
  }
}

// A big picture's copy is made a band of rows at a time when time is short, and made whole
// when it is drawn before it is done.
TEST_F(RenderTest, ACopyMadeInPartsIsFinishedWhenDrawn) {
  assets_.writePng("tall.png", 40, 200, [](int, int y) { return y < 100 ? kRed : kGreen; });
  auto tall = textures().get("tall.png");
  tall->settle();
  Offscreen frame(768, 1024, {768, 1024}, true);
  const auto past = Texture::Clock::now();
  EXPECT_FALSE(tall->copyTo(frame.sdl(), &past));
  EXPECT_NE(tall->gpu, nullptr);
  EXPECT_GT(tall->gpuRows, 0);
  EXPECT_LT(tall->gpuRows, 200);
  auto root = Node::create();
  Sprite* s = root->addChild(Sprite::create("tall.png"));
  s->setAnchorPoint({0, 0});
  s->setPosition(100, 100);
  frame.draw(*root);
  EXPECT_EQ(tall->gpuRows, 200);
  EXPECT_EQ(frame.at({120, 290}), kRed);    // picture row 10, from the top
  EXPECT_EQ(frame.at({120, 110}), kGreen);  // picture row 190
  textures().releaseGpu(frame.sdl());
  EXPECT_EQ(tall->gpuRows, 0);
}

// With pixels let go once copied (as in a window), a picture copied a band at a time gives back
// the rows on the GPU from its pixels as they go, so it is held twice less and less as its copy
// is made (the copy counts whole from the start). A picture caught half copied comes out whole
// and right wherever it is drawn: by the renderer copying it, by another renderer (decoded
// again: the rows given back are gone), after its half copy went with its renderer, or after
// being let go.
TEST_F(RenderTest, APictureCopiedInBandsGivesBackItsRowsAndIsDrawnRight) {
  const auto topRedBottomGreen = [](int, int y) { return y < 1000 ? kRed : kGreen; };
  const std::vector<std::string> names = {"a.png", "b.png", "c.png", "d.png"};
  for (const std::string& name : names) assets_.writePng(name, 400, 2000, topRedBottomGreen);
  textures().setPixelsKeptAfterUpload(false);
  const PictureSet set = textures().ahead(names);
  for (const auto& t : set) t->settle();
  const std::size_t one = 400u * 2000u * 4u;
  auto root = Node::create();
  Offscreen frame(768, 1024, {768, 1024}, true);
  const auto drawnRight = [&](Offscreen& into, const std::string& name) {
    root->removeAllChildren();
    Sprite* s = root->addChild(Sprite::create(name));
    s->setAnchorPoint({0, 0});
    s->setScale(0.25f);  // 100 x 500 on the frame
    s->setPosition(100, 100);
    into.draw(*root);
    EXPECT_EQ(into.at({110, 590}), kRed) << name;    // picture row 40, from the top
    EXPECT_EQ(into.at({110, 110}), kGreen) << name;  // picture row 1960
  };
  // Held: each copy whole, and the pixels of the rows not yet copied.
  const auto heldWhileCopied = [&] {
    std::size_t bytes = 0;
    for (const auto& t : set) {
      bytes += one;
      if (t->gpu != nullptr && t->gpuRows < 2000) bytes += (2000u - t->gpuRows) * 400u * 4u;
    }
    return bytes;
  };
  const auto past = Texture::Clock::now();
  for (const auto& t : set) {
    EXPECT_FALSE(t->copyTo(frame.sdl(), &past)) << t->name;
    EXPECT_GT(t->gpuRows, 0) << t->name;
    EXPECT_LT(t->gpuRows, 2000) << t->name;
  }
  EXPECT_EQ(textures().bytesHeld(), heldWhileCopied());
  for (int call = 0; call < 5; ++call) {
    // Far too short for any of them whole: a band at a time.
    textures().prepareGpu(frame.sdl(), 0.01);
    EXPECT_EQ(textures().bytesHeld(), heldWhileCopied());
  }
  // a: finished as it is drawn. b: drawn by another renderer. c: its renderer's copies go.
  // d: let go.
  drawnRight(frame, "a.png");
  EXPECT_EQ(set[0]->gpuRows, 2000);
  EXPECT_EQ(set[0]->surface, nullptr);
  {
    Offscreen other(768, 1024, {768, 1024}, true);
    drawnRight(other, "b.png");
    textures().releaseGpu(other.sdl());
  }
  textures().releaseGpu(frame.sdl());
  EXPECT_EQ(set[2]->gpu, nullptr);
  EXPECT_TRUE(set[3]->release());
  EXPECT_EQ(textures().bytesHeld(), 0u);
  for (const std::string& name : names) drawnRight(frame, name);
  EXPECT_EQ(textures().bytesHeld(), names.size() * one);
  EXPECT_TRUE(log_.empty());
  textures().releaseGpu(frame.sdl());
}

// Spare time copies pictures whole while the copies timed so far say they fit, and leaves the
// rest for later: with a budget that each picture fits in many times over, no call ends with a
// picture half copied, so none is ever held twice, however many calls it takes. (A call made
// before any copy was timed, or after one the machine slowed past the budget, copies in bands
// as it should: such calls are not checked.)
TEST_F(RenderTest, SpareTimeCopiesWhatFitsWholeAndLeavesTheRest) {
  assets_.writePng("p0.png", 512, 512, [](int x, int y) { return (x + y) % 2 ? kRed : kGreen; });
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    names.push_back("p" + std::to_string(i) + ".png");
    if (i > 0) std::filesystem::copy_file(assets_.path() / "p0.png", assets_.path() / names.back());
  }
  textures().setPixelsKeptAfterUpload(false);
  const PictureSet set = textures().ahead(names);
  for (const auto& t : set) t->settle();
  const std::size_t one = 512u * 512u * 4u;
  Offscreen frame(768, 1024, {768, 1024}, true);
  int calls = 0;
  const auto allCopied = [&] {
    return std::all_of(set.begin(), set.end(), [](const auto& t) { return t->gpu != nullptr; });
  };
  while (!allCopied() && calls++ < 10000) {
    const double expectedMs = textures().copyMsPerByte() * static_cast<double>(one);
    textures().prepareGpu(frame.sdl(), 10.0);
    const double slowestMs =
        std::max(expectedMs, textures().copyMsPerByte() * static_cast<double>(one));
    if (expectedMs <= 0 || slowestMs > 10.0) continue;
    for (const auto& t : set) {
      if (t->gpu != nullptr) {
        EXPECT_EQ(t->gpuRows, 512) << t->name << " after call " << calls;
      }
    }
    EXPECT_EQ(textures().bytesHeld(), names.size() * one) << "after call " << calls;
  }
  EXPECT_TRUE(allCopied());
  textures().releaseGpu(frame.sdl());
}

}  // namespace
}  // namespace fw::render_test

namespace fw::render_test {
namespace {

// A picture let go is drawn again with the very pixels it had: its pixels and its copies for
// renderers go, its size and kept box stay, and it is decoded again when next drawn (straight
// into a frame's pixels or through a renderer's copy) or asked for ahead.
struct LetGo {
  const char* label;
  bool viaTextures;  // drawn through the software renderer's copy, not into the frame's pixels
  bool askedAhead;   // asked for ahead before it is drawn again, not drawn straight away
};
void PrintTo(const LetGo& c, std::ostream* os) {
  *os << c.label;
}

class LetGoPicture : public RenderTest, public ::testing::WithParamInterface<LetGo> {};

TEST_P(LetGoPicture, IsDecodedAgainWithTheSamePixels) {
  const LetGo& c = GetParam();
  // A clear rim round a shaded, partly see-through inside: trimmed, blended, every pixel its own.
  assets_.writePng("shade.png", 40, 30, [](int x, int y) {
    const bool rim = x < 4 || y < 3 || x >= 36 || y >= 27;
    return rim ? Rgba{0, 0, 0, 0} : Rgba{x * 6, y * 8, 255 - x * 5, 100 + y * 4};
  });
  auto root = Node::create();
  root->addChild(Sprite::create("shade.png"))->setPosition(200, 300);
  Offscreen frame(768, 1024, {768, 1024}, c.viaTextures);
  frame.draw(*root, kGreen);
  std::vector<Rgba> before;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) before.push_back(frame.pixel(x, y));
  }
  auto t = textures().get("shade.png");
  const PixelBox kept = t->kept;
  ASSERT_EQ(kept.w, 36);
  ASSERT_TRUE(!c.viaTextures || t->gpu != nullptr);

  ASSERT_TRUE(t->release());
  EXPECT_EQ(t->surface, nullptr);
  EXPECT_EQ(t->gpu, nullptr);
  EXPECT_EQ(textures().bytesHeld(), 0u);
  EXPECT_EQ(t->width, 40);
  EXPECT_EQ(t->kept.w, kept.w);
  const auto state = [&] {
    for (const TextureCache::Held& h : textures().held()) {
      if (h.name == "shade.png") return std::string(h.state);
    }
    return std::string("not known");
  };
  EXPECT_EQ(state(), "released");

  if (c.askedAhead) {
    EXPECT_EQ(textures().getAhead("shade.png").get(), t.get());
    EXPECT_FALSE(t->undecoded) << "asked for ahead, yet not being decoded";
    t->settle();
    EXPECT_EQ(state(), "decoded");
  }
  frame.draw(*root, kGreen);
  EXPECT_EQ(state(), "decoded");
  EXPECT_FALSE(t->released);
  EXPECT_EQ(t->kept.x, kept.x);
  EXPECT_EQ(t->kept.h, kept.h);
  std::size_t differing = 0;
  for (int y = 0, i = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x, ++i) differing += near(frame.pixel(x, y), before[i], 0) ? 0 : 1;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_TRUE(log_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LetGoPicture,
    ::testing::Values(LetGo{"intoPixels", false, false}, LetGo{"viaCopies", true, false},
                      LetGo{"intoPixelsAskedAhead", false, true},
                      LetGo{"viaCopiesAskedAhead", true, true}),
    [](const auto& info) { return std::string(info.param.label); });

// Letting pictures go by name spares one drawn in the latest frame (it goes once a frame is
// drawn without it) and anything that cannot be decoded again: a placeholder stays, so a
// missing file is still said once.
TEST_F(RenderTest, PicturesOnShowAndPlaceholdersAreNotLetGo) {
  assets_.writeSolidPng("shown.png", 16, 16, kRed);
  TextureCache& cache = textures();
  auto shown = cache.get("shown.png");
  auto missing = cache.get("nothere.png");
  shown->settle();
  Texture::countDrawing();
  shown->drawnIn = Texture::drawings();
  cache.release({"shown.png", "nothere.png", "unknown.png"});
  EXPECT_NE(shown->surface, nullptr);
  EXPECT_FALSE(missing->released);
  EXPECT_TRUE(missing->placeholder);
  Texture::countDrawing();
  cache.release({"shown.png", "nothere.png"});
  EXPECT_TRUE(shown->released);
  EXPECT_EQ(shown->surface, nullptr);
  EXPECT_NE(missing->surface, nullptr);
  EXPECT_EQ(logLinesNaming("nothere.png"), 1);
}

// Pictures asked for while sizing only are known by size and not decoded; asking for them
// ahead afterwards decodes them.
TEST_F(RenderTest, PicturesAskedForWhileSizingOnlyAreDecodedWhenAskedForAhead) {
  assets_.writeSolidPng("later.png", 24, 8, kBlue);
  std::shared_ptr<Texture> t;
  {
    TextureCache::SizingOnly sizing(textures());
    t = textures().get("later.png");
    EXPECT_EQ(textures().getAhead("later.png").get(), t.get());
  }
  EXPECT_EQ(t->width, 24);
  EXPECT_TRUE(t->undecoded);
  EXPECT_FALSE(t->decoding.valid());
  textures().get("later.png");
  EXPECT_TRUE(t->undecoded) << "a plain ask decodes nothing it has sized";
  const PictureSet set = textures().ahead({"later.png"});
  EXPECT_FALSE(t->undecoded);
  EXPECT_EQ(set.front()->settle().kept.w, 24);
  EXPECT_EQ(textures().bytesHeld(), 24u * 8u * 4u);
}

}  // namespace
}  // namespace fw::render_test
