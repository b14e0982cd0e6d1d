// The volume file: one line per request, in dates-file order.
#pragma once

#include <cstdint>
#include <string>

#include "driver/tables.h"

namespace teklind {

// The result text of a request: the word for a result below one of the
// thresholds, otherwise the volume in the general number form; 30 columns.
std::string result_text(double result);

// One volume-file line without its line end: 89 columns.
std::string volume_line(const Request& request);

// Writes the lines of every request to the volume file open on `slot`.
void write_volume_file(std::int32_t slot, const RequestTable& table);

}  // namespace teklind
