// What the run says of a site sample line or group it cannot use: the
// message for a line READROSL refused, and the notes on standard error that
// say where a fault lies when the message names less of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "timevol/readrosl.h"

namespace teklind {

// Shows the message for `fault` (not SampleFault::None) on line
// `line_number` of the site sample file `file_name`: after an empty line,
// as an error, naming the line and the file.
void show_sample_fault(SampleFault fault, std::int64_t line_number, std::string_view file_name);

// Where a fault lies and what was expected there, in one line for a note
// or a report: "flows.txt: line 4, item 2 '40/03/2001': not a date in the
// dd/mm/yyyy order that settings.fig sets". The item's text is shown with
// its control characters as '?' and cut at ITEM_SHOWN characters.
inline constexpr std::size_t ITEM_SHOWN = 40;
[[nodiscard]] std::string item_fault(std::string_view file, std::int64_t line, int item,
                                     std::string_view text, std::string_view expected);
// What a date item should have been, in the order of this run and naming
// where the order came from.
[[nodiscard]] std::string date_expected();
inline constexpr std::string_view TIME_EXPECTED =
    "not a time of day in the hh:mm:ss form, 00:00:00 to 23:59:59";
inline constexpr std::string_view SITE_ID_EXPECTED =
    "longer than the 10 characters of a site identifier";
// A sample line as the user writes it, in the date order of this run.
[[nodiscard]] std::string sample_line_form();

// The fault of the sample line in line_buffer (split last by the scan),
// line `line_number` of `file_name`, as item_fault says it.
[[nodiscard]] std::string sample_fault_detail(SampleFault fault, std::int64_t line_number,
                                              std::string_view file_name);

// A line with fewer items than a sample needs; the line is in line_buffer.
[[nodiscard]] std::string insufficient_entries_detail(std::string_view file, std::int64_t line);

// A site group whose samples around a requested date/time are not in time
// order or share a time, so that no volume can be calculated.
[[nodiscard]] std::string improper_group_detail(std::string_view file, std::string_view site,
                                                std::int64_t start_line);

}  // namespace teklind
