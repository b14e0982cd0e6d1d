// What the run says of a site sample line or group it cannot use: the
// message for a line READROSL refused, and the notes on standard error that
// say where a fault lies when the message names less of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "timevol/readrosl.h"

namespace teklind {

// Shows the message for `fault` (not SampleFault::None) on line
// `line_number` of the site sample file `file_name`: after an empty line,
// as an error, naming the line and the file.
void show_sample_fault(SampleFault fault, std::int64_t line_number, std::string_view file_name);

// A line with fewer items than a sample needs; the line is in line_buffer.
void note_insufficient_entries(std::string_view file, std::int64_t line);

// A site group whose samples around a requested date/time are not in time
// order or share a time, so that no volume can be calculated.
void note_improper_group(std::string_view file, std::string_view site, std::int64_t start_line);

}  // namespace teklind
