// The site sample scan: the file read once, site group by site group, and
// the volume of every request calculated when its site's group ends.
#pragma once

#include <cstdint>
#include <optional>

#include "download/samples.h"
#include "driver/tables.h"
#include "files/openin.h"
#include "scan/kernel.h"

namespace teklind {

// Reads the site sample file open on `slot` and fills in the result of every
// request. `factor` is the number of flow time units in one day. The plain
// lines are read by `kernel`, which must run on this processor, and every
// other line the plain way; without a kernel every line is read the plain
// way, line by line: the reading the kernels are held against. All give the
// same results, messages, warnings and line numbers.
void scan_site_sample_file(std::int32_t slot, const FileName& name, double factor,
                           RequestTable& table, SampleTable& samples,
                           std::optional<scan::Kernel> kernel = scan::chosen_kernel());

// Reads the samples of a download into the same groups and requests, on
// the run's clock: a sample written in another zone is moved into `zone`,
// one written with none is taken as written. A run with no zone yet takes
// the standard time of the first sample that has one. A fault of the
// reader ends the run with a message naming the line and the file.
void scan_downloaded_samples(download::SampleReader& reader, const FileName& name, double factor,
                             RequestTable& table, SampleTable& samples, std::optional<Zone>& zone);

}  // namespace teklind
