/*
 * Shows messages that wait for an OK and short notices that fade by themselves, drawn with an SDL
 * renderer over the running game. Messages queue up and only the front one is shown; press(),
 * release() and back() report whether a message took the input. layout() works out the message box
 * afresh from the frame size and is used for both drawing and hit tests, so the button answers
 * where it is seen. Every size grows from one unit taken from the frame, and wrap() breaks text by
 * asking a caller's test whether a line fits. Notices are timed by the clock passed to the
 * constructor and are dropped when they are next drawn or added to.
 */
#include "engine/backends/sdl/Popups.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Utf8.h"

namespace fw {

namespace {

// A longer message is cut here and its last line ends in "...".
constexpr std::size_t kMaxTextLines = 14;
constexpr std::size_t kMaxNotices = 3;
// The fade lies within the notice's lifetime: it takes up the last half second.
constexpr std::uint64_t kNoticeFadeMillis = 500;

std::size_t charCount(const std::string& s) { return BitmapFont::decode(s).size(); }

// The first n characters of UTF-8 text, as bytes, counted as charCount counts them.
std::size_t bytesOfChars(const std::string& s, std::size_t n) {
  // Whole characters are stepped over, so a cut at the result never splits one; with n beyond the
  // end, the full length comes back.
  std::size_t i = 0;
  for (std::size_t chars = 0; i < s.size() && chars < n; ++chars) i += readUtf8(s, i).length;
  return i;
}

// Where an address may be broken: after these.
constexpr std::string_view kAddressBreaks = "/?&=";

bool isBreakable(const std::string& word) {
  return word.find_first_of(kAddressBreaks) != std::string::npos;
}

// The longest start of `word` that ends just after a break and fits with `before`; 0: none.
std::size_t breakThatFits(const std::string& word, const std::string& before,
                          const std::function<bool(const std::string&)>& fits) {
  std::size_t best = 0;
  for (std::size_t i = word.find_first_of(kAddressBreaks); i != std::string::npos;
       i = word.find_first_of(kAddressBreaks, i + 1)) {
    // A run of breaks ("//") stays together.
    if (i + 1 < word.size() && kAddressBreaks.find(word[i + 1]) != std::string_view::npos) continue;
    // A break at the very end is left out, as it would take the whole word. The last start that
    // fits wins: with room for 5 characters, "ab/cd/ef" gives 3, and with room for 6 it gives 6.
    if (i + 1 < word.size() && fits(before + word.substr(0, i + 1))) best = i + 1;
  }
  return best;
}

// `piece` shortened in its middle ("start...end") until it fits.
std::string shortenedMiddle(const std::string& piece,
                            const std::function<bool(const std::string&)>& fits) {
  const std::size_t n = charCount(piece);
  // The number of characters kept falls from n - 1 to 2, and the start gets the odd one. With room
  // for 8, "abcdefghij" gets down to 5 kept, 3 in front and 2 behind: "abc...ij".
  for (std::size_t keep = n; keep-- > 2;) {
    const std::size_t head = (keep + 1) / 2;
    const std::size_t tail = keep - head;
    std::string s = piece.substr(0, bytesOfChars(piece, head)) + "..." +
                    piece.substr(bytesOfChars(piece, n - tail));
    if (fits(s)) return s;
  }
  return "...";
}

// Takes an address that does not fit a line off the front of `word`: as much as fits goes
// on the line being filled, then whole lines, each ending after a break; a part between two
// breaks that is longer than a line is shortened in its middle. What is left of `word` fits
// a line (or is empty).
void breakAddress(std::string& word, std::string& line, std::vector<std::string>& lines,
                  const std::function<bool(const std::string&)>& fits) {
  if (!line.empty()) {
    // The space is part of the test because it is part of the line that gets pushed.
    if (const std::size_t cut = breakThatFits(word, line + " ", fits); cut > 0) {
      lines.push_back(line + " " + word.substr(0, cut));
      word.erase(0, cut);
    } else {
      lines.push_back(line);
    }
    line.clear();
  }
  while (!word.empty() && !fits(word)) {
    if (const std::size_t cut = breakThatFits(word, "", fits); cut > 0) {
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
      continue;
    }
    // Not even the part up to the next break fits.
    std::size_t end = word.find_first_of(kAddressBreaks);
    // The end moves to the last of a run of breaks, to match breakThatFits(), which never cuts
    // inside one.
    while (end != std::string::npos && end + 1 < word.size() &&
           kAddressBreaks.find(word[end + 1]) != std::string_view::npos) {
      ++end;
    }
    const std::size_t partEnd = end == std::string::npos ? word.size() : end + 1;
    const std::string part = word.substr(0, partEnd);
    word.erase(0, partEnd);
    // The last part stays in `word` instead of becoming a line, so wrap() can put the following
    // words after it.
    if (word.empty()) {
      word = shortenedMiddle(part, fits);
      return;
    }
    lines.push_back(shortenedMiddle(part, fits));
  }
}

// A rounded rectangle as one span of whole pixels a row: the pixels whose centres lie inside
// it. Spans are plain filled rectangles, which every renderer fills fast (SDL's software one
// rasterizes a triangle through a surface of its own, made and freed at each call); an opaque
// one is filled without blending.
void fillRounded(SDL_Renderer* r, const Popups::PixelRect& rect, float radius, SDL_Color c) {
  if (rect.w <= 0 || rect.h <= 0) return;
  // No corner may reach past the middle of the shorter side. A radius of 0 makes every row part of
  // the straight middle, so the rectangle is a single span.
  radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2.0f);
  const float x0 = static_cast<float>(rect.x) + radius;
  const float y0 = static_cast<float>(rect.y) + radius;
  const float x1 = static_cast<float>(rect.x + rect.w) - radius;
  const float y1 = static_cast<float>(rect.y + rect.h) - radius;
  std::vector<SDL_Rect> spans;
  const auto add = [&](int top, int rows, int left, int right) {
    if (rows > 0 && right > left) spans.push_back({left, top, right - left, rows});
  };
  int row = rect.y;
  const int end = rect.y + rect.h;
  while (row < end) {
    const float centre = static_cast<float>(row) + 0.5f;
    if (centre >= y0 && centre <= y1) {
      // The straight middle, as one rectangle.
      int last = row;
      while (last + 1 < end && static_cast<float>(last + 1) + 0.5f <= y1) ++last;
      add(row, last - row + 1, rect.x, rect.x + rect.w);
      row = last + 1;
      continue;
    }
    const float dy = centre < y0 ? y0 - centre : centre - y1;
    if (dy < radius) {
      const float dx = std::sqrt(radius * radius - dy * dy);
      // Pixel centres lie at half steps, hence the 0.5. For a 10 by 10 box at 0 with radius 5, row
      // 0 has dy 4.5 and dx about 2.18: left is ceil(2.32) = 3 and right is floor(6.68) + 1 = 7,
      // so pixels 3 to 6 are filled.
      add(row, 1, static_cast<int>(std::ceil(x0 - dx - 0.5f)),
          static_cast<int>(std::floor(x1 + dx - 0.5f)) + 1);
    }
    ++row;
  }
  if (spans.empty()) return;
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // The spans do not overlap, so a translucent colour is blended just once at each pixel.
  SDL_RenderFillRects(r, spans.data(), static_cast<int>(spans.size()));
  // Blending is put back on, as draw() set it for whatever follows.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

// Scales an alpha by a fade from 0 to 1: 225 at half fade gives 113.
Uint8 faded(int alpha, float fade) { return static_cast<Uint8>(std::lround(alpha * fade)); }

std::vector<std::filesystem::path> usualFontFiles() {
  std::vector<std::filesystem::path> files;
  // The asset folder can be asked for only once the engine exists. It comes first in the list, so
  // its font wins over the system's.
  if (Engine::exists()) files.push_back(Engine::get().assetPath("Comfortaa-Bold.ttf"));
  files.emplace_back("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf");
  return files;
}

}  // namespace

Popups::Popups(std::function<std::uint64_t()> nowMillis, std::vector<std::filesystem::path> fontFiles)
    : now_(std::move(nowMillis)),
      text_([files = std::move(fontFiles)] { return files.empty() ? usualFontFiles() : files; }) {}

void Popups::showMessage(const std::string& title, const std::string& message) {
  // A message that arrives while another is open waits behind it and does not replace it.
  messages_.push_back({title, message});
}

void Popups::showNotice(const std::string& text) {
  // Expired notices go first, so they do not count towards the limit. A fourth live one pushes out
  // the oldest, which is at the front.
  dropOldNotices();
  notices_.push_back({text, now_()});
  if (notices_.size() > kMaxNotices) notices_.erase(notices_.begin());
}

const std::string& Popups::currentTitle() const {
  // Gives the reference something lasting to point at while the queue is empty. Otherwise it
  // points into the front message and must not be used once that is closed.
  static const std::string none;
  return messages_.empty() ? none : messages_.front().title;
}

const std::string& Popups::currentText() const {
  static const std::string none;
  return messages_.empty() ? none : messages_.front().text;
}

std::size_t Popups::noticeCount() const {
  // Expired notices may still be in the list, as only drawing and adding remove them, so they are
  // filtered out here without changing anything.
  const std::uint64_t t = now_();
  return static_cast<std::size_t>(std::count_if(notices_.begin(), notices_.end(), [&](const Notice& n) {
    return t - n.shownAt < kNoticeMillis;
  }));
}

void Popups::dropOldNotices() {
  const std::uint64_t t = now_();
  std::erase_if(notices_, [&](const Notice& n) { return t - n.shownAt >= kNoticeMillis; });
}

bool Popups::press(Vec2 pixel, Size frame) {
  if (messages_.empty()) return false;
  // A press anywhere else is taken too, but it clears the flag, so the release after it cannot
  // close the message.
  okPressed_ = layout(frame).ok.contains(pixel);
  return true;
}

bool Popups::release(Vec2 pixel, Size frame) {
  if (messages_.empty()) return false;
  // Both the press and the release must be on the button, so sliding off it before letting go
  // cancels.
  if (okPressed_ && layout(frame).ok.contains(pixel)) messages_.pop_front();
  okPressed_ = false;
  return true;
}

bool Popups::back() {
  if (messages_.empty()) return false;
  messages_.pop_front();
  // A button held down meanwhile must not count for the next message in the queue.
  okPressed_ = false;
  return true;
}

float Popups::unitFor(Size frame) {
  // A 576 by 720 frame gives 1. The tighter side decides: 1920 by 1080 gives min(3.33, 1.5) = 1.5.
  // The limits hold for very small and very large frames.
  return std::clamp(std::min(frame.width / 576.0f, frame.height / 720.0f), 0.4f, 4.0f);
}

Popups::TextSizes Popups::textSizes(float unit) {
  const auto px = [unit](float v) { return static_cast<int>(std::lround(v * unit)); };
  // The floors keep small frames readable: at unit 0.4 the sizes are 12, 9 and 9, the last raised
  // from 8. At 1.5 they are 45, 35 and 32.
  return {std::max(10, px(30)), std::max(9, px(23)), std::max(9, px(21))};
}

bool Popups::prepare(Size frame) {
  // The printable ASCII letters, a few at a time, at each size in turn.
  constexpr int kFirst = ' ';
  constexpr int kLetters = '~' - kFirst + 1;
  constexpr int kPerCall = 8;
  const float unit = unitFor(frame);
  // Another unit means other font sizes, so the work starts again from the first letter.
  if (unit != preparedUnit_) {
    preparedUnit_ = unit;
    prepared_ = 0;
  }
  const TextSizes sizes = textSizes(unit);
  const int px[] = {sizes.title, sizes.text, sizes.notice};
  constexpr int kAll = kLetters * static_cast<int>(std::size(px));
  if (prepared_ >= kAll) return false;
  // prepared_ counts through all three sizes, 95 letters each: 100 means size 1, letter 5. A batch
  // stops at the end of its size, so a size takes 12 calls and the whole work 36; the last one
  // returns false.
  const int size = prepared_ / kLetters;
  std::string letters;
  while (prepared_ < kAll && prepared_ / kLetters == size && static_cast<int>(letters.size()) < kPerCall) {
    letters += static_cast<char>(kFirst + prepared_ % kLetters);
    ++prepared_;
  }
  // Only the side effect matters: measuring looks for the font file if need be and opens the font
  // at this size ahead of the first pop-up.
  text_.width(letters, px[size]);
  return prepared_ < kAll;
}

std::vector<std::string> Popups::wrap(const std::string& text, std::size_t maxChars) {
  // A limit of 0 is treated as 1, so that a single character can fit.
  maxChars = std::max<std::size_t>(maxChars, 1);
  return wrap(text, [maxChars](const std::string& line) { return charCount(line) <= maxChars; });
}

std::vector<std::string> Popups::wrap(const std::string& text,
                                      const std::function<bool(const std::string&)>& fits) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The "<=" lets an empty text, or the end after a final newline, give one empty line, so the
  // result never comes back empty.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    // Text with Windows line ends would otherwise carry a carriage return into the drawn line.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    std::size_t pos = 0;
    while (pos < paragraph.size()) {
      std::size_t wordEnd = paragraph.find(' ', pos);
      if (wordEnd == std::string::npos) wordEnd = paragraph.size();
      std::string word = paragraph.substr(pos, wordEnd - pos);
      pos = wordEnd + 1;
      // Several spaces in a row give empty words; skipping them leaves one space between words.
      if (word.empty()) continue;
      // An address longer than a line is broken after its / ? & =, never inside a word.
      if (!fits(word) && isBreakable(word)) breakAddress(word, line, lines, fits);
      if (!line.empty() && !fits(line + " " + word)) {
        lines.push_back(line);
        line.clear();
      }
      // A word longer than a line is cut where the line ends.
      while (!fits(word) && charCount(word) > 1) {
        // At least one character is taken even if it is too wide, so the loop always moves on.
        // With a limit of 4, "abcdefghij" becomes "abcd", "efgh" and "ij".
        std::size_t n = 1;
        while (n + 1 < charCount(word) && fits(word.substr(0, bytesOfChars(word, n + 1)))) ++n;
        const std::size_t cut = bytesOfChars(word, n);
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
      }
      line += (line.empty() ? "" : " ") + word;
    }
    // Pushed even when empty, which keeps blank lines between paragraphs.
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Without a message the layout stays at its defaults. The font is measured on each call, so
// wrapping follows a change of frame size at once.
Popups::Layout Popups::layout(Size frame) {
  Layout l;
  if (messages_.empty()) return l;
  const Message& m = messages_.front();
  const float u = unitFor(frame);
  const int fw = static_cast<int>(frame.width);
  const int fh = static_cast<int>(frame.height);
  const auto px = [u](float v) { return std::max(1, static_cast<int>(std::lround(v * u))); };
  const TextSizes sizes = textSizes(u);
  l.titlePx = sizes.title;
  l.textPx = sizes.text;
  l.padding = px(26);
  l.titleLineHeight = text_.lineHeight(l.titlePx);
  l.lineHeight = text_.lineHeight(l.textPx);
  const int margin = px(16);
  // In a 576 by 720 frame the box is min(544, 470) = 470 wide; with 26 of padding on each side,
  // 418 is left for text.
  l.box.w = std::min(fw - 2 * margin, px(470));
  const int inner = std::max(1, l.box.w - 2 * l.padding);

  if (!m.title.empty()) {
    l.title = wrap(m.title, [&](const std::string& s) { return text_.width(s, l.titlePx) <= inner; });
    // A title keeps at most two lines; what goes beyond them is dropped without dots.
    if (l.title.size() > 2) l.title.resize(2);
  }
  l.text = wrap(m.text, [&](const std::string& s) { return text_.width(s, l.textPx) <= inner; });
  if (l.text.size() > kMaxTextLines) {
    l.text.resize(kMaxTextLines);
    std::string& last = l.text.back();
    while (!last.empty() && text_.width(last + "...", l.textPx) > inner) {
      // Whole characters are taken off the end until the dots fit as well.
      last.resize(bytesOfChars(last, charCount(last) - 1));
    }
    last += "...";
  }
  const int okH = std::max(l.lineHeight + 8, px(66));
  const int okW = std::min(inner, std::max(px(190), text_.width("OK", l.titlePx) + 2 * l.padding));
  const int titleH = l.title.empty() ? 0 : static_cast<int>(l.title.size()) * l.titleLineHeight + l.padding / 2;
  l.box.h = l.padding + titleH + static_cast<int>(l.text.size()) * l.lineHeight + l.padding + okH + l.padding;
  l.box.x = (fw - l.box.w) / 2;
  // A box taller than the frame starts at the top edge, so the title stays visible.
  l.box.y = std::max(0, (fh - l.box.h) / 2);
  l.ok = {l.box.x + (l.box.w - okW) / 2, l.box.y + l.box.h - l.padding - okH, okW, okH};
  return l;
}

void Popups::draw(SDL_Renderer* renderer, Size frame, const PixelRect* area) {
  // A clip rectangle left by earlier drawing would cut off the pop-ups.
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  const PixelRect whole{0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height)};
  // Notices are drawn first, so an open message dims and covers them. They keep to `area` if one
  // is given, while the message uses the whole frame.
  drawNotices(renderer, frame, area != nullptr ? *area : whole);
  drawMessage(renderer, frame);
}

