// Taking one file name out of a reply or a settings line, quoted or not.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace teklind {

// Finds the first name among columns first..last (1-based) of `line`:
// either a run of characters up to the next blank, comma or tab, or the text
// between a pair of matching quotes (" or '), which may hold separators.
// On success returns 0, stores the name left-adjusted and blank-padded in
// `name` (cut to its length) and sets last to the name's last column (the
// closing quote for a quoted name). Returns 1 when there is no name.
[[nodiscard]] std::int32_t GETFILE(std::string_view line, std::span<char> name,
                                   std::int32_t first, std::int32_t& last);

template <typename Text>
[[nodiscard]] std::int32_t GETFILE(std::string_view line, Text& name, std::int32_t first,
                                   std::int32_t& last) {
  return GETFILE(line, std::span<char>(name.data(), name.size()), first, last);
}

}  // namespace teklind
