// Helpers for the desktop smoke test, so it needs no scripting language:
//   probe assets DIR          writes dot.png (a plain orange square) and click.wav
//   probe pixel PNG X Y       prints "R G B" of one pixel
//   probe peak RAW            prints the largest |sample| of 16-bit little-endian audio
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

void put16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool writeTone(const std::string& file, double seconds, double hz) {
  constexpr int kRate = 44100;
  const int n = static_cast<int>(seconds * kRate);
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  put32(out, static_cast<std::uint32_t>(36 + n * 2));
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, static_cast<std::uint32_t>(n * 2));
  for (int i = 0; i < n; ++i) {
    const double v = 0.6 * std::sin(2 * M_PI * hz * i / kRate);
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
  }
  return static_cast<bool>(out);
}

bool writeDot(const std::string& file) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 140, 0, 255));
  const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 2 && a[0] == "assets") {
    const bool ok = writeDot(a[1] + "/dot.png") && writeTone(a[1] + "/click.wav", 0.4, 660);
    return ok ? 0 : 1;
  }
  if (a.size() == 4 && a[0] == "pixel") {
    SDL_Surface* loaded = IMG_Load(a[1].c_str());
    if (!loaded) {
      std::cerr << "probe: cannot read " << a[1] << ": " << IMG_GetError() << '\n';
      return 1;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const int x = std::stoi(a[2]);
    const int y = std::stoi(a[3]);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) {
      std::cerr << "probe: pixel " << x << "," << y << " is outside the picture\n";
      return 1;
    }
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    std::cout << int(p[0]) << ' ' << int(p[1]) << ' ' << int(p[2]) << '\n';
    SDL_FreeSurface(s);
    return 0;
  }
  if (a.size() == 2 && a[0] == "peak") {
    std::ifstream in(a[1], std::ios::binary);
    if (!in) {
      std::cerr << "probe: cannot read " << a[1] << '\n';
      return 1;
    }
    int peak = 0;
    char b[2];
    while (in.read(b, 2)) {
      const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(b[0]) |
                                               (static_cast<std::uint8_t>(b[1]) << 8));
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    std::cout << peak << '\n';
    return 0;
  }
  std::cerr << "usage: probe assets DIR | pixel PNG X Y | peak RAW\n";
  return 2;
}
