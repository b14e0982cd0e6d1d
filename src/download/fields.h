// The fields of one line of a download: split at one separator, with the
// quoting of CSV files ("a, b" is one field, "" inside quotes is one ").
#pragma once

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
    // Fields are short, so a plain walk beats a search per field.
    const char* start = p;
    while (p < end) {
      // Eight bytes at a time past those that are neither a separator nor
      // a quote; the bytes' order in the word does not matter.
      if (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (!has_byte(word, separators_) && !has_byte(word, QUOTES)) {
          p += 8;
          continue;
        }
      }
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
  // Whether a byte of `word` is the byte repeated in `pattern`: a byte of
  // the difference that is zero borrows its top bit (the classic zero-byte
  // test, exact in whether it finds one).
  static bool has_byte(std::uint64_t word, std::uint64_t pattern) {
    const std::uint64_t x = word ^ pattern;
    return ((x - ONES) & ~x & (ONES << 7)) != 0;
  }

  char separator_;
  std::uint64_t separators_;
  std::string unquoted_;
};

}  // namespace teklind::download
