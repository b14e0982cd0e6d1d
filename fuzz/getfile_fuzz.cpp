// GETFILE on any line with any first and last column, out-of-range ones
// included (before the line, past its end, negative, the 32-bit extremes),
// and a name text of any length. No read may leave the line and no write may
// leave the name; a name found must be a run of the line's characters that
// starts at the first non-separator column and ends where the rules say.
//
// Input: 4 bytes first, 4 bytes last (little-endian), 1 byte name length,
// then the line.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/getfile.h"
#include "fuzz_check.h"

namespace teklind::fuzz {
namespace {

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }
bool is_quote(char c) { return c == '"' || c == '\''; }

std::int32_t take_int32(const std::uint8_t* p) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
  return static_cast<std::int32_t>(u);
}

}  // namespace
}  // namespace teklind::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace teklind;
  using namespace teklind::fuzz;
  if (size < 9) return 0;

  const std::int32_t first = take_int32(data);
  const std::int32_t last_in = take_int32(data + 4);
  std::vector<char> name(data[8], '\x7f');  // exact allocations, so that ASan sees any overrun
  const std::string line(as_text(data + 9, size - 9));

  std::int32_t last = last_in;
  const std::int32_t status = GETFILE(line, std::span<char>(name.data(), name.size()), first, last);
  FUZZ_CHECK(status == 0 || status == 1);
  if (first > last_in) FUZZ_CHECK(status == 1);
  if (status != 0) return 0;

  const auto length = static_cast<std::int64_t>(line.size());
  const std::int64_t from = first < 1 ? 1 : first;
  std::int64_t i = from;  // the first column that is not a separator
  while (i <= length && is_separator(line[static_cast<std::size_t>(i - 1)])) ++i;
  FUZZ_CHECK(i <= length && i <= last_in);
  FUZZ_CHECK(last >= i && last <= length);

  std::string_view found;
  const char opening = line[static_cast<std::size_t>(i - 1)];
  if (is_quote(opening)) {
    // The closing quote is the next of the same kind, which may stand past
    // the last column asked for.
    FUZZ_CHECK(last > i + 1);
    FUZZ_CHECK(line[static_cast<std::size_t>(last - 1)] == opening);
    const std::string_view inside = std::string_view(line).substr(
        static_cast<std::size_t>(i), static_cast<std::size_t>(last - i - 1));
    FUZZ_CHECK(inside.find(opening) == std::string_view::npos);
    found = inside.substr(std::min(inside.find_first_not_of(' '), inside.size()));
  } else {
    FUZZ_CHECK(last <= last_in);
    found = std::string_view(line).substr(static_cast<std::size_t>(i - 1),
                                          static_cast<std::size_t>(last - i + 1));
    for (const char c : found) FUZZ_CHECK(!is_separator(c));
    FUZZ_CHECK(!is_quote(found.back()));
    // The name ends at a separator, at the last column asked for, or at the
    // end of the line.
    FUZZ_CHECK(last == last_in || last == length ||
               is_separator(line[static_cast<std::size_t>(last)]));
  }

  const std::size_t kept = std::min(found.size(), name.size());
  FUZZ_CHECK(kept == 0 || std::memcmp(name.data(), found.data(), kept) == 0);
  for (std::size_t k = kept; k < name.size(); ++k) FUZZ_CHECK(name[k] == ' ');
  return 0;
}
