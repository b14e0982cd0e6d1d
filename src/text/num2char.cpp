/*
 * Writes integers as left-adjusted decimal text in a fixed buffer. I2A blanks the buffer, caps the
 * width at 30 columns and at `width`, strips the leading blanks of integer_field's text and copies
 * it, showing a leading '*' as '#' characters. line_number_text passes 64-bit numbers in 32-bit
 * range to I2A and fills 30 columns with '#' otherwise.
 */
#include "text/num2char.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "text/layout.h"

namespace teklind {

void I2A(std::int32_t n, std::span<char> text, std::optional<int> width) {
  std::fill(text.begin(), text.end(), ' ');
  int w = static_cast<int>(std::min<std::size_t>(text.size(), 30));
  if (width) w = std::min(w, *width);
  if (w <= 0) return;
  const std::string field = integer_field(n, w);
  const std::size_t first = field.find_first_not_of(' ');
  // An all-blank field (npos) leaves an empty string, so nothing is copied.
  const std::string adjusted = field.substr(first == std::string::npos ? field.size() : first);
  if (!adjusted.empty() && adjusted[0] == '*') {
    std::fill_n(text.begin(), w, '#');
    return;
  }
  std::copy(adjusted.begin(), adjusted.end(), text.begin());
}

}  // namespace teklind

namespace teklind {

void line_number_text(std::int64_t n, std::span<char> text) {
  if (n >= INT32_MIN && n <= INT32_MAX) {
    I2A(static_cast<std::int32_t>(n), text);
    return;
  }
  std::fill(text.begin(), text.end(), ' ');
  std::fill_n(text.begin(), std::min<std::size_t>(text.size(), 30), '#');
}

}  // namespace teklind
