/*
 * Draws lines of text with an SDL_ttf font when one can be read, and with the bitmap font
 * otherwise. Measuring and drawing both go through font(), which has rounded() look for the file
 * once and then opens each pixel size on demand from the bytes kept in memory. Lines drawn with
 * the rounded font become textures in a cache that belongs to one renderer, so drawing to another
 * renderer empties it first.
 */
#include "engine/backends/sdl/PopupText.h"

#include <algorithm>
#include <iostream>
#include <system_error>

#include "engine/ProgramName.h"
#include "engine/RegularFile.h"

#ifdef FW_HAVE_TTF
#include <SDL_ttf.h>
#endif

namespace fw {

namespace {

#ifdef FW_HAVE_TTF
// Far more than a font of the few scripts the notices use takes.
constexpr std::size_t kMaxFontBytes = std::size_t{32} << 20;
// Reaching this number empties the whole cache in draw(); there is no order of age to drop by.
constexpr std::size_t kMaxCachedLines = 64;

// One byte a channel, red highest: {1, 2, 3, 4} gives 0x01020304, so different colours never share
// a cache key.
std::uint32_t packed(SDL_Color c) {
  return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
         static_cast<std::uint32_t>(c.b) << 8 | c.a;
}
#endif

}  // namespace

PopupText::PopupText(std::vector<std::filesystem::path> candidates)
    : candidates_([files = std::move(candidates)] { return files; }) {}

PopupText::PopupText(std::function<std::vector<std::filesystem::path>()> candidates)
    : candidates_(std::move(candidates)) {}

PopupText::~PopupText() {
  release();
#ifdef FW_HAVE_TTF
  // Fonts are closed before TTF_Quit() and while fontBytes_, which they read from, still exists:
  // members are destroyed only after this body.
  for (auto& [px, f] : fonts_) TTF_CloseFont(f);
  if (started_) TTF_Quit();
#endif
}

void PopupText::release() {
  for (auto& [key, texture] : lines_) SDL_DestroyTexture(texture);
  lines_.clear();
  owner_ = nullptr;
  bitmap_.release();
}

bool PopupText::rounded() {
  if (!looked_) {
    // Set before the search, so a failed search is not repeated with every text.
    looked_ = true;
#ifdef FW_HAVE_TTF
    for (const auto& c : candidates_()) {
      FileBytes read = readRegularFile(c, kMaxFontBytes);
      if (read.read()) {
        file_ = c;
        fontBytes_ = std::move(read.bytes);
        break;
      }
      // A missing file is passed over silently, since the list may name several places; one that
      // is there but cannot be read is reported, and the next is tried.
      if (read.status != FileBytes::Status::Missing) {
        std::cerr << programName() << ": cannot read the font " << c.string() << " (" << read.why
                  << ")\n";
      }
    }
    if (!file_.empty()) {
      started_ = TTF_Init() == 0;
      if (!started_) {
        std::cerr << programName() << ": cannot start the font library (" << TTF_GetError()
                  << "): notices use the plain font\n";
        file_.clear();
        fontBytes_.clear();
      }
    }
    if (file_.empty()) {
      std::cerr << programName() << ": the rounded font (Debian package fonts-comfortaa) is "
                   "missing: notices use the plain font\n";
    }
#else
    (void)started_;
    std::cerr << programName() << ": this build has no font library (SDL2_ttf): notices use "
                 "the plain font\n";
#endif
  }
  // A non-empty file_ is the sign that the rounded font can be used.
  return !file_.empty();
}

TTF_Font* PopupText::font(int px) {
#ifdef FW_HAVE_TTF
  if (!rounded()) return nullptr;
  // Sizes outside 6 to 200 share the font of the nearest limit: 3 opens size 6.
  px = std::clamp(px, 6, 200);
  if (auto it = fonts_.find(px); it != fonts_.end()) return it->second;
  // Every size is made from the one copy of the file read at first.
  TTF_Font* f = TTF_OpenFontRW(
      SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size())), 1, px);
  if (f == nullptr) {
    std::cerr << programName() << ": cannot read the font " << file_.string() << " ("
              << TTF_GetError() << "): notices use the plain font\n";
    file_.clear();
    fontBytes_.clear();
    return nullptr;
  }
  fonts_[px] = f;
  return f;
#else
  (void)px;
  rounded();
  return nullptr;
#endif
}

int PopupText::width(std::string_view utf8, int px) {
  // Without the rounded font (or the font library), say so once, with the first text.
  TTF_Font* f = font(px);
#ifdef FW_HAVE_TTF
  if (f != nullptr) {
    int w = 0;
    // A string_view need not end in a zero byte, which the C call relies on.
    const std::string text(utf8);
    if (TTF_SizeUTF8(f, text.c_str(), &w, nullptr) == 0) return w;
  }
#endif
  (void)f;
  return BitmapFont::textWidth(utf8, bitmapScale(px));
}

std::vector<int> PopupText::sizesOpen() const {
  std::vector<int> sizes;
  for (const auto& [px, font] : fonts_) sizes.push_back(px);
  return sizes;
}

int PopupText::lineHeight(int px) {
#ifdef FW_HAVE_TTF
  if (TTF_Font* f = font(px)) return TTF_FontLineSkip(f);
#endif
  // Three spare glyph rows separate the lines and are scaled along with the glyphs.
  return (BitmapFont::kGlyphHeight + 3) * bitmapScale(px);
}

void PopupText::draw(SDL_Renderer* renderer, int x, int y, int px, const std::string& utf8,
                     SDL_Color color) {
  if (utf8.empty()) return;
#ifdef FW_HAVE_TTF
  if (TTF_Font* f = font(px)) {
    if (owner_ != renderer) {
      release();
      owner_ = renderer;
    }
    const Key key{utf8, px, packed(color)};
    auto it = lines_.find(key);
    if (it == lines_.end()) {
      // Rendered opaque; the colour's alpha is applied to the texture at each draw below.
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{color.r, color.g, color.b, 255});
      if (s == nullptr) return;
      SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
      SDL_FreeSurface(s);
      if (t == nullptr) return;
      // The new texture is not in the cache yet, so it survives release(), which also clears the
      // owner; that is set again.
      if (lines_.size() >= kMaxCachedLines) {
        release();
        owner_ = renderer;
      }
      it = lines_.emplace(key, t).first;
    }
    int w = 0;
    int h = 0;
    SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    SDL_SetTextureBlendMode(it->second, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(it->second, color.a);
    const SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(renderer, it->second, nullptr, &dst);
    return;
  }
#endif
  bitmap_.draw(renderer, x, y, bitmapScale(px), utf8, color.r, color.g, color.b, color.a);
}

}  // namespace fw
