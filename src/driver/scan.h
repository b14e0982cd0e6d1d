// The site sample scan: the file read once, site group by site group, and
// the volume of every request calculated when its site's group ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "download/samples.h"
#include "driver/tables.h"
#include "files/linereader.h"
#include "files/openin.h"
#include "scan/kernel.h"
#include "timevol/volint.h"

namespace teklind {

// A sample a group holds but does not integrate: a line marked x, with its
// flow, or a download's row without a usable flow (flow NaN), with what its
// flow field held as `code`.
struct ExcludedSample {
  std::int32_t day = 0;
  std::int32_t seconds = 0;
  double flow = 0;
  std::uint8_t code = 0;  // in GroupMarks::codes
  // It follows the excluded sample kept before it in the file, with no
  // usable sample between: a run of rows without flow is one mark.
  bool joined = false;
};

// What a report is shown of a group beside its usable samples. Kept only
// when a report is asked for, at a bounded cost a group: at most
// EXCLUDED_KEPT excluded samples, those near a request's window, the first
// ones in file order; and one byte a usable sample for its qualifier code.
struct GroupMarks {
  static constexpr std::int32_t EXCLUDED_KEPT = 4096;
  const ExcludedSample* excluded = nullptr;
  std::int32_t excluded_count = 0;
  std::int64_t excluded_not_kept = 0;  // near a window, past EXCLUDED_KEPT
  // The qualifier code of each usable sample, in `codes`; none where the
  // group had no code at all.
  const std::uint8_t* qualifiers = nullptr;
  // The codes met in the run, the first of them empty: at most 256, the
  // last of which stands for every code past the 255th.
  const std::vector<std::string>* codes = nullptr;
};

// Told each time a group's volumes are settled: for each request on the
// group's site, with the group's samples as the scan holds them. A site
// seen again in a later group is told again; the last time counts.
class SettledGroups {
 public:
  virtual void settled(const RequestTable& table, std::size_t number, std::int64_t start_line,
                       const SampleColumns& samples, const GroupMarks& marks) = 0;
  // The stretch of time a chart of `request` shows, in seconds from day 0
  // to the first and past the last: excluded samples outside every
  // stretch of their site are not kept.
  [[nodiscard]] virtual std::pair<std::int64_t, std::int64_t> shown(
      const Request& request) const = 0;

 protected:
  ~SettledGroups() = default;
};

// Sees each group of a requested site as the scan closes it, in file
// order: its site, its first line and its usable samples. Those who hold
// the ways of reading against each other compare what they see.
class GroupWatch {
 public:
  virtual void closed(const SiteId& site, std::int64_t start_line, std::int32_t count,
                      const std::int32_t* days, const std::int32_t* seconds,
                      const double* flows) = 0;

 protected:
  ~GroupWatch() = default;
};

// Reads the site sample file open on `slot` and fills in the result of every
// request. `factor` is the number of flow time units in one day. The plain
// lines are read by `kernel`, which must run on this processor, and every
// other line the plain way; without a kernel every line is read the plain
// way, line by line: the reading the kernels are held against. All give the
// same results, messages, warnings and line numbers. `settled`, when given,
// is told of every request's group as its volume is settled; the lines
// marked x, which the kernels would drop, are then read the plain way and
// kept for it. Returns whether
// the file held a sample line at all: one that is not blank.
bool scan_site_sample_file(std::int32_t slot, const FileName& name, double factor,
                           RequestTable& table, SampleTable& samples,
                           std::optional<scan::Kernel> kernel = scan::chosen_kernel(),
                           SettledGroups* settled = nullptr, GroupWatch* watch = nullptr);

// Where the lines a kernel does not take go, and what follows each of its
// readings.
class LineTakers {
 public:
  // After a reading of the kernel from `from`, the line after line
  // `line_before`: the groups it closed are to be settled.
  virtual void kernel_read(const char* from, const scan::Reading& reading,
                           std::int64_t line_before) = 0;
  // A line that is not blank, cut to LINE_LENGTH, and its number: read the
  // plain way.
  virtual void plain_line(std::string_view text, std::int64_t line) = 0;

 protected:
  ~LineTakers() = default;
};

// Hands the lines of `reader` in turn to `kernel`, which takes what it can
// of them straight from the read buffer into `group` (its rules are the
// takers'), and to the plain reading: the way the scan reads a site sample
// file. Without a kernel every line is read the plain way.
void take_lines_by_turns(LineReader& reader, std::optional<scan::Kernel> kernel, scan::Group& group,
                         scan::KernelMemory& memory, LineTakers& takers);

// Reads the samples of a download into the same groups and requests, on
// the run's clock: a sample written in another zone is moved into `zone`,
// one written with none is taken as written. A run with no zone yet takes
// the standard time of the first sample that has one. A fault of the
// reader ends the run with a message naming the line and the file. Returns
// whether the download held a sample at all.
bool scan_downloaded_samples(download::SampleReader& reader, const FileName& name, double factor,
                             RequestTable& table, SampleTable& samples, std::optional<Zone>& zone,
                             SettledGroups* settled = nullptr);

}  // namespace teklind
