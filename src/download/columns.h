// The columns of a download's header row, and the choice of the site, time
// and flow columns among them: by the user's option or by the usual names.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Whether the text is a flow: a whole number after blanks are taken off,
// at or above the lowest sample value. No-data codes (Ice, Eqp, ***) and
// empty fields are not.
[[nodiscard]] bool read_flow(std::string_view text, double& flow);

}  // namespace teklind::download
