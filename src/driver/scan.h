// The site sample scan: the file read once, site group by site group, and
// the volume of every request calculated when its site's group ends.
#pragma once

#include <cstdint>

#include "driver/tables.h"
#include "files/openin.h"

namespace teklind {

// Reads the site sample file open on `slot` and fills in the result of every
// request. `factor` is the number of flow time units in one day.
void scan_site_sample_file(std::int32_t slot, const FileName& name, double factor,
                           RequestTable& table, SampleTable& samples);

}  // namespace teklind
