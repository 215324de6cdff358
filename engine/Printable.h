#pragma once

#include <string>
#include <string_view>

namespace fw {

// Text as one line of a message can show it: a line break as \n, other control characters
// as \xHH, everything else as it is.
inline std::string printable(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// Where `text` is cut to show at most `limit` bytes: never inside a UTF-8 character.
inline std::size_t cutAt(std::string_view text, std::size_t limit) {
  std::size_t cut = text.size() < limit ? text.size() : limit;
  while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return cut;
}

// What follows a text cut at `cut`: "... (N bytes)" with its whole length, empty when nothing
// was cut, so a huge input cannot flood a terminal or a log.
inline std::string cutNote(std::string_view text, std::size_t cut) {
  return cut < text.size() ? "... (" + std::to_string(text.size()) + " bytes)" : std::string();
}

}  // namespace fw
