// The dates file: one request per line, a site and two date/times.
#pragma once

#include <cstdint>

#include "driver/tables.h"
#include "files/openin.h"

namespace teklind {

// Reads the whole dates file open on `slot` into the request table, checks
// every line, and closes the file. Every result starts as
// NOT_IN_SITE_SAMPLE_FILE. The first bad line ends the run with a message
// naming the line and the file.
void read_dates_file(std::int32_t slot, const FileName& name, RequestTable& table);

}  // namespace teklind
