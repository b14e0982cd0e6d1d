// The readers of each form, made through make_reader().
#pragma once

#include <memory>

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

}  // namespace teklind::download
