// Reading one line of the site sample file into a sample.
#pragma once

#include <cstdint>

namespace teklind {

// What is wrong with a sample line: the first fault, in the order of its
// items. The scan words it in a message that names the line and the file.
enum class SampleFault : std::int32_t {
  None = 0,
  Date,         // item 2 is not a date
  Time,         // item 3 is not a time of day
  Value,        // item 4 is not a number
  BelowLowest,  // item 4 is below the lowest sample value
  FifthItem,    // a fifth item other than the mark x
};

// Reads items 2 to 4 (and 5 when item_count is 5) of the line split last in
// line_buffer: the date, the time, the flow value and the exclusion mark x.
// Returns SampleFault::None when the line is good (an excluded line
// included); otherwise the outputs are not to be used.
[[nodiscard]] SampleFault READROSL(std::int32_t item_count, std::int32_t& day,
                                   std::int32_t& seconds, double& value);

}  // namespace teklind
