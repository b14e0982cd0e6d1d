// Integer-to-text conversion, by which line numbers reach messages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace teklind {

// Writes n as left-adjusted decimal text into `text`, the rest blank. At most
// 30 columns (and at most `width`, when given) are used; a number that needs
// more is shown as that many "#" characters.
void I2A(std::int32_t n, std::span<char> text, std::optional<int> width = std::nullopt);

template <typename Text>
void I2A(std::int32_t n, Text& text, std::optional<int> width = std::nullopt) {
  I2A(n, std::span<char>(text.data(), text.size()), width);
}

}  // namespace teklind

namespace teklind {

// A line number for a message: I2A's text for numbers that fit 32 bits, and
// its "#" characters for the lines of files longer than that.
void line_number_text(std::int64_t n, std::span<char> text);

template <typename Text>
void line_number_text(std::int64_t n, Text& text) {
  line_number_text(n, std::span<char>(text.data(), text.size()));
}

}  // namespace teklind
