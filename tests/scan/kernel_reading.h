// A site sample file read as the scan reads it, with every site requested:
// a kernel takes the lines it can straight from the bytes, and each line
// it hands on is read the plain way (LINESPLIT, READROSL) before the kernel
// goes on after it. Or every line the plain way, the reference.
//
// What comes out is what the tests hold the kernels to: the samples of
// each site in file order, which lines the kernel handed on, and, for each
// line the kernel took, the sample it made of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "scan/kernel.h"
#include "support/shared_state.h"
#include "text/dateorder.h"
#include "text/linsplit.h"
#include "timevol/readrosl.h"

namespace teklind::testing {

struct KernelSample {
  std::int32_t day = 0;
  std::int32_t seconds = 0;
  std::uint64_t flow = 0;  // the bits of the flow value
  bool operator==(const KernelSample&) const = default;
};

struct FileReading {
  // Each site's samples in file order, by the identifier in upper case.
  std::map<std::string, std::vector<KernelSample>> samples;
  std::vector<std::int64_t> handed_on;  // the lines the kernel left to the plain reading
  std::set<std::int64_t> refused;       // the lines the plain reading refused
  // Line number -> the sample the kernel made of it; a line taken that
  // gave no sample (marked x) has none.
  std::map<std::int64_t, std::optional<KernelSample>> taken;
};

class KernelReading final : private scan::GroupRules {
 public:
  // Reads `text` (whole lines) with `kernel`, or every line the plain way
  // without one, in day-first date order.
  static FileReading read(std::string_view text, std::optional<scan::Kernel> kernel) {
    KernelReading reading(text.size());
    reading.run(text, kernel);
    return std::move(reading.result_);
  }

 private:
  explicit KernelReading(std::size_t bytes)
      : days_(bytes / 8 + 16), seconds_(bytes / 8 + 16), flows_(bytes / 8 + 16) {
    group_.days = days_.data();
    group_.seconds = seconds_.data();
    group_.flows = flows_.data();
    group_.capacity = static_cast<std::int32_t>(days_.size());
    group_.closed = closed_.data();
    group_.closed_capacity = static_cast<std::int32_t>(closed_.size());
    group_.rules = this;
  }

  void run(std::string_view text, std::optional<scan::Kernel> kernel) {
    reset_shared_state();
    date_order = DAY_FIRST;
    // The kernels read up to 128 bytes past the end of what was read.
    std::string bytes(text);
    bytes.append(128, '\0');
    const char* p = bytes.data();
    const char* const end = bytes.data() + text.size();
    std::int64_t line = 0;
    while (p < end) {
      if (kernel) {
        group_.lines_before = line;
        const scan::Reading reading = scan::read_lines(*kernel, p, end, group_, memory_);
        record_taken(p, reading.lines, line);
        settle();
        line += reading.lines;
        p = reading.at;
        if (p >= end) break;
        EXPECT_EQ(reading.stop, scan::Stop::PlainLine) << "at line " << line + 1;
        result_.handed_on.push_back(line + 1);
      }
      const char* const feed = std::find(p, end, '\n');
      std::string_view one(p, static_cast<std::size_t>(feed - p));
      if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
      p = feed == end ? end : feed + 1;
      ++line;
      read_plain(one.substr(0, std::min(one.size(), LINE_LENGTH)), line);
    }
    settle();
    close_in_hand();
    reset_shared_state();
  }

  // The samples of the lines the kernel took in one reading, one for each
  // line but those marked x: the last of the group in hand, when the
  // reading closed no group and the group started no later than its first
  // line; otherwise they are not told apart by line.
  void record_taken(const char* p, std::int64_t lines, std::int64_t line) {
    std::vector<bool> marked;
    for (std::int64_t k = 1; k <= lines; ++k) {
      const char* const feed = std::strchr(p, '\n');
      std::string_view text(p, static_cast<std::size_t>(feed - p));
      p = feed + 1;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      line_buffer = text.substr(0, std::min(text.size(), LINE_LENGTH));
      marked.push_back(LINESPLIT(5) == 0);
    }
    const auto samples = static_cast<std::int32_t>(std::count(marked.begin(), marked.end(), false));
    const bool by_line =
        group_.closed_count == 0 && group_.start_line <= line + 1 && samples <= group_.count;
    std::int32_t next = group_.first + group_.count - samples;
    for (std::int64_t k = 1; k <= lines; ++k) {
      std::optional<KernelSample> sample;
      if (by_line && !marked[static_cast<std::size_t>(k - 1)]) {
        const auto at = static_cast<std::size_t>(next++);
        sample = KernelSample{days_[at], seconds_[at], std::bit_cast<std::uint64_t>(flows_[at])};
      }
      result_.taken[line + k] = sample;
    }
  }

