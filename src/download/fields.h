// The fields of one line of a download: split at one separator, with the
// quoting of CSV files ("a, b" is one field, "" inside quotes is one ").
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/linereader.h"

namespace teklind::download {

class FieldSplitter {
 public:
  explicit FieldSplitter(char separator)
      : separator_(separator), separators_(every_byte(static_cast<unsigned char>(separator))) {
    // Unquoted fields are kept in the line itself; quoted ones here.
    unquoted_.reserve(LineReader::MAX_KEEP);
  }

  // Splits `line` into fields; at most `wanted` are kept, the rest of the
  // line is not looked at. Returns false where a quote is not closed.
  bool split(std::string_view line, std::size_t wanted, std::vector<std::string_view>& fields) {
    fields.clear();
    unquoted_.clear();
    // Unquoting never makes a line longer: with room for the whole line the
    // views into this text stay valid.
    if (unquoted_.capacity() < line.size()) unquoted_.reserve(line.size());
    const char* p = line.data();
    const char* const end = p + line.size();
    // Most lines have no quote at all: fields end at the next separator.
    // Eight bytes at a time: the separators of a word with no quote are
    // found from its mask of separator bytes, one step per field.
    const char* start = p;
    while (p < end) {
      if (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (zero_bytes(word ^ QUOTES) == 0) {
          std::uint64_t found = zero_bytes(word ^ separators_);
          while (found != 0) {
            const char* const at = p + first_byte(found);
            fields.emplace_back(start, static_cast<std::size_t>(at - start));
            if (fields.size() == wanted) return true;
            start = at + 1;
            found = without_first_byte(found);
          }
          p += 8;
          continue;
        }
      }
      // Past a quote, or in the last bytes of the line: a byte at a time.
      const char c = *p;
      if (c == separator_) {
        fields.emplace_back(start, static_cast<std::size_t>(p - start));
        if (fields.size() == wanted) return true;
        start = p + 1;
      } else if (c == '"') {
        break;
      }
      ++p;
    }
    if (p == end) {
      fields.emplace_back(start, static_cast<std::size_t>(end - start));
      return true;
    }
    // A quote: the fields from the one it is in on are read with quotes.
    p = start;
    for (;;) {
      const char* start = p;
      while (p < end && *p == ' ') ++p;
      if (p < end && *p == '"') {
        const std::size_t from = unquoted_.size();
        ++p;
        for (;;) {
          if (p == end) return false;
          if (*p == '"') {
            if (p + 1 < end && p[1] == '"') {
              unquoted_ += '"';
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          unquoted_ += *p++;
        }
        while (p < end && *p == ' ') ++p;
        if (p < end && *p != separator_) return false;
        fields.emplace_back(unquoted_.data() + from, unquoted_.size() - from);
      } else {
        p = start;
        while (p < end && *p != separator_) ++p;
        fields.emplace_back(start, static_cast<std::size_t>(p - start));
      }
      if (p == end || fields.size() == wanted) return true;
      ++p;
    }
  }

 private:
  static constexpr std::uint64_t ONES = 0x0101010101010101;
  static constexpr std::uint64_t every_byte(unsigned char c) { return ONES * c; }
  static constexpr std::uint64_t QUOTES = ONES * static_cast<unsigned char>('"');
  static constexpr std::uint64_t LOW_SEVEN = ONES * 0x7F;
  // The top bit of each byte of `x` that is zero, and no other bit: exact,
  // since no byte's sum carries into the next.
  static std::uint64_t zero_bytes(std::uint64_t x) {
    return ~(((x & LOW_SEVEN) + LOW_SEVEN) | x | LOW_SEVEN);
  }
  // Where in memory the first byte marked in `mask` (not zero) stands: the
  // word was loaded in the machine's byte order, either way.
  static std::size_t first_byte(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
      return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    } else {
      return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
    }
  }
  static std::uint64_t without_first_byte(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
      return mask & (mask - 1);
    } else {
      return mask & ~(std::uint64_t{1} << (63 - std::countl_zero(mask)));
    }
  }

  char separator_;
  std::uint64_t separators_;
  std::string unquoted_;
};

}  // namespace teklind::download
