// Line splitting: the shared line buffer into which every input line is read,
// and the positions of the items that LINESPLIT finds in it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/fixedtext.h"

namespace teklind {

inline constexpr std::int32_t MAXITEM = 100;
inline constexpr std::size_t LINE_LENGTH = 300;

// The current line, blank-padded; columns 1..300 are line_buffer[0..299].
inline FixedText<LINE_LENGTH> line_buffer;
// item_start[k], item_end[k]: first and last column (1-based, inclusive) of
// item k, for k = 1..MAXITEM; index 0 is unused.
inline std::array<std::int32_t, MAXITEM + 1> item_start{};
inline std::array<std::int32_t, MAXITEM + 1> item_end{};

}  // namespace teklind

namespace teklind {

// Finds the first n items of line_buffer (n = 0..MAXITEM) and records their
// columns in item_start and item_end; entries above the items found keep
// what they held. Returns 0 when n items were found, 1 when the line has
// fewer, -1 when it is blank. n below 0 or above MAXITEM is a call error.
[[nodiscard]] std::int32_t LINESPLIT(std::int32_t n);

// LINESPLIT that also says how many items it recorded: when a line has
// fewer than n items, `found` tells how many.
[[nodiscard]] std::int32_t split_line(std::int32_t n, std::int32_t& found);

// The text of item k (1..MAXITEM) of the last split.
inline std::string_view line_item(std::int32_t k) {
  return line_buffer.view().substr(static_cast<std::size_t>(item_start[k] - 1),
                                   static_cast<std::size_t>(item_end[k] - item_start[k] + 1));
}

// Reads item k of the last split as a number, correctly rounded. Returns 0
// and sets value when the whole item is a number, 1 otherwise (value
// untouched), also when its magnitude is beyond the double range; below the
// range it is zero of its sign. k outside 1..MAXITEM, or columns recorded
// for it that are not an item of line_buffer, is a call error.
[[nodiscard]] std::int32_t CHAR2DOUBLE(std::int32_t k, double& value);

// Reads a whole text as a number, as CHAR2DOUBLE reads an item: 0 and the
// value, or 1 (value untouched).
[[nodiscard]] std::int32_t read_number(std::string_view text, double& value);

}  // namespace teklind
