// The columns of a download's header row, and the choice of the site, time
// and flow columns among them: by the user's option or by the usual names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/syntax.h"

namespace teklind::download {

// A column name as compared: without blanks and quotes around it, and
// without a '#' before the first name; compared in any case.
[[nodiscard]] std::string column_key(std::string_view name);

struct ColumnChoice {
  std::optional<std::size_t> column;  // none: see `problem`
  std::string problem;                // what is wrong and the option that settles it
};

// The column of `names` (keys, as column_key gives them) that the option's
// `chosen` value names, or else the one of the usual names. `what` names
// the column in a problem ("time", "flow"), `option` the option to use.
[[nodiscard]] ColumnChoice choose_column(const std::vector<std::string>& names,
                                         std::string_view chosen,
                                         std::span<const std::string_view> usual,
                                         std::string_view what, std::string_view option);

// The flow column: the option's name or parameter code, else a column
// ending in _00060 (discharge) or, in a delimited file, named "value".
[[nodiscard]] ColumnChoice choose_flow_column(const std::vector<std::string>& names,
                                              std::string_view chosen, bool value_name);

// Nearly every flow of a download is a few digits with a point: read at
// once where the digits make an exact double and the point an exact power
// of ten, so that the quotient is the correctly rounded value (the same
// fast path fast_float takes after Clinger); false for anything else,
// blanks and signs other than a leading minus included, which is left to
// the full reading.
[[nodiscard]] inline bool read_simple_decimal(std::string_view text, double& flow) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  std::uint64_t digits = 0;
  int count = 0;
  int after_point = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
      if (after_point >= 0) ++after_point;
    } else if (c == '.' && after_point < 0) {
      after_point = 0;
    } else {
      return false;
    }
  }
  if (count == 0 || count > syntax::MOST_EXACT_DIGITS) return false;
  const int scale = after_point < 0 ? 0 : after_point;
  const double value =
      static_cast<double>(digits) / syntax::EXACT_POWERS_OF_TEN[static_cast<std::size_t>(scale)];
  flow = negative ? -value : value;
  return true;
}

// The whole reading of read_flow(), for what read_simple_decimal() leaves.
[[nodiscard]] bool read_flow_fully(std::string_view text, double& flow);

// Whether the text is a flow: a whole number after blanks are taken off,
// at or above the lowest sample value. No-data codes (Ice, Eqp, ***) and
// empty fields are not.
[[nodiscard]] inline bool read_flow(std::string_view text, double& flow) {
  return read_simple_decimal(text, flow) || read_flow_fully(text, flow);
}

}  // namespace teklind::download
