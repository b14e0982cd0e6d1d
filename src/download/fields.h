// The fields of one line of a download: split at one separator, with the
// quoting of CSV files ("a, b" is one field, "" inside quotes is one ").
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/linereader.h"

namespace teklind::download {

class FieldSplitter {
 public:
  explicit FieldSplitter(char separator) : separator_(separator) {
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
    if (std::memchr(p, '"', line.size()) == nullptr) {
      // Most lines have no quote at all: fields end at the next separator.
      for (;;) {
        const void* at = std::memchr(p, separator_, static_cast<std::size_t>(end - p));
        const char* stop = at != nullptr ? static_cast<const char*>(at) : end;
        fields.emplace_back(p, static_cast<std::size_t>(stop - p));
        if (stop == end || fields.size() == wanted) return true;
        p = stop + 1;
      }
    }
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
  char separator_;
  std::string unquoted_;
};

}  // namespace teklind::download
