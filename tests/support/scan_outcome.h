// One site sample scan run in this process, and everything it leaves that
// anyone can see: shared by the tests and the fuzz target that hold the
// scan's ways of reading against each other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scan.h"
#include "driver/tables.h"

namespace teklind::testing {

struct ScanOutcome {
  std::vector<std::uint64_t> results;  // bit patterns of the request results
  bool ended = false;                  // RunEnd thrown
  int exit_status = 0;
  std::string notice;
  std::string report;
  std::string thrown;  // anything else thrown, or the file not opening
  std::string message;
  std::string out;
  std::string err;
  std::int32_t message_count = 0;

  bool operator==(const ScanOutcome&) const = default;
};

// Scans the site sample file `name` for `requests` in the given date order
// with the kernel given (none: line by line),
// from a reset shared state and with a fake console, and resets the state
// again after. The sample table keeps what the run left: entries beyond
// the samples of a group are never read.
ScanOutcome run_scan(std::string_view name, const std::vector<Request>& requests, double factor,
                     std::int32_t order, std::optional<scan::Kernel> kernel, SampleTable& samples);

}  // namespace teklind::testing
