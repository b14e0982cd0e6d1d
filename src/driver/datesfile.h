// The dates file: one request per line, a site and two date/times.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/tables.h"
#include "files/openin.h"
#include "timevol/zones.h"

namespace teklind {

// Reads the whole dates file open on `slot` into the request table, checks
// every line, and closes the file. Every result starts as
// NOT_IN_SITE_SAMPLE_FILE. The first bad line ends the run with a message
// naming the line and the file. A request may also be written in ISO 8601
// (2016-05-09 00:00 or 2016-05-09T00:00:00-07:00): its moments are read on
// the run's clock `zone`, an offset moved into it, and its dates and times
// kept as yyyy-mm-dd and hh:mm:ss of that clock.
void read_dates_file(std::int32_t slot, const FileName& name, RequestTable& table,
                     const std::optional<Zone>& zone = std::nullopt);

}  // namespace teklind
