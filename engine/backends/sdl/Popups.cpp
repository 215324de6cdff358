#include "engine/backends/sdl/Popups.h"

#include <SDL.h>

#include <algorithm>

namespace fw {

namespace {

constexpr std::size_t kMaxTextLines = 14;
constexpr std::size_t kMaxNotices = 3;
constexpr std::uint64_t kNoticeFadeMillis = 500;

std::size_t charCount(const std::string& s) { return BitmapFont::decode(s).size(); }

// The first n characters of UTF-8 text, as bytes.
std::size_t bytesOfChars(const std::string& s, std::size_t n) {
  std::size_t i = 0;
  std::size_t chars = 0;
  while (i < s.size() && chars < n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return i;
}

void fill(SDL_Renderer* r, const Popups::PixelRect& rect, Uint8 red, Uint8 green, Uint8 blue,
          Uint8 alpha) {
  SDL_SetRenderDrawColor(r, red, green, blue, alpha);
  const SDL_Rect s{rect.x, rect.y, rect.w, rect.h};
  SDL_RenderFillRect(r, &s);
}

}  // namespace

Popups::Popups(std::function<std::uint64_t()> nowMillis) : now_(std::move(nowMillis)) {}

void Popups::showMessage(const std::string& title, const std::string& message) {
  messages_.push_back({title, message});
}

void Popups::showNotice(const std::string& text) {
  dropOldNotices();
  notices_.push_back({text, now_()});
  if (notices_.size() > kMaxNotices) notices_.erase(notices_.begin());
}

const std::string& Popups::currentTitle() const {
  static const std::string none;
  return messages_.empty() ? none : messages_.front().title;
}

const std::string& Popups::currentText() const {
  static const std::string none;
  return messages_.empty() ? none : messages_.front().text;
}

std::size_t Popups::noticeCount() const {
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
  okPressed_ = layout(frame).ok.contains(pixel);
  return true;
}

bool Popups::release(Vec2 pixel, Size frame) {
  if (messages_.empty()) return false;
  if (okPressed_ && layout(frame).ok.contains(pixel)) messages_.pop_front();
  okPressed_ = false;
  return true;
}

bool Popups::back() {
  if (messages_.empty()) return false;
  messages_.pop_front();
  okPressed_ = false;
  return true;
}

int Popups::scaleFor(Size frame) {
  return std::clamp(static_cast<int>(frame.width / 288), 1, 4);
}

std::vector<std::string> Popups::wrap(const std::string& text, std::size_t maxChars) {
  maxChars = std::max<std::size_t>(maxChars, 1);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    std::size_t pos = 0;
    while (pos < paragraph.size()) {
      std::size_t wordEnd = paragraph.find(' ', pos);
      if (wordEnd == std::string::npos) wordEnd = paragraph.size();
      std::string word = paragraph.substr(pos, wordEnd - pos);
      pos = wordEnd + 1;
      if (word.empty()) continue;
      const std::size_t needed = charCount(line) + (line.empty() ? 0 : 1) + charCount(word);
      if (!line.empty() && needed > maxChars) {
        lines.push_back(line);
        line.clear();
      }
      // A word longer than a line is cut where the line ends.
      while (charCount(word) > maxChars) {
        const std::size_t cut = bytesOfChars(word, maxChars);
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
      }
      line += (line.empty() ? "" : " ") + word;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

Popups::Layout Popups::layout(Size frame) const {
  Layout l;
  if (messages_.empty()) return l;
  const Message& m = messages_.front();
  const int s = scaleFor(frame);
  const int fw = static_cast<int>(frame.width);
  const int fh = static_cast<int>(frame.height);
  const int charW = BitmapFont::kGlyphWidth * s;
  const int pad = 10 * s;
  const int margin = 8 * s;
  l.scale = s;
  l.lineHeight = (BitmapFont::kGlyphHeight + 3) * s;
  const int usable = std::max(charW * 8, fw - 2 * margin - 2 * pad);
  const auto maxChars = static_cast<std::size_t>(std::clamp(usable / charW, 8, 40));

  if (!m.title.empty()) {
    l.title = wrap(m.title, maxChars);
    if (l.title.size() > 2) l.title.resize(2);
  }
  l.text = wrap(m.text, maxChars);
  if (l.text.size() > kMaxTextLines) {
    l.text.resize(kMaxTextLines);
    std::string& last = l.text.back();
    last.resize(bytesOfChars(last, maxChars - 3));
    last += "...";
  }
  std::size_t widest = 2;
  for (const auto& line : l.title) widest = std::max(widest, charCount(line));
  for (const auto& line : l.text) widest = std::max(widest, charCount(line));
  widest = std::min(widest + 3, maxChars);

  const int okH = l.lineHeight + 6 * s;
  const int okW = 2 * charW + 2 * 3 * pad;
  const int innerW = std::max(static_cast<int>(widest) * charW, okW);
  l.box.w = innerW + 2 * pad;
  const int titleH = l.title.empty() ? 0 : static_cast<int>(l.title.size()) * l.lineHeight + l.lineHeight / 2;
  l.box.h = pad + titleH + static_cast<int>(l.text.size()) * l.lineHeight + pad + okH + pad;
  l.box.x = (fw - l.box.w) / 2;
  l.box.y = std::max(0, (fh - l.box.h) / 2);
  l.ok = {l.box.x + (l.box.w - okW) / 2, l.box.y + l.box.h - pad - okH, okW, okH};
  return l;
}

void Popups::draw(SDL_Renderer* renderer, Size frame) {
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  drawNotices(renderer, frame);
  drawMessage(renderer, frame);
}

void Popups::drawMessage(SDL_Renderer* r, Size frame) {
  if (messages_.empty()) return;
  const Layout l = layout(frame);
  const int s = l.scale;
  const int pad = 10 * s;
  // The game goes on underneath, dimmed, as behind a system dialog.
  fill(r, {0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height)}, 0, 0, 0, 110);
  fill(r, {l.box.x + 2 * s, l.box.y + 3 * s, l.box.w, l.box.h}, 0, 0, 0, 90);
  fill(r, l.box, 60, 60, 70, 255);
  fill(r, {l.box.x + s, l.box.y + s, l.box.w - 2 * s, l.box.h - 2 * s}, 252, 250, 244, 255);

  int y = l.box.y + pad;
  for (const auto& line : l.title) {
    // Drawn twice, a pixel apart, for a bold title.
    font_.draw(r, l.box.x + pad, y, s, line, 30, 60, 140);
    font_.draw(r, l.box.x + pad + std::max(1, s / 2), y, s, line, 30, 60, 140);
    y += l.lineHeight;
  }
  if (!l.title.empty()) y += l.lineHeight / 2;
  for (const auto& line : l.text) {
    font_.draw(r, l.box.x + pad, y, s, line, 40, 40, 48);
    y += l.lineHeight;
  }
  if (okPressed_) {
    fill(r, l.ok, 25, 85, 170, 255);
  } else {
    fill(r, l.ok, 45, 125, 225, 255);
  }
  const int labelW = BitmapFont::textWidth("OK", s);
  font_.draw(r, l.ok.x + (l.ok.w - labelW) / 2,
             l.ok.y + (l.ok.h - BitmapFont::kGlyphHeight * s) / 2, s, "OK", 255, 255, 255);
}

void Popups::drawNotices(SDL_Renderer* r, Size frame) {
  dropOldNotices();
  if (notices_.empty()) return;
  const std::uint64_t t = now_();
  const int s = scaleFor(frame);
  const int charW = BitmapFont::kGlyphWidth * s;
  const int pad = 6 * s;
  const int lineH = (BitmapFont::kGlyphHeight + 2) * s;
  const int fw = static_cast<int>(frame.width);
  const auto maxChars =
      static_cast<std::size_t>(std::clamp((fw - 2 * pad - 16 * s) / charW, 8, 48));
  int bottom = static_cast<int>(frame.height) - 12 * s;
  for (auto it = notices_.rbegin(); it != notices_.rend(); ++it) {
    const std::uint64_t age = t - it->shownAt;
    const std::uint64_t left = kNoticeMillis - std::min(age, kNoticeMillis);
    const float fade = left >= kNoticeFadeMillis ? 1.0f : static_cast<float>(left) / kNoticeFadeMillis;
    const auto lines = wrap(it->text, maxChars);
    std::size_t widest = 1;
    for (const auto& line : lines) widest = std::max(widest, charCount(line));
    const int w = static_cast<int>(widest) * charW + 2 * pad;
    const int h = static_cast<int>(lines.size()) * lineH + 2 * pad;
    const PixelRect box{(fw - w) / 2, bottom - h, w, h};
    fill(r, box, 30, 30, 36, static_cast<Uint8>(210 * fade));
    int y = box.y + pad;
    for (const auto& line : lines) {
      font_.draw(r, box.x + pad, y, s, line, 255, 255, 255, static_cast<std::uint8_t>(255 * fade));
      y += lineH;
    }
    bottom = box.y - 6 * s;
  }
}

}  // namespace fw
