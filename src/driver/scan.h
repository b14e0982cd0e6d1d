// The site sample scan: the file read once, site group by site group, and
// the volume of every request calculated when its site's group ends.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/tables.h"
#include "files/openin.h"
#include "scan/kernel.h"

namespace teklind {

// Reads the site sample file open on `slot` and fills in the result of every
// request. `factor` is the number of flow time units in one day. The plain
// lines are read by `kernel`, which must run on this processor, and every
// other line the plain way; without a kernel every line is read the plain
// way, line by line: the reading the kernels are held against. All give the
// same results, messages, warnings and line numbers. Returns whether the
// file held a sample line at all: one that is not blank.
bool scan_site_sample_file(std::int32_t slot, const FileName& name, double factor,
                           RequestTable& table, SampleTable& samples,
                           std::optional<scan::Kernel> kernel = scan::chosen_kernel());

}  // namespace teklind
