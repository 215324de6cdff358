#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/backends/sdl/BitmapFont.h"

typedef struct _TTF_Font TTF_Font;

namespace fw {

// Text for the desktop's pop-ups in the game's rounded font (SDL2_ttf), at any pixel size.
// The font file is looked for when text is first needed; without it (or in a build without
// SDL2_ttf) the built-in bitmap font stands in, and that is said once.
class PopupText {
 public:
  // Font files to try, in order.
  explicit PopupText(std::vector<std::filesystem::path> candidates);
  // The same, asked for only when text is first needed (the asset folder is known by then).
  explicit PopupText(std::function<std::vector<std::filesystem::path>()> candidates);
  ~PopupText();
  PopupText(const PopupText&) = delete;
  PopupText& operator=(const PopupText&) = delete;

  int width(std::string_view utf8, int px);
  int lineHeight(int px);
  // Draws text with its top-left corner at (x, y).
  void draw(SDL_Renderer* renderer, int x, int y, int px, const std::string& utf8, SDL_Color color);
  // Whether the rounded font is in use (false: the bitmap font).
  bool rounded();
  // The sizes the rounded font has been opened at so far.
  std::vector<int> sizesOpen() const;
  // Drops every texture; call before the renderer they were made for is destroyed.
  void release();

 private:
  TTF_Font* font(int px);
  static int bitmapScale(int px) { return std::max(1, px / BitmapFont::kGlyphHeight); }

  std::function<std::vector<std::filesystem::path>()> candidates_;
  bool looked_ = false;
  bool started_ = false;
  std::filesystem::path file_;
  std::string fontBytes_;  // the file's bytes, which the open fonts read from
  std::map<int, TTF_Font*> fonts_;
  // Rendered lines, kept while they are drawn (pop-ups show the same text frame after frame).
  using Key = std::tuple<std::string, int, std::uint32_t>;
  std::map<Key, SDL_Texture*> lines_;
  SDL_Renderer* owner_ = nullptr;
  BitmapFont bitmap_;
};

}  // namespace fw
