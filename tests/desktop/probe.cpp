// Helpers for the desktop smoke test, so it needs no scripting language:
//   probe assets DIR          writes dot.png (a plain orange square) and click.wav
//   probe pixel PNG X Y       prints "R G B" of one pixel
//   probe find PNG R G B      prints "X Y", the centre of the pixels of exactly that colour
//   probe diff PNG PNG        prints how many pixels differ between two pictures of one size
//   probe peak RAW [SECONDS]  prints the largest |sample| of 32-bit float stereo audio (of
//                             its last SECONDS only), in 16-bit units (above 32767: past
//                             full scale)
//   probe clipped RAW         prints how many samples are at or past full scale
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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

SDL_Surface* loadRgba(const std::string& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    std::cerr << "probe: cannot read " << file << ": " << IMG_GetError() << '\n';
    return nullptr;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 2 && a[0] == "assets") {
    const bool ok = writeDot(a[1] + "/dot.png") && writeTone(a[1] + "/click.wav", 0.4, 660);
    return ok ? 0 : 1;
  }
  if (a.size() == 5 && a[0] == "find") {
    SDL_Surface* s = loadRgba(a[1]);
    if (!s) return 1;
    const int want[3] = {std::stoi(a[2]), std::stoi(a[3]), std::stoi(a[4])};
    long sx = 0;
    long sy = 0;
    long n = 0;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        if (row[x * 4] == want[0] && row[x * 4 + 1] == want[1] && row[x * 4 + 2] == want[2]) {
          sx += x;
          sy += y;
          ++n;
        }
      }
    }
    SDL_FreeSurface(s);
    if (n == 0) {
      std::cerr << "probe: no pixel of that colour in " << a[1] << '\n';
      return 1;
    }
    std::cout << sx / n << ' ' << sy / n << '\n';
    return 0;
  }
  if (a.size() == 3 && a[0] == "diff") {
    SDL_Surface* x = loadRgba(a[1]);
    SDL_Surface* y = loadRgba(a[2]);
    if (!x || !y || x->w != y->w || x->h != y->h) {
      std::cerr << "probe: the pictures cannot be compared\n";
      return 1;
    }
    long n = 0;
    for (int r = 0; r < x->h; ++r) {
      const auto* px = static_cast<const std::uint8_t*>(x->pixels) + r * x->pitch;
      const auto* py = static_cast<const std::uint8_t*>(y->pixels) + r * y->pitch;
      for (int c = 0; c < x->w * 4; c += 4) {
        if (std::abs(px[c] - py[c]) + std::abs(px[c + 1] - py[c + 1]) + std::abs(px[c + 2] - py[c + 2]) > 24) ++n;
      }
    }
    SDL_FreeSurface(x);
    SDL_FreeSurface(y);
    std::cout << n << '\n';
    return 0;
  }
  if (a.size() == 4 && a[0] == "pixel") {
    SDL_Surface* s = loadRgba(a[1]);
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
  if ((a.size() == 2 || a.size() == 3) && (a[0] == "peak" || a[0] == "clipped")) {
    std::ifstream in(a[1], std::ios::binary);
    if (!in) {
      std::cerr << "probe: cannot read " << a[1] << '\n';
      return 1;
    }
    if (a.size() == 3) {
      // 44100 stereo frames of two floats a second.
      const auto tail = static_cast<std::streamoff>(std::stod(a[2]) * 44100) * 8;
      in.seekg(0, std::ios::end);
      const std::streamoff size = in.tellg();
      in.seekg(std::max<std::streamoff>(0, size - tail));
    }
    float peak = 0;
    long clipped = 0;
    float v = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) {
      peak = std::max(peak, std::fabs(v));
      if (std::fabs(v) >= 1.0f) ++clipped;
    }
    if (a[0] == "peak") {
      std::cout << std::lround(peak * 32767.0f) << '\n';
    } else {
      std::cout << clipped << '\n';
    }
    return 0;
  }
  std::cerr << "usage: probe assets DIR | pixel PNG X Y | find PNG R G B | diff PNG PNG | peak RAW [SECONDS] | clipped RAW\n";
  return 2;
}
