// The readers of each form, made through make_reader().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/samples.h"

namespace teklind::download {

[[nodiscard]] std::unique_ptr<SampleReader> make_rdb_reader(LineReader& lines,
                                                            const Choices& choices);
[[nodiscard]] std::unique_ptr<SampleReader> make_delimited_reader(LineReader& lines,
                                                                  const Choices& choices);

}  // namespace teklind::download

namespace teklind::download {

// The separator of a header row: the one of ',', ';' and tab it holds most
// often outside quotes; '\0' for none.
[[nodiscard]] char header_separator(std::string_view header);

// Whether a line is a header row that names a time column: `chosen`, or
// else one of the usual names.
[[nodiscard]] bool names_time_column(std::string_view line, std::string_view chosen);

// Whether a line is an RDB format row (5s 15s 20d 6s 14n 10s).
[[nodiscard]] bool is_format_row(std::string_view line);

// The column keys of a header row split into `fields`; a '#' before the
// first name is not part of it.
[[nodiscard]] std::vector<std::string> header_names(const std::vector<std::string_view>& fields);

// The site of a data row split into `fields`: the field of `column`, or the
// one site the user gave (`choices.site`) where there is no site column.
// Empty where the site is fit, else what is wrong with it.
[[nodiscard]] std::string row_site(const std::vector<std::string_view>& fields,
                                   const std::optional<std::size_t>& column, const Choices& choices,
                                   std::string_view& site);

// The moment and zone of a data row from its time field; empty where the
// time reads, else what is wrong with it, the field written as `shown`.
[[nodiscard]] std::string row_time(std::string_view field, std::string_view shown,
                                   IsoDateMemo& dates, Sample& sample);

// The flow of a data row from the field of `flow` (no usable sample where
// the row ends before it or it holds no number), and, when a report asks
// for them, the code in its place and the row's qualifier code.
void row_flow(const std::vector<std::string_view>& fields, std::size_t flow,
              const std::optional<std::size_t>& qualifier, bool report_marks, Sample& sample);

// What a row of daily values is told.
inline constexpr std::string_view DAILY_VALUES =
    "holds daily values (a date with no time), which are means over a day, not samples at an "
    "instant; download instantaneous values instead";

}  // namespace teklind::download