  void read_plain(std::string_view text, std::int64_t line) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return;  // blank: skipped
    line_buffer = text;
    std::int32_t item_count = 5;
    if (LINESPLIT(5) != 0) {
      item_count = 4;
      if (LINESPLIT(4) != 0) {
        result_.refused.insert(line);
        return;
      }
    }
    if (item_end[1] - item_start[1] > 9) {
      result_.refused.insert(line);
      return;
    }
    identify(line_item(1), line);
    const auto c = static_cast<std::size_t>(group_.first + group_.count);
    if (READROSL(item_count, days_[c], seconds_[c], flows_[c]) != SampleFault::None) {
      result_.refused.insert(line);
      return;
    }
    if (item_count == 5) return;  // marked x: checked, not kept
    ++group_.count;
  }

  void other_identifier(const char* id, std::int32_t length, std::int64_t lines) override {
    settle();
    identify(std::string_view(id, static_cast<std::size_t>(length)),
             group_.lines_before + lines + 1);
  }

  // A line of `written`: the group goes on while the site is the same, in
  // any case; another site closes it and starts the next.
  void identify(std::string_view written, std::int64_t line) {
    std::memset(group_.written, 0, sizeof group_.written);
    std::memcpy(group_.written, written.data(), written.size());
    group_.written_length = static_cast<std::int32_t>(written.size());
    std::string site(written);
    for (char& c : site) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    const auto [place, added] =
        numbers_.try_emplace(site, static_cast<std::int32_t>(names_.size()));
    if (added) names_.push_back(site);
    if (place->second == group_.site) return;
    close_in_hand();
    group_.site = place->second;
    group_.start_line = line;
    group_.first = 0;
    group_.count = 0;
  }

  void keep(std::int32_t site, std::int32_t first, std::int32_t count) {
    auto& kept = result_.samples[names_[static_cast<std::size_t>(site)]];
    for (std::int32_t k = first; k < first + count; ++k) {
      const auto at = static_cast<std::size_t>(k);
      kept.push_back({days_[at], seconds_[at], std::bit_cast<std::uint64_t>(flows_[at])});
    }
  }

  void close_in_hand() {
    if (group_.site != scan::NO_SITE) keep(group_.site, group_.first, group_.count);
  }

  // Keeps the groups the kernel closed, and moves the samples of the group
  // in hand to the start of the table.
  void settle() {
    for (std::int32_t k = 0; k < group_.closed_count; ++k) {
      const scan::ClosedGroup& closed = closed_[static_cast<std::size_t>(k)];
      keep(closed.site, closed.first, closed.count);
    }
    group_.closed_count = 0;
    if (group_.first > 0) {
      for (std::int32_t k = 0; k < group_.count; ++k) {
        const auto to = static_cast<std::size_t>(k);
        const auto from = static_cast<std::size_t>(group_.first + k);
        days_[to] = days_[from];
        seconds_[to] = seconds_[from];
        flows_[to] = flows_[from];
      }
      group_.first = 0;
    }
  }

  std::vector<std::int32_t> days_;
  std::vector<std::int32_t> seconds_;
  std::vector<double> flows_;
  std::array<scan::ClosedGroup, 1024> closed_{};
  scan::Group group_;
  scan::KernelMemory memory_;
  std::map<std::string, std::int32_t> numbers_;
  std::vector<std::string> names_;
  FileReading result_;
};

// The kernels this processor runs.
inline std::vector<scan::Kernel> kernels_here() {
  std::vector<scan::Kernel> kernels;
  for (const scan::Kernel kernel : scan::built_kernels()) {
    if (scan::runs_here(kernel)) kernels.push_back(kernel);
  }
  return kernels;
}

}  // namespace teklind::testing
