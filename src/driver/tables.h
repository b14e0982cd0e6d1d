// The two tables a run holds: the requests of the dates file and the samples
// of the site group in hand.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/fixedtext.h"

namespace teklind {

inline constexpr std::int32_t MAXDATE = 1000;    // requests in one dates file
inline constexpr std::int32_t MAXSAMP = 100000;  // usable samples in one site group

// Results of a request that say why it has no volume; held, like those of the
// volume integration, as their single-precision rounding.
inline constexpr double NO_USABLE_SAMPLES = static_cast<double>(-8.1e37f);
inline constexpr double NOT_IN_SITE_SAMPLE_FILE = static_cast<double>(-7.1e37f);

using SiteId = FixedText<10>;

struct Request {
  std::int32_t first_day = 0;
  std::int32_t first_seconds = 0;
  std::int32_t second_day = 0;
  std::int32_t second_seconds = 0;
  double result = NOT_IN_SITE_SAMPLE_FILE;
  SiteId site;  // upper case
  // The dates and times as written in the dates file, for the volume file.
  FixedText<10> first_date_text;
  FixedText<10> second_date_text;
  FixedText<8> first_time_text;
  FixedText<8> second_time_text;
};

struct RequestTable {
  std::vector<Request> requests;  // capacity MAXDATE, size n
};

// Three parallel columns of MAXSAMP entries; entries 0..c-1 hold the usable
// samples of the current group, in file order. Entries are written before
// they are read, so the columns are not cleared when they are reserved.
struct SampleTable {
  std::unique_ptr<std::int32_t[]> days;
  std::unique_ptr<std::int32_t[]> seconds;
  std::unique_ptr<double[]> flows;
};

}  // namespace teklind
