#pragma once

// Floating-point text conversions with std::from_chars / std::to_chars semantics. Some standard
// libraries (the browser build's) have only the integer overloads; there the same rules are kept
// on top of strtod and snprintf, which read and write the "C" locale the program never leaves.

#include <charconv>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#define FW_FLOAT_CHARCONV_FALLBACK 1
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace fw {

#ifdef FW_FLOAT_CHARCONV_FALLBACK
namespace detail {

template <class T>
std::from_chars_result parseFloat(const char* first, const char* last, T& value) {
  // from_chars takes no leading space, no '+' and no "0x" prefix: strtod would.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' ||
      *p == '\v' || *p == '+' || *p == '-') {
    return {first, std::errc::invalid_argument};
  }
  std::string text(first, last);
  if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    text.resize(static_cast<std::size_t>(p + 1 - first));
  }
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE || (std::isfinite(parsed) && !std::isfinite(static_cast<T>(parsed)))) {
    return {ptr, std::errc::result_out_of_range};
  }
  value = static_cast<T>(parsed);
  return {ptr, std::errc()};
}

}  // namespace detail

inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  return detail::parseFloat(first, last, value);
}
inline std::from_chars_result fromChars(const char* first, const char* last, float& value) {
  return detail::parseFloat(first, last, value);
}
inline std::to_chars_result toCharsFixed(char* first, char* last, double value, int precision) {
  const int n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*f", precision, value);
  if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
  return {first + n, std::errc()};
}
#else
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
inline std::from_chars_result fromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
inline std::to_chars_result toCharsFixed(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}
#endif

}  // namespace fw
