// One site sample scan run in this process, and everything it leaves that
// anyone can see: shared by the tests and the fuzz target that hold the
// scan's ways of reading against each other.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scan.h"
#include "driver/tables.h"

namespace teklind::testing {

// A usable sample of a group of a requested site, as the scan closed the
// group.
struct SampleSeen {
  std::string site;
  std::int64_t group_start = 0;  // the group's first line
  std::int32_t day = 0;
  std::int32_t seconds = 0;
  std::uint64_t flow = 0;  // the bits of the flow value
  bool operator==(const SampleSeen&) const = default;
};

struct ScanOutcome {
  std::vector<std::uint64_t> results;  // bit patterns of the request results
  std::vector<SampleSeen> samples;     // of every group closed, in order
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

// Shows an outcome in a few lines, its samples counted.
void PrintTo(const ScanOutcome& outcome, std::ostream* out);
// "" when the two outcomes are alike; otherwise every field that differs,
// and the first sample that does.
std::string difference(const ScanOutcome& plain, const ScanOutcome& fast);

// Scans the site sample file `name` for `requests` in the given date order
// with the kernel given (none: line by line),
// from a reset shared state and with a fake console, and resets the state
// again after. The sample table keeps what the run left: entries beyond
// the samples of a group are never read.
ScanOutcome run_scan(std::string_view name, const std::vector<Request>& requests, double factor,
                     std::int32_t order, std::optional<scan::Kernel> kernel, SampleTable& samples);

}  // namespace teklind::testing
