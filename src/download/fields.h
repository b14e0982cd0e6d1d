// The fields of one line of a download: split at one separator, with the
// quoting of CSV files ("a, b" is one field, "" inside quotes is one ").
// Rows with no quote, as nearly every row of a download is, are also found
// in one pass over the line reader's buffer (RowScanner).
#pragma once

#include <array>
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

// Eight bytes as one word whose lowest byte is the first in memory, on a
// machine of either byte order: the masks below then mean the same bytes.
inline std::uint64_t eight_bytes_at(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = ((word & 0x00000000FFFFFFFF) << 32) | (word >> 32);
    word = ((word & 0x0000FFFF0000FFFF) << 16) | ((word >> 16) & 0x0000FFFF0000FFFF);
    word = ((word & 0x00FF00FF00FF00FF) << 8) | ((word >> 8) & 0x00FF00FF00FF00FF);
  }
  return word;
}

// The first `n` bytes (0 to 8) of a word from eight_bytes_at().
inline std::uint64_t first_bytes_of_word(std::size_t n) {
  return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// A short field held from an earlier row, to tell at once whether a row
// writes the same: a site or a zone code is written alike on row after row.
class HeldField {
 public:
  static constexpr std::size_t LONGEST = 16;

  // Whether the `n` bytes at p are the ones held; p must be readable for
  // LONGEST bytes whatever n is (a row in the line reader's buffer is).
  bool same(const char* p, std::size_t n) const {
    if (n != length_) return false;
    return (((eight_bytes_at(p) ^ words_[0]) & masks_[0]) |
            ((eight_bytes_at(p + 8) ^ words_[1]) & masks_[1])) == 0;
  }
  // Holds the `n` bytes at p, readable as for same(); false where they are
  // too many to hold, and then nothing is held.
  bool hold(const char* p, std::size_t n) {
    if (n > LONGEST) {
      forget();
      return false;
    }
    length_ = n;
    masks_[0] = first_bytes_of_word(n);
    masks_[1] = n > 8 ? first_bytes_of_word(n - 8) : 0;
    words_[0] = eight_bytes_at(p) & masks_[0];
    words_[1] = eight_bytes_at(p + 8) & masks_[1];
    return true;
  }
  void forget() { length_ = NONE; }

 private:
  static constexpr std::size_t NONE = LONGEST + 1;  // no length a field held has
  std::size_t length_ = NONE;
  std::uint64_t words_[2] = {};
  std::uint64_t masks_[2] = {};  // the bytes of each word that are held
};

// One row of a download read straight from the line reader's buffer, in one
// pass that finds where the line ends and where its first fields end: the
// route of nearly every row. A row it does not take (one with a quote, a
// line not wholly in the buffer or longer than the reader keeps) is left
// unread, for the line reader and FieldSplitter to take as they always do.
class RowScanner {
 public:
  // The most fields a row is looked at for here; rows read further go the
  // other way.
  static constexpr std::size_t MOST_FIELDS = 64;

  explicit RowScanner(char separator)
      : separator_(separator),
        separators_(0x0101010101010101 * static_cast<unsigned char>(separator)) {}

  // Finds the next line and the ends of its first `wanted` fields (at most
  // MOST_FIELDS); false, with nothing handed out, for a line to be read the
  // other way. The bytes past limit() that the line reader keeps readable
  // let a word be read from any place before it.
  bool scan(const LineReader& lines, std::size_t wanted) {
    const char* const begin = lines.cursor();
    const char* const limit = lines.limit();
    if (begin >= limit) return false;
    std::size_t found = 0;  // field ends recorded
    const char* p = begin;
    if (prefix_words_ != 0 && same_prefix(begin)) {
      // The ends of the prefix's fields are those recorded when it was held.
      found = prefix_fields_;
      p += prefix_length_;
      // The field the prefix ends in (a time) mostly ends where it did: if
      // a separator stands there, the field is taken to end there. Whoever
      // reads that field refuses it if a separator, a quote or a line feed
      // was in it after all, and the row is then read the other way.
      if (begin[held_end_] == separator_ && found < wanted) {
        starts_[++found] = held_end_ + 1;
        p = begin + held_end_ + 1;
      }
    } else {
      prefix_words_ = 0;
    }
    for (;; p += 8) {
      if (p >= limit) return false;
      if (found >= wanted) return find_line_end(begin, p, limit, found, wanted);
      const std::uint64_t word = eight_bytes_at(p);
      std::uint64_t separators = zero_bytes(word ^ separators_);
      const auto at = static_cast<std::uint32_t>(p - begin);
      // Line feeds and quotes are looked for together, among the bytes
      // that are one of them or '*' or STX; most words have none of these.
      std::uint64_t feeds = 0;
      std::uint64_t quotes = 0;
      if (any_zero_byte((word | FEED_OR_QUOTE_BITS) ^ FEED_OR_QUOTE)) {
        feeds = zero_bytes(word ^ FEEDS);
        quotes = zero_bytes(word ^ QUOTES);
      }
      if ((feeds | quotes) == 0) {
        // A word holds at most 8 separators: the ends recorded past the
        // wanted ones stay inside starts_ and are never read.
        if (found < wanted) {
          for (; separators != 0; separators &= separators - 1) {
            starts_[++found] = at + byte_index(separators) + 1;
          }
        }
        continue;
      }
      // A quote before the line feed: CSV quoting, read the other way.
      if (feeds == 0) return false;
      const std::uint64_t before_feed = (feeds & (~feeds + 1)) - 1;
      if ((quotes & before_feed) != 0) return false;
      if (found < wanted) {
        for (separators &= before_feed; separators != 0; separators &= separators - 1) {
          starts_[++found] = at + byte_index(separators) + 1;
        }
      }
      return end_line(begin, p + byte_index(feeds), limit, found, wanted);
    }
  }

  std::string_view line() const { return line_; }
  // The fields found, at most `wanted`.
  std::size_t fields() const { return fields_; }
  // Field k, below fields(); readable for HeldField::LONGEST bytes past its
  // start, as every place in the buffer is.
  std::string_view field(std::size_t k) const {
    return {line_.data() + starts_[k], starts_[k + 1] - 1 - starts_[k]};
  }
  // Hands the line found out of the line reader.
  void take(LineReader& lines) const { lines.advance_to(next_); }
  // The bytes of the line found with its line end.
  std::size_t length_with_end() const { return static_cast<std::size_t>(next_ - line_.data()); }

  // Whether a prefix is held (see hold_prefix).
  bool holds_prefix() const { return prefix_words_ != 0; }
  // Holds the first `length` bytes (1 to LONGEST_PREFIX) of the line found,
  // in which its first `fields` fields end (`fields` below wanted): a next
  // row that starts with the same bytes has the same first fields, with no
  // quote or line end among them, and is looked at from there on. The rows
  // of a download repeat their agency, site and date on row after row.
  void hold_prefix(std::size_t length, std::size_t fields) {
    prefix_length_ = length;
    prefix_fields_ = fields;
    // Where the field the prefix ends in ends, if it is readable from any
    // row's start; else the prefix's end, where no separator stands.
    const std::uint32_t end = starts_[fields + 1] - 1;
    held_end_ = end < LONGEST_PREFIX + 32 ? end : static_cast<std::uint32_t>(length - 1);
    prefix_words_ = (length + 7) / 8;
    const char* const begin = line_.data();
    for (std::size_t k = 0; k < PREFIX_WORDS; ++k) {
      prefix_masks_[k] = k < prefix_words_ ? first_bytes_of_word(length - 8 * k) : 0;
      prefix_[k] = eight_bytes_at(begin + 8 * k) & prefix_masks_[k];
    }
  }
  // Enough for an agency code, a site, and a date before the time.
  static constexpr std::size_t LONGEST_PREFIX = 32;

 private:
  static constexpr std::uint64_t ONES = 0x0101010101010101;
  static constexpr std::uint64_t FEEDS = ONES * static_cast<unsigned char>('\n');
  static constexpr std::uint64_t QUOTES = ONES * static_cast<unsigned char>('"');
  static constexpr std::uint64_t LOW_SEVEN = ONES * 0x7F;
  // '\n' (0x0A) and '"' (0x22) differ from 0x2A in bits of 0x28 alone: with
  // those bits set, both are 0x2A, as are '*' (0x2A) and STX (0x02), and no
  // other byte.
  static constexpr std::uint64_t FEED_OR_QUOTE_BITS = ONES * 0x28;
  static constexpr std::uint64_t FEED_OR_QUOTE = ONES * 0x2A;
  static_assert(('\n' | 0x28) == 0x2A && ('"' | 0x28) == 0x2A);
  // The top bit of each byte of `x` that is zero, exactly (see FieldSplitter).
  static std::uint64_t zero_bytes(std::uint64_t x) {
    return ~(((x & LOW_SEVEN) + LOW_SEVEN) | x | LOW_SEVEN);
  }
  // Whether any byte of `x` is zero: exact, though the bits it leaves in
  // the bytes after a zero one are not (zero_bytes() tells where).
  static bool any_zero_byte(std::uint64_t x) { return ((x - ONES) & ~x & ~LOW_SEVEN) != 0; }
  static std::uint32_t byte_index(std::uint64_t mask) {
    return static_cast<std::uint32_t>(std::countr_zero(mask)) / 8;
  }

  // The wanted fields are found: only the line feed is looked for from p
  // on, as the rest of the row is not read (a quote there changes nothing).
  bool find_line_end(const char* begin, const char* p, const char* limit, std::size_t found,
                     std::size_t wanted) {
    for (;; p += 8) {
      if (p >= limit) return false;
      const std::uint64_t word = eight_bytes_at(p) ^ FEEDS;
      if (any_zero_byte(word))
        return end_line(begin, p + byte_index(zero_bytes(word)), limit, found, wanted);
    }
  }

  // The row from `begin` ends at the line feed at `feed`.
  bool end_line(const char* begin, const char* feed, const char* limit, std::size_t found,
                std::size_t wanted) {
    // Past limit() the bytes mean nothing: that line feed is none.
    if (feed >= limit) return false;
    std::size_t length = static_cast<std::size_t>(feed - begin);
    if (length > 0 && feed[-1] == '\r') --length;
    if (length > LineReader::MAX_KEEP) return false;
    line_ = std::string_view(begin, length);
    next_ = feed + 1;
    // Fewer ends than wanted: the last field ends the line.
    if (found < wanted) {
      starts_[found + 1] = static_cast<std::uint32_t>(length) + 1;
      fields_ = found + 1;
    } else {
      fields_ = wanted;
    }
    return true;
  }

  // Whether the row at `begin` starts with the prefix held; readable for
  // LONGEST_PREFIX bytes, as any place before limit() is.
  bool same_prefix(const char* begin) const {
    // Every word, held or not (an unheld one has no bytes in its mask): no
    // branch on the prefix's length.
    std::uint64_t differ = 0;
    for (std::size_t k = 0; k < PREFIX_WORDS; ++k) {
      differ |= (eight_bytes_at(begin + 8 * k) & prefix_masks_[k]) ^ prefix_[k];
    }
    return differ == 0;
  }

  char separator_;
  std::uint64_t separators_;
  std::size_t prefix_words_ = 0;  // 0: no prefix held
  std::uint32_t held_end_ = 0;    // where the field the prefix ends in ended
  std::size_t prefix_length_ = 0;
  std::size_t prefix_fields_ = 0;
  static constexpr std::size_t PREFIX_WORDS = LONGEST_PREFIX / 8;
  std::array<std::uint64_t, PREFIX_WORDS> prefix_{};
  std::array<std::uint64_t, PREFIX_WORDS> prefix_masks_{};
  std::string_view line_;
  const char* next_ = nullptr;
  std::size_t fields_ = 0;
  // Where each field starts, from the line's start, and where the one
  // after the last found would: one past the end of each.
  std::array<std::uint32_t, MOST_FIELDS + 9> starts_{};
};

}  // namespace teklind::download
