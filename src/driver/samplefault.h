// Where in the site sample file a fault that ends the run lies: told on
// standard error beside the message, which names less of it.
#pragma once

#include <cstdint>
#include <string_view>

namespace teklind {

// A line with fewer items than a sample needs; the line is in line_buffer.
void note_insufficient_entries(std::string_view file, std::int64_t line);

// A site group whose samples around a requested date/time are not in time
// order or share a time, so that no volume can be calculated.
void note_improper_group(std::string_view file, std::string_view site, std::int64_t start_line);

}  // namespace teklind
