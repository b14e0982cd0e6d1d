// Blank-padded texts of a fixed length: the form in which the program holds
// replies, file names, site identifiers, lines and messages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace teklind {

// Length of a text without its trailing blanks. Only the blank (code 32)
// counts: a trailing tab or comma is part of the text.
inline std::size_t trimmed_length(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

inline std::string_view trim_trailing(std::string_view s) { return s.substr(0, trimmed_length(s)); }

// The text without its leading blanks.
inline std::string_view trim_leading(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// A text of exactly N characters. Assigning a shorter text pads it with
// blanks on the right; assigning a longer one keeps its first N characters.
template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t capacity = N;

  FixedText() { clear(); }
  FixedText(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose
  FixedText(const char* s) { assign(s); }       // NOLINT

  FixedText& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  FixedText& operator=(const char* s) {
    assign(s);
    return *this;
  }

  void assign(std::string_view s) {
    const std::size_t n = std::min(s.size(), N);
    if (n > 0) std::memmove(chars_, s.data(), n);
    std::memset(chars_ + n, ' ', N - n);
  }

  void clear() { std::memset(chars_, ' ', N); }

  // Removes leading blanks, moving the text to column 1 and padding on the right.
  void left_adjust() { assign(std::string(trim_leading(view()))); }

  static constexpr std::size_t size() { return N; }
  char* data() { return chars_; }
  const char* data() const { return chars_; }
  char& operator[](std::size_t i) { return chars_[i]; }
  char operator[](std::size_t i) const { return chars_[i]; }

  // All N characters, padding included.
  std::string_view view() const { return {chars_, N}; }
  // The text without its trailing blanks, as it is inserted into messages.
  std::string_view trimmed() const { return trim_trailing(view()); }
  std::size_t length() const { return trimmed_length(view()); }
  bool blank() const { return length() == 0; }

  friend bool operator==(const FixedText& a, const FixedText& b) {
    return std::memcmp(a.chars_, b.chars_, N) == 0;
  }

 private:
  char chars_[N];
};

}  // namespace teklind
