// Reading time-of-day texts such as 13:05:00.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/quicknum.h"

namespace teklind {

// Returns 0 and sets hours, minutes and seconds when `text` is a valid time
// of day (hours 0..23, all three fields present).
[[nodiscard]] std::int32_t CHAR2TIM(std::string_view text, std::int32_t& hours,
                                    std::int32_t& minutes, std::int32_t& seconds);

// The seconds of day of a time written hh:mm:ss (a colon or a full stop
// between the fields), as nearly every time in a site sample file is. Reads
// the 8 characters from p and returns false, `seconds_of_day` untouched, when
// they are not a valid time of that form; CHAR2TIM then reads the text.
inline bool read_hh_mm_ss(const char* p, std::int32_t& seconds_of_day) {
  // The eight characters as one number, the first in the lowest byte.
  const std::uint64_t chunk = eight_characters(p);
  constexpr std::uint64_t DIGITS = 0xFFFF00FFFF00FFFF;  // the six digit places
  constexpr std::uint64_t HIGH = 0xF0F0F0F0F0F0F0F0;
  const std::uint64_t marks =
      ((chunk & HIGH) | (((chunk + 0x0606060606060606) & HIGH) >> 4)) ^ 0x3333333333333333;
  const auto separator = [chunk](int byte) {
    const auto c = static_cast<char>(chunk >> (8 * byte));
    return c == ':' || c == '.';
  };
  if ((marks & DIGITS) != 0 || !separator(2) || !separator(5)) return false;
  // Each digit's value in its byte; then tens and units of each field summed
  // into the byte of its tens.
  std::uint64_t d = (chunk & DIGITS) - (0x3030303030303030 & DIGITS);
  d = d * 10 + (d >> 8);
  const auto h = static_cast<std::int32_t>(d & 0xFF);
  const auto m = static_cast<std::int32_t>((d >> 24) & 0xFF);
  const auto s = static_cast<std::int32_t>((d >> 48) & 0xFF);
  if (h > 23 || m > 59 || s > 59) return false;
  seconds_of_day = h * 3600 + m * 60 + s;
  return true;
}

}  // namespace teklind
