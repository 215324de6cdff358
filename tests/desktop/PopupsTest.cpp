/*
 * Checks the message boxes, notices, log lines, sharing and link opening of the SDL backend. The
 * Popups tests drive the object directly, with a clock and a window size of their own; two of them
 * also paint through a software renderer into a surface in memory, so they need no window. Clicks
 * and pixel checks take their positions from layout(), which must be asked for the same frame size
 * that press, release or draw gets. The DesktopPlatform tests capture the log in a string stream
 * and look at the outcome through platform.popups().
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/backends/sdl/DesktopPlatform.h"
#include "engine/backends/sdl/Popups.h"
#include "tests/desktop/Subprocess.h"

namespace {

// Milliseconds that move only when a test adds to them. The popups read it through a lambda that
// holds a reference, so the clock has to be declared before the Popups object and outlive it.
struct FakeClock {
  std::uint64_t now = 1000;
};

fw::Vec2 centreOf(const fw::Popups::PixelRect& r) {
  return {static_cast<float>(r.x + r.w / 2), static_cast<float>(r.y + r.h / 2)};
}

// The panel test creates its surface with these same numbers, since it draws with this frame and
// then reads pixels at the layout's coordinates.
constexpr fw::Size kFrame{576, 768};

TEST(Popups, AMessageBoxTakesAllClicksAndOnlyOkClosesIt) {
  FakeClock clock;
  fw::Popups popups([&] { return clock.now; });
  EXPECT_FALSE(popups.press({10, 10}, kFrame)) << "no box: the game gets the click";
  EXPECT_FALSE(popups.back());

  popups.showMessage("First", "one");
  popups.showMessage("Second", "two");
  const auto layout = popups.layout(kFrame);
  const fw::Vec2 ok = centreOf(layout.ok);
  const fw::Vec2 outside{5, 5};
  // Guards the cases below: they prove nothing if the outside point happens to lie on the button.
  ASSERT_FALSE(layout.ok.contains(outside));

  struct Case {
    fw::Vec2 press, release;
    bool closes;
  };
  // A click needs both its press and its release on the button. The cases share one Popups, so a
  // press left over from one of them must not pair up with a later release either.
  for (const Case& c : {Case{outside, outside, false}, Case{outside, ok, false},
                        Case{ok, outside, false}}) {
    EXPECT_TRUE(popups.press(c.press, kFrame));
    EXPECT_TRUE(popups.release(c.release, kFrame));
    EXPECT_EQ(popups.currentTitle(), "First");
  }
  EXPECT_TRUE(popups.press(ok, kFrame));
  EXPECT_TRUE(popups.release(ok, kFrame));
  EXPECT_EQ(popups.currentTitle(), "Second") << "boxes show in the order they were asked for";
  EXPECT_TRUE(popups.back()) << "the back key closes the box";
  EXPECT_FALSE(popups.hasMessage());
  // The very point that closed the first box goes through to the game once the queue is empty.
  EXPECT_FALSE(popups.press(ok, kFrame));
}

TEST(Popups, TheBoxFitsTheWindowAtEverySize) {
  fw::Popups popups([] { return std::uint64_t{0}; });
  // The run of 600 letters has no space to break at, so it has to be cut inside the word, while
  // the newline starts a new paragraph.
  popups.showMessage("A rather long title that needs wrapping on small windows",
                     std::string(600, 'x') + " and then some words\nand a second paragraph");
  for (const fw::Size frame : {fw::Size{192, 256}, fw::Size{576, 768}, fw::Size{768, 1024},
                               fw::Size{1080, 1920}, fw::Size{2560, 1440}}) {
    const auto l = popups.layout(frame);
    EXPECT_GE(l.box.x, 0) << frame.width;
    EXPECT_LE(l.box.x + l.box.w, frame.width) << frame.width;
    EXPECT_GE(l.box.y, 0) << frame.width;
    // A box may be taller than a small window. The limit is then its own height, which together
    // with y >= 0 pins it to the top: a 400 pixel box in a 256 pixel window must have y = 0.
    EXPECT_LE(l.box.y + l.box.h, std::max(frame.height, static_cast<float>(l.box.h))) << frame.width;
    EXPECT_GE(l.ok.x, l.box.x);
    EXPECT_LE(l.ok.x + l.ok.w, l.box.x + l.box.w);
    EXPECT_LE(l.ok.y + l.ok.h, l.box.y + l.box.h);
    for (const auto& line : l.text) {
      EXPECT_LE(popups.textWidth(line, l.textPx), l.box.w - 2 * l.padding) << line;
    }
  }
}

// Spare time readies the font at every size a box or a notice takes in the frame, a few letters
// a call, so that showing the first one opens nothing more; a frame of another size is readied
// anew.
TEST(Popups, SpareTimeReadiesTheFontForTheFirstBoxAndNotice) {
  const std::filesystem::path font = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
  ASSERT_TRUE(std::filesystem::exists(font)) << "the rounded font (deps/assets.txt) is not installed";
  // As large as the largest frame in the loop below. The software renderer paints straight into
  // this surface.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  fw::Popups popups([] { return std::uint64_t{0}; }, {font});
  for (const fw::Size frame : {fw::Size{480, 800}, fw::Size{1080, 1920}, fw::Size{192, 256}}) {
    // Starts at 1 to count the last call, the one that returns false: three true answers and then
    // a false one make 4. The limit of 1000 turns a prepare() that never finishes into a failure
    // instead of a hang.
    int calls = 1;
    while (popups.prepare(frame)) {
      ASSERT_LT(++calls, 1000) << "never ready at " << frame.width;
    }
    // A few letters a call, never all at once.
    EXPECT_GT(calls, 3) << frame.width;
    EXPECT_FALSE(popups.prepare(frame)) << frame.width;
    // Taken before anything is drawn, so an equal list afterwards shows that drawing the box and
    // the notice opened no further size.
    const std::vector<int> readied = popups.fontSizesOpen();
    popups.showMessage("A title", "Some words for the box, 1234567890 ?!");
    popups.showNotice("And a notice");
    popups.draw(renderer, frame);
    // Without this the next round's box would queue behind this one.
    popups.back();
    EXPECT_EQ(popups.fontSizesOpen(), readied) << "at " << frame.width;
  }
  // The popups object outlives the renderer here, so it gives up what it made with the renderer
  // first. The surface goes last because the renderer draws into it.
  popups.releaseGpu();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// The box is drawn over the game dimmed: a rounded panel with its rim and a shadow under it,
// corners left to the dimmed game, and the opaque parts exactly their colours.
TEST(Popups, TheBoxIsARoundedPanelOverTheDimmedGame) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 576, 768, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  // Stands in for the game's picture. Black at 120 of 255 leaves 135/255 of each channel: 200
  // becomes 106, 100 becomes 53 and 50 becomes 26.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 100, 50));
  fw::Popups popups([] { return std::uint64_t{0}; });
  popups.showMessage("Title", "Words");
  popups.draw(renderer, kFrame);
  const auto l = popups.layout(kFrame);
  // The pitch is in bytes and a pixel of this format takes 4, so dividing by 4 gives the row's
  // length in pixels.
  const auto at = [&](int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x], surface->format,
               &r, &g, &b);
    return std::array<int, 3>{r, g, b};
  };
  // One step of difference per channel is allowed, as blending may round either way.
  const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i) {
      if (std::abs(got[i] - want[i]) > 1) return false;
    }
    return true;
  };
  // 120 of 255 black over the game.
  const std::array<int, 3> dimmed{106, 53, 26};
  const fw::Popups::PixelRect& b = l.box;
  struct Case {
    const char* where;
    int x, y;
    std::array<int, 3> colour;
  };
  // The last column and row of the box are at x + w - 1 and y + h - 1. The inside point sits in
  // the middle of the left padding, where no letter can cover the panel's colour.
  for (const Case& c : {Case{"far from the box", 5, 5, dimmed},
                        Case{"the box's top left corner, outside its rounding", b.x, b.y, dimmed},
                        Case{"the box's bottom right corner", b.x + b.w - 1, b.y + b.h - 1, dimmed},
                        Case{"the rim halfway down the left side", b.x, b.y + b.h / 2, {94, 62, 120}},
                        Case{"the rim in the middle of the top", b.x + b.w / 2, b.y, {94, 62, 120}},
                        Case{"inside, left of the text", b.x + l.padding / 2, b.y + b.h / 2, {255, 250, 240}},
                        Case{"the button's rounded left end, halfway", l.ok.x + 2, l.ok.y + l.ok.h / 3,
                             {96, 196, 88}}}) {
    const auto got = at(c.x, c.y);
    EXPECT_TRUE(near(got, c.colour)) << c.where << ": " << got[0] << "," << got[1] << "," << got[2];
  }
  // The shadow under the box darkens the dimmed game a little more.
  const auto shadow = at(b.x + b.w / 2, b.y + b.h + 1);
  // The rim's red, 94, is also below the limit of 96, so the next check is needed to tell the
  // shadow from the rim.
  EXPECT_LT(shadow[0], dimmed[0] - 10);
  EXPECT_FALSE(near(shadow, {94, 62, 120}));
  popups.releaseGpu();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST(Popups, WrapBreaksAtSpacesAndCutsOverlongWords) {
  struct Case {
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  // Width counts characters, not bytes: the accented four-letter word takes five bytes and still
  // fits in 4. The space at a break is dropped, a line may fill the width exactly ("two words" is
  // 9), and empty text still gives one empty line.
  const Case cases[] = {
      {"", 10, {""}},
      {"short", 10, {"short"}},
      {"two words here", 9, {"two words", "here"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
      {"line one\nline two", 40, {"line one", "line two"}},
      {"a\n\nb", 40, {"a", "", "b"}},
      {"caf\xc3\xa9 ol\xc3\xa9", 4, {"caf\xc3\xa9", "ol\xc3\xa9"}},
      // Stray continuation bytes are a character each, as they are drawn ('?').
      {"ab\x80\x80" "cd", 2, {"ab", "\x80\x80", "cd"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fw::Popups::wrap(c.text, c.width), c.lines) << c.text;
}

// An address is broken after / ? & = (a run like "//" kept whole), as much of it as fits
// going on the line before; a part between two breaks longer than a line is shortened in its
// middle. Never inside a word.
TEST(Popups, WrapBreaksAddressesAfterTheirSeparatorsNeverInsideAWord) {
  struct Case {
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Could not open the link https://play.google.com/store/apps/details?id=com.fangwick.dentist", 30,
       {"Could not open the link", "https://play.google.com/store/", "apps/details?id=", "com.fangwick.dentist"}},
      {"Open https://a.example/bb/cc", 16, {"Open https://", "a.example/bb/cc"}},
      {"x https://averyveryverylongdomainname.example/p", 20,
       {"x https://", "averyvery...example/", "p"}},
      {"https://a.example/q?a=1&b=2 now", 14, {"https://", "a.example/q?a=", "1&b=2 now"}},
      {"short https://a.b/c fits", 40, {"short https://a.b/c fits"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fw::Popups::wrap(c.text, c.width), c.lines) << c.text;
}

TEST(Popups, NoticesFadeAwayByThemselves) {
  FakeClock clock;
  fw::Popups popups([&] { return clock.now; });
  popups.showNotice("Copied");
  clock.now += 1000;
  popups.showNotice("Again");
  EXPECT_EQ(popups.noticeCount(), 2u);
  EXPECT_FALSE(popups.press({1, 1}, kFrame)) << "notices never take the finger";
  // The first notice is now exactly kNoticeMillis old and counts as gone; the second, shown 1000
  // later, has 1000 left. The count follows the clock alone, with no draw or update between.
  clock.now += fw::Popups::kNoticeMillis - 1000;
  EXPECT_EQ(popups.noticeCount(), 1u);
  clock.now += 1000;
  EXPECT_EQ(popups.noticeCount(), 0u);
}

TEST(DesktopPlatform, LogLinesCarryPriorityAndTag) {
  std::ostringstream out;
  fw::DesktopPlatform platform(out);
  platform.log(fw::LogPriority::Debug, "cocos2d-x debug info", "AdMob loaded");
  platform.log(fw::LogPriority::Error, "fangwick", "broken");
  // Trace text stays out of this stream: the expected output ends with the error line.
  platform.trace("input off");
  EXPECT_EQ(out.str(), "D/cocos2d-x debug info: AdMob loaded\nE/fangwick: broken\n");
}

TEST(DesktopPlatform, ShareCopiesTextThenLink) {
  struct Case {
    fw::ShareRequest r;
    std::string clip;
  };
  // Text and link are joined by a newline only when both are there. The second and third fields,
  // "t" and "pic.png", do not reach the clipboard text.
  const Case cases[] = {
      {{"Try New Fangwick", "t", "", "https://x.example/a?b=1"}, "Try New Fangwick\nhttps://x.example/a?b=1"},
      {{"Only text", "", "", ""}, "Only text"},
      {{"", "", "pic.png", "https://x.example"}, "https://x.example"},
  };
  for (const Case& c : cases) EXPECT_EQ(fw::DesktopPlatform::clipboardText(c.r), c.clip);
}

// No opener, or one that fails (xdg-open without a browser ends with 3 or 4): the player sees
// the address instead of nothing.
TEST(DesktopPlatform, ALinkThatCannotBeOpenedShowsItsAddress) {
  TempDir dir;
  writeFile(dir / "fails", "#!/bin/sh\nexit 3\n");
  writeFile(dir / "opens", "#!/bin/sh\nexit 0\n");
  // writeFile makes a plain file, so the scripts need the execute permission before they can be
  // run as openers.
  std::filesystem::permissions(dir / "fails", std::filesystem::perms::owner_all);
  std::filesystem::permissions(dir / "opens", std::filesystem::perms::owner_all);
  struct Case {
    std::filesystem::path opener;
    bool told;
  };
  for (const Case& c : {Case{dir / "missing", true}, Case{dir / "fails", true}, Case{dir / "opens", false}}) {
    std::ostringstream out;
    fw::DesktopPlatform platform(out);
    platform.setOpener(c.opener.string());
    platform.openUrl("https://example.org/more-games");
    // The failure may show only after some updates, so this polls for up to 50 times 10 ms and
    // stops at the first notice. The opener that succeeds uses the whole half second, which gives
    // a wrong notice time to appear.
    for (int i = 0; i < 50 && platform.popups().noticeCount() == 0; ++i) {
      platform.update();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(platform.popups().noticeCount(), c.told ? 1u : 0u) << c.opener;
    EXPECT_EQ(countOf(out.str(), "cannot open the link https://example.org/more-games"), c.told ? 1 : 0)
        << out.str();
  }
}

TEST(DesktopPlatform, AMessageBoxDoesNotBlockTheCaller) {
  std::ostringstream out;
  fw::DesktopPlatform platform(out);
  // The text comes first and the title second here, the reverse of Popups::showMessage.
  platform.messageBox("Saved", "Done");
  platform.messageBox("Second", "Again");
  EXPECT_EQ(platform.popups().messageCount(), 2u);
  EXPECT_EQ(platform.popups().currentTitle(), "Done");
  EXPECT_EQ(platform.popups().currentText(), "Saved");
}

}  // namespace
