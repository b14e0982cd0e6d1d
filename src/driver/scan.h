// The site sample scan: the file read once, site group by site group, and
// the volume of every request calculated when its site's group ends.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/tables.h"
#include "files/openin.h"
#include "scan/kernel.h"
#include "timevol/volint.h"

namespace teklind {

// Told each time a group's volumes are settled: for each request on the
// group's site, with the group's samples as the scan holds them. A site
// seen again in a later group is told again; the last time counts.
class SettledGroups {
 public:
  virtual void settled(const RequestTable& table, std::size_t number, std::int64_t start_line,
                       const SampleColumns& samples) = 0;

 protected:
  ~SettledGroups() = default;
};

// Reads the site sample file open on `slot` and fills in the result of every
// request. `factor` is the number of flow time units in one day. The plain
// lines are read by `kernel`, which must run on this processor, and every
// other line the plain way; without a kernel every line is read the plain
// way, line by line: the reading the kernels are held against. All give the
// same results, messages, warnings and line numbers. `settled`, when given,
// is told of every request's group as its volume is settled.
void scan_site_sample_file(std::int32_t slot, const FileName& name, double factor,
                           RequestTable& table, SampleTable& samples,
                           std::optional<scan::Kernel> kernel = scan::chosen_kernel(),
                           SettledGroups* settled = nullptr);

}  // namespace teklind
