// A site sample file read as the scan reads it, with every site requested:
// the scan's own hand-off loop (take_lines_by_turns) gives a kernel the
// lines it can take straight from the bytes, with the sites of the
// identifiers met known to it as the scan keeps them, and each line it
// hands on is read the plain way (LINESPLIT, READROSL). Or every line the
// plain way, the reference.
//
// What comes out is what the tests hold the kernels to: the samples of
// each site in file order, which lines the kernel handed on, and, for each
// line the kernel took, the sample it made of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scan.h"
#include "files/linereader.h"
#include "scan/groups.h"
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

class KernelReading final : private scan::GroupRules, private LineTakers {
 public:
  // Reads `text` with `kernel`, or every line the plain way without one,
  // in day-first date order.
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
    group_.known = &known_;
  }

  void run(std::string_view text, std::optional<scan::Kernel> kernel) {
    reset_shared_state();
    date_order = DAY_FIRST;
    lines_ =
        std::count(text.begin(), text.end(), '\n') + (text.empty() || text.back() == '\n' ? 0 : 1);
    const auto reader = LineReader::from_text(text, "site sample file");
    take_lines_by_turns(*reader, kernel, group_, *memory_, *this);
    close_in_hand();
    reset_shared_state();
  }

  void kernel_read(const char* from, const scan::Reading& reading,
                   std::int64_t line_before) override {
    // With group rules, a kernel never stops for another identifier.
    EXPECT_EQ(reading.stop, scan::Stop::HandedOn) << "at line " << line_before + reading.lines;
    record_taken(from, reading.lines, line_before);
    settle();
    if (line_before + reading.lines < lines_) {
      result_.handed_on.push_back(line_before + reading.lines + 1);
    }
  }
  void plain_line(std::string_view text, std::int64_t line) override { read_plain(text, line); }

  // The samples of the lines the kernel took in one reading, one for each
  // line but those marked x: the last of the group in hand, when the
  // reading closed no group and the group started no later than its first
  // line; otherwise they are not told apart by line.
  void record_taken(const char* p, std::int64_t lines, std::int64_t line) {
    std::vector<bool> marked;
    for (std::int64_t k = 1; k <= lines; ++k) {
      // The kernel took the line: it ends with a line feed in the bytes.
      const char* feed = p;
      while (*feed != '\n') ++feed;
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
    // The site of the identifier as written is kept among the known sites,
    // as the scan keeps it, for the kernel to take its lines itself.
    const scan::WrittenText as_written(group_.written, group_.written_length);
    std::int32_t number = scan::NO_SITE;
    if (!scan::find_site(known_, as_written, number)) {
      std::string site(written);
      for (char& c : site) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      const auto [place, added] =
          numbers_.try_emplace(site, static_cast<std::int32_t>(names_.size()));
      if (added) names_.push_back(site);
      number = place->second;
      scan::learn_site(known_, as_written, number);
    }
    if (number == group_.site) return;
    close_in_hand();
    group_.site = number;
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
  scan::KnownSites known_{};
  std::unique_ptr<scan::KernelMemory> memory_ = std::make_unique<scan::KernelMemory>();
  std::int64_t lines_ = 0;  // of the text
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

// The date `index` days after 1 January 1901, written dd/mm/yyyy: each
// block of lines has a day of its own, so that its samples come after
// those of the block before.
inline std::string date_of(int index) {
  using namespace std::chrono;
  const year_month_day date{sys_days{year{1901} / 1 / 1} + days{index}};
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return text;
}

// A file of blocks: two lines of the steady form, then the line to test,
// so that the kernels meet it with a layout, a shape and a flow form
// already in hand, as in a real file.
class Blocks {
 public:
  void add(const std::string& first_flow, const std::string& time, const std::string& flow) {
    const std::string date = date_of(blocks_++);
    const std::string steady = "S " + date + " 00:00:00 " + first_flow + "\n";
    text_ += steady + steady + "S " + date + " " + time + " " + flow + "\n";
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int blocks_ = 0;
};

inline std::string line_of(const std::string& text, std::int64_t number) {
  std::size_t at = 0;
  for (std::int64_t k = 1; k < number; ++k) at = text.find('\n', at) + 1;
  return text.substr(at, text.find('\n', at) - at);
}

// The samples of `site`; none when it has none.
inline const std::vector<KernelSample>& samples_of(const FileReading& reading,
                                                   const std::string& site) {
  static const std::vector<KernelSample> none;
  const auto found = reading.samples.find(site);
  return found == reading.samples.end() ? none : found->second;
}

// Every line a kernel took gave the plain reading's sample; the kernels'
// samples of each site are the plain reading's, in the same order.
inline void expect_as_plain(const std::string& text) {
  const FileReading plain = KernelReading::read(text, std::nullopt);
  for (const scan::Kernel kernel : testing::kernels_here()) {
    const FileReading fast = KernelReading::read(text, kernel);
    int shown = 0;
    for (const auto& [line, sample] : fast.taken) {
      const bool refused = plain.refused.count(line) != 0;
      if (refused && shown++ < 20) {
        ADD_FAILURE() << scan::kernel_name(kernel) << " took a line the plain reading refuses: \""
                      << line_of(text, line) << "\"";
      }
      if (!refused && !sample && shown++ < 20) {
        ADD_FAILURE() << scan::kernel_name(kernel) << " took a line but made no sample of it: \""
                      << line_of(text, line) << "\"";
      }
    }
    const auto& kernel_samples = samples_of(fast, "S");
    const auto& plain_samples_of_s = samples_of(plain, "S");
    ASSERT_EQ(kernel_samples.size(), plain_samples_of_s.size()) << scan::kernel_name(kernel);
    // Samples and lines, in order: the lines the plain reading accepts.
    std::size_t k = 0;
    const auto lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
    for (std::int64_t line = 1; line <= lines && k < kernel_samples.size(); ++line) {
      if (plain.refused.count(line) != 0) continue;
      if (kernel_samples[k] != plain_samples_of_s[k] && shown++ < 20) {
        ADD_FAILURE() << scan::kernel_name(kernel) << " read \"" << line_of(text, line)
                      << "\" as day " << kernel_samples[k].day << ", second "
                      << kernel_samples[k].seconds << ", flow "
                      << std::bit_cast<double>(kernel_samples[k].flow) << "; the plain reading as "
                      << plain_samples_of_s[k].day << ", " << plain_samples_of_s[k].seconds << ", "
                      << std::bit_cast<double>(plain_samples_of_s[k].flow);
      }
      ++k;
    }
  }
}

}  // namespace teklind::testing
