// The site sample scan: the file read once, site group by site group, and
// the volume of every request calculated when its site's group ends.
#pragma once

#include <cstdint>

#include "driver/tables.h"
#include "files/openin.h"

namespace teklind {

// How the lines are taken. `Fast` passes the common lines of a site sample
// file straight from the read buffer and takes every other line through the
// line buffer and the splitter; it uses the wider vector instructions where
// the processor has them, and `FastBaseline` never does. `LineByLine` takes
// every line through the line buffer. All three give the same results,
// messages and line numbers: the last is the plain reading against which the
// other two are checked.
enum class ScanPath { Fast, FastBaseline, LineByLine };

// Reads the site sample file open on `slot` and fills in the result of every
// request. `factor` is the number of flow time units in one day.
void scan_site_sample_file(std::int32_t slot, const FileName& name, double factor,
                           RequestTable& table, SampleTable& samples,
                           ScanPath path = ScanPath::Fast);

}  // namespace teklind
