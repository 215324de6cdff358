#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;

namespace fw {

// A fixed 8 x 13 pixel font (Latin-1) for the desktop's own pop-ups, so they need no font
// file. The glyph sheet is uploaded once for the renderer in use.
class BitmapFont {
 public:
  static constexpr int kGlyphWidth = 8;
  static constexpr int kGlyphHeight = 13;

  BitmapFont() = default;
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;
  ~BitmapFont();

  // Draws UTF-8 text with its top-left corner at (x, y) pixels, each glyph pixel a
  // scale x scale square. Characters outside Latin-1 show as '?'.
  void draw(SDL_Renderer* renderer, int x, int y, int scale, std::string_view utf8,
            std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
  // Width in pixels of the text at a scale.
  static int textWidth(std::string_view utf8, int scale);
  // Drops the glyph sheet; call before the renderer it was made for is destroyed.
  void release();

  // The Latin-1 code of each character of UTF-8 text ('?' for anything else).
  static std::u32string decode(std::string_view utf8);
  // One row of a glyph: bit 7 is the leftmost pixel. Codes outside 32..255 give '?'.
  static std::uint8_t glyphRow(char32_t code, int row);

 private:
  SDL_Texture* sheetFor(SDL_Renderer* renderer);

  SDL_Texture* sheet_ = nullptr;  // owned, made for owner_
  SDL_Renderer* owner_ = nullptr;
};

}  // namespace fw
