// What is drawn written out one item a line, for another program to draw the same frame.

#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "engine/Texture.h"

namespace fw {

namespace {

const char* blendName(int blendMode) {
  switch (blendMode) {
    case SDL_BLENDMODE_NONE:
      return "none";
    case SDL_BLENDMODE_ADD:
      return "additive";
    // Every other mode, plain alpha blending included, is written as "normal".
    default:
      return "normal";
  }
}

void writeColor(std::ostream& out, SDL_Color c) {
  // Channels are bytes, which a stream would print as characters: 65 must come out as "65", not
  // "A".
  out << ' ' << int{c.r} << ' ' << int{c.g} << ' ' << int{c.b} << ' ' << int{c.a};
}

void writeNumber(std::ostream& out, float v) {
  char buf[32];
  // Formatted apart from the stream, so its own precision and flags stay as they were.
  std::snprintf(buf, sizeof buf, " %.3f", static_cast<double>(v));
  out << buf;
}

}  // namespace

// Only the pointer is kept, so the stream must outlive the recording; null ends it.
void Renderer::recordTo(std::ostream* out) {
  record_ = out;
  if (record_ != nullptr) *record_ << "frame " << frame_.width << ' ' << frame_.height << '\n';
}

// Corners with texture coordinates of the whole picture: the GPU copy holds the kept part only.
void Renderer::recordQuad(const Texture& texture, int blendMode, const SDL_Vertex (&v)[4]) const {
  // Not checked here: call only while recording.
  std::ostream& out = *record_;
  out << "quad " << blendName(blendMode);
  writeColor(out, v[0].color);
  const PixelBox& k = texture.kept;
  // At least 1, so an empty picture does not divide by zero.
  const float w = static_cast<float>(std::max(texture.width, 1));
  const float h = static_cast<float>(std::max(texture.height, 1));
  for (const SDL_Vertex& q : v) {
    writeNumber(out, q.position.x);
    writeNumber(out, q.position.y);
    // Kept part at x 10, 20 wide, in a picture 40 wide: u = 1 becomes (10 + 20) / 40 = 0.75.
    writeNumber(out, (static_cast<float>(k.x) + q.tex_coord.x * static_cast<float>(k.w)) / w);
    writeNumber(out, (static_cast<float>(k.y) + q.tex_coord.y * static_cast<float>(k.h)) / h);
  }
  out << ' ' << texture.name << '\n';
}

void Renderer::recordFill(const char* kind, SDL_Color color, const SDL_Vertex* corners) const {
  std::ostream& out = *record_;
  out << kind;
  writeColor(out, color);
  // Null corners leave just the kind and colour; otherwise four must be readable.
  for (int i = 0; corners != nullptr && i < 4; ++i) {
    writeNumber(out, corners[i].position.x);
    writeNumber(out, corners[i].position.y);
  }
  out << '\n';
}

}  // namespace fw