void Popups::drawMessage(SDL_Renderer* r, Size frame) {
  if (messages_.empty()) return;
  const Layout l = layout(frame);
  const float u = unitFor(frame);
  const int edge = std::max(2, static_cast<int>(std::lround(4 * u)));
  const float radius = 30 * u;
  // The game goes on underneath, dimmed, as behind its own popups.
  fillRounded(r, {0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height)}, 0,
              {0, 0, 0, 120});
  const PixelRect& b = l.box;
  // A translucent shadow, lower by two edge widths, lies under the box; the border is then a full
  // box with a smaller one on top.
  fillRounded(r, {b.x, b.y + edge * 2, b.w, b.h}, radius, {40, 20, 60, 90});
  fillRounded(r, b, radius, {94, 62, 120, 255});
  // The radius shrinks by the edge width too, which keeps the border equally thick around the
  // corners.
  fillRounded(r, {b.x + edge, b.y + edge, b.w - 2 * edge, b.h - 2 * edge}, radius - edge,
              {255, 250, 240, 255});

  int y = b.y + l.padding;
  for (const auto& line : l.title) {
    const int w = text_.width(line, l.titlePx);
    text_.draw(r, b.x + (b.w - w) / 2, y, l.titlePx, line, {122, 72, 170, 255});
    y += l.titleLineHeight;
  }
  if (!l.title.empty()) y += l.padding / 2;
  for (const auto& line : l.text) {
    const int w = text_.width(line, l.textPx);
    text_.draw(r, b.x + (b.w - w) / 2, y, l.textPx, line, {70, 52, 84, 255});
    y += l.lineHeight;
  }
  // The inviting green button of the game, pressed a little darker and lower.
  const PixelRect& ok = l.ok;
  const int sink = okPressed_ ? edge : 0;
  // The darker base shows as a lip below the face. At unit 1 the edge is 4, so a button 66 high
  // shows 8 pixels of lip, and 4 while pressed.
  fillRounded(r, {ok.x, ok.y + edge, ok.w, ok.h}, ok.h / 2.0f, {40, 110, 50, 255});
  fillRounded(r, {ok.x, ok.y + sink, ok.w, ok.h - edge}, ok.h / 2.0f,
              okPressed_ ? SDL_Color{70, 160, 70, 255} : SDL_Color{96, 196, 88, 255});
  const int labelW = text_.width("OK", l.titlePx);
  const int labelH = text_.lineHeight(l.titlePx);
  text_.draw(r, ok.x + (ok.w - labelW) / 2, ok.y + sink + (ok.h - edge - labelH) / 2, l.titlePx,
             "OK", {255, 255, 255, 255});
}

