#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/backends/sdl/PopupText.h"

struct SDL_Renderer;

namespace fw {

// The desktop's stand-ins for system pop-ups, drawn over the game in frame pixels as the
// game's own popups are (a rounded panel, the rounded font, a big button): message boxes (one
// at a time, closed with OK; while one shows it takes all mouse input and the back key) and
// short notices that fade by themselves. They are not game state: what they take
// never reaches the game, so a recorded game replays without them.
class Popups {
 public:
  struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  };
  struct Layout {
    int titlePx = 0;  // font sizes in pixels
    int textPx = 0;
    int titleLineHeight = 0;
    int lineHeight = 0;
    int padding = 0;
    PixelRect box;
    PixelRect ok;
    std::vector<std::string> title;
    std::vector<std::string> text;
  };

  static constexpr std::uint64_t kNoticeMillis = 3000;

  // `nowMillis` is the real-time clock the notices fade by; `fontFiles` are tried in order
  // for the rounded font (none: the usual places).
  explicit Popups(std::function<std::uint64_t()> nowMillis,
                  std::vector<std::filesystem::path> fontFiles = {});

  void showMessage(const std::string& title, const std::string& message);
  void showNotice(const std::string& text);
  bool hasMessage() const { return !messages_.empty(); }
  std::size_t messageCount() const { return messages_.size(); }
  // The message box that shows (title, text), for tests.
  const std::string& currentTitle() const;
  const std::string& currentText() const;
  std::size_t noticeCount() const;

  // Mouse press / release at a pixel of a frame of `frame` pixels. They answer whether the
  // pop-ups took the event: always while a message box shows. OK closes the box when both the
  // press and the release are on it.
  bool press(Vec2 pixel, Size frame);
  bool release(Vec2 pixel, Size frame);
  // The back key closes the message box that shows; false when none does.
  bool back();

  // Where the message box and its OK button sit in a frame (empty box when none shows).
  Layout layout(Size frame);
  // `area` is the part of the frame where the screen shows (notices stay inside it, clear of
  // the bands around it); none: the whole frame.
  void draw(SDL_Renderer* renderer, Size frame, const PixelRect* area = nullptr);
  // Readies the font at the sizes the boxes and notices take in `frame`, a few letters a
  // call, so that the first one shown does not open the font and measure every letter in one
  // frame. Call in spare time; false once all is ready for that frame size.
  bool prepare(Size frame);
  // Call before the renderer drawn into is destroyed.
  void releaseGpu() { text_.release(); }
  int textWidth(const std::string& line, int px) { return text_.width(line, px); }
  // The sizes the font has been opened at so far, for tests.
  std::vector<int> fontSizesOpen() const { return text_.sizesOpen(); }

  // Breaks text into lines of at most maxChars characters, at spaces where it can and at
  // line breaks always.
  static std::vector<std::string> wrap(const std::string& text, std::size_t maxChars);
  // The same with `fits` saying whether a line is short enough.
  static std::vector<std::string> wrap(const std::string& text,
                                       const std::function<bool(const std::string&)>& fits);
  // The pixels of one design unit of the popups in a frame (576 pixels wide: 1).
  static float unitFor(Size frame);
  // Font sizes in pixels at that unit: a box's title and text, a notice's text.
  struct TextSizes {
    int title = 0;
    int text = 0;
    int notice = 0;
  };
  static TextSizes textSizes(float unit);

 private:
  struct Message {
    std::string title;
    std::string text;
  };
  struct Notice {
    std::string text;
    std::uint64_t shownAt = 0;
  };
  void dropOldNotices();
  void drawMessage(SDL_Renderer* renderer, Size frame);
  void drawNotices(SDL_Renderer* renderer, Size frame, const PixelRect& area);

  std::function<std::uint64_t()> now_;
  std::deque<Message> messages_;
  std::vector<Notice> notices_;
  bool okPressed_ = false;
  PopupText text_;
  float preparedUnit_ = 0;  // the unit prepare() readies for
  int prepared_ = 0;        // letters ready at it, over the sizes in turn
};

}  // namespace fw
