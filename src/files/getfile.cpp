#include "files/getfile.h"

#include <algorithm>
#include <cstring>

#include "text/fixedtext.h"

namespace teklind {

namespace {

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }
bool is_quote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::int32_t GETFILE(std::string_view line, std::span<char> name, std::int32_t first,
                     std::int32_t& last) {
  // Columns are counted from 1. Columns before the first and after the end of
  // the line hold nothing; a reply is blank-padded, so columns past its end
  // read as blanks, that is as separators.
  const auto size = static_cast<std::int64_t>(line.size());
  const std::int64_t from = std::max<std::int64_t>(first, 1);
  const std::int64_t to = std::min<std::int64_t>(last, size);
  if (first > last) return 1;

  std::int64_t i = from;
  while (i <= to && is_separator(line[static_cast<std::size_t>(i - 1)])) ++i;
  if (i > to) return 1;

  std::string_view found;
  const char opening = line[static_cast<std::size_t>(i - 1)];
  if (is_quote(opening)) {
    // A quoted name may run past `last`: its closing quote is looked for up
    // to the end of the written text of the whole line.
    const auto written = static_cast<std::int64_t>(trimmed_length(line));
    std::int64_t j = i + 1;
    while (j <= written && line[static_cast<std::size_t>(j - 1)] != opening) ++j;
    if (j > written) return 1;  // no partner for the opening quote
    last = static_cast<std::int32_t>(j);
    if (j == i + 1) return 1;  // "" or '' holds no name
    found =
        trim_leading(line.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(j - i - 1)));
  } else {
    std::int64_t e = i;
    while (e < to && !is_separator(line[static_cast<std::size_t>(e)])) ++e;
    // A name ending in a quote is the remains of a quoted name whose opening
    // quote was lost: no name.
    if (is_quote(line[static_cast<std::size_t>(e - 1)])) return 1;
    last = static_cast<std::int32_t>(e);
    found = line.substr(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(e - i + 1));
  }

  const std::size_t kept = std::min(found.size(), name.size());
  if (kept > 0) std::memmove(name.data(), found.data(), kept);
  std::fill(name.begin() + static_cast<std::ptrdiff_t>(kept), name.end(), ' ');
  return 0;
}

}  // namespace teklind
