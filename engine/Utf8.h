#pragma once

#include <cstddef>
#include <string_view>

namespace fw {

// One character of UTF-8 text, as read at a byte offset.
struct Utf8Char {
  char32_t code = 0;       // what its bytes spell; only meaningful when complete
  std::size_t length = 1;  // its bytes: the first and the continuation bytes read after it
  bool complete = false;   // a first byte with all the continuation bytes it announces
  bool valid = false;      // complete, and neither overlong, a surrogate nor past U+10FFFF
};

// The character that starts at `at` (below text.size()). A byte that starts none is one
// character on its own, and a character cut short ends where its bytes stop, so reading
// goes on after either.
inline Utf8Char readUtf8(std::string_view text, std::size_t at) {
  Utf8Char ch;
  const auto c = static_cast<unsigned char>(text[at]);
  int extra = 0;
  if (c < 0x80) {
    ch.code = c;
    ch.complete = ch.valid = true;
    return ch;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    ch.code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    ch.code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    ch.code = c & 0x07;
  } else {
    return ch;
  }
  for (int k = 1; k <= extra; ++k) {
    const std::size_t i = at + static_cast<std::size_t>(k);
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return ch;
    ch.code = (ch.code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    ++ch.length;
  }
  ch.complete = true;
  static constexpr char32_t kLeastForLength[] = {0, 0x80, 0x800, 0x10000};
  ch.valid = ch.code >= kLeastForLength[extra] && ch.code <= 0x10FFFF && !(ch.code >= 0xD800 && ch.code <= 0xDFFF);
  return ch;
}

}  // namespace fw
