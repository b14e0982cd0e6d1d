// The message for a site sample line that READROSL refused.
#pragma once

#include <cstdint>
#include <string_view>

#include "timevol/readrosl.h"

namespace teklind {

// Shows the message for `fault` (not SampleFault::None) on line
// `line_number` of the site sample file `file_name`: after an empty line,
// as an error, naming the line and the file.
void show_sample_fault(SampleFault fault, std::int64_t line_number, std::string_view file_name);

}  // namespace teklind