void Popups::drawNotices(SDL_Renderer* r, Size frame, const PixelRect& area) {
  dropOldNotices();
  if (notices_.empty()) return;
  const std::uint64_t t = now_();
  const float u = unitFor(frame);
  const int px = textSizes(u).notice;
  const int pad = std::max(4, static_cast<int>(std::lround(16 * u)));
  const int lineH = text_.lineHeight(px);
  // Two pads are the space inside the box, the other two the margin beside it: at unit 1, 480 - 64
  // = 416 in an area at least that wide.
  const int inner = std::max(1, std::min(area.w, static_cast<int>(480 * u)) - 2 * pad - 2 * pad);
  // Above the bottom of the screen's picture, so no band is covered.
  int bottom = area.y + area.h - static_cast<int>(std::lround(40 * u));
  // From newest to oldest: the newest sits at the bottom and older ones stack upwards.
  for (auto it = notices_.rbegin(); it != notices_.rend(); ++it) {
    const std::uint64_t age = t - it->shownAt;
    // The clock was read again after the old notices were dropped, so an age can just pass the
    // limit; capping it keeps the unsigned subtraction from wrapping. With 250 ms left the fade is
    // 0.5.
    const std::uint64_t left = kNoticeMillis - std::min(age, kNoticeMillis);
    const float fade = left >= kNoticeFadeMillis ? 1.0f : static_cast<float>(left) / kNoticeFadeMillis;
    const auto lines = wrap(it->text, [&](const std::string& s) { return text_.width(s, px) <= inner; });
    int widest = 1;
    for (const auto& line : lines) widest = std::max(widest, text_.width(line, px));
    // The box is as wide as its widest line, not the full width allowed.
    const int w = widest + 2 * pad;
    const int h = static_cast<int>(lines.size()) * lineH + 2 * pad;
    const PixelRect box{area.x + (area.w - w) / 2, bottom - h, w, h};
    fillRounded(r, box, std::min(h / 2.0f, 26 * u), {60, 36, 84, faded(225, fade)});
    int y = box.y + pad;
    for (const auto& line : lines) {
      text_.draw(r, box.x + (w - text_.width(line, px)) / 2, y, px, line,
                 {255, 255, 255, faded(255, fade)});
      y += lineH;
    }
    // Half a pad separates this box from the next older one above it.
    bottom = box.y - pad / 2;
  }
}

}  // namespace fw
