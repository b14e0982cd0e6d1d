/*
 * Runs one scan of a site sample file in this process and gathers all it leaves visible into a
 * ScanOutcome, then reports how two outcomes differ. run_scan resets the shared state and installs
 * a fake console. It opens the file in a free slot and hands scan_site_sample_file a SamplesSeen,
 * which appends each sample of every group the scan closes. Afterwards it reads the request
 * results, the message buffer, the console text and the message count, then resets the state
 * again. Flows and results are kept as bit patterns, so the defaulted equality compares doubles
 * exactly.
 */
#include "support/scan_outcome.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <exception>

#include "files/slots.h"
#include "files/writmess.h"
#include "support/shared_state.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind::testing {

namespace {

// Keeps every sample of each group the scan closes.
class SamplesSeen final : public GroupWatch {
 public:
  explicit SamplesSeen(std::vector<SampleSeen>& samples) : samples_(samples) {}
  void closed(const SiteId& site, std::int64_t start_line, std::int32_t count,
              const std::int32_t* days, const std::int32_t* seconds, const double* flows) override {
    // Each k indexes the three parallel arrays at once; a count of zero appends nothing. The site
    // is held as a std::string owned by the sample.
    for (std::int32_t k = 0; k < count; ++k) {
      samples_.push_back({std::string(site.trimmed()), start_line, days[k], seconds[k],
                          std::bit_cast<std::uint64_t>(flows[k])});
    }
  }

 private:
  std::vector<SampleSeen>& samples_;
};

std::string number_text(std::uint64_t bits) {
  char buffer[64];
  // Seventeen significant digits are enough to tell any two distinct finite doubles apart in text,
  // and 64 bytes holds the longest such text.
  std::snprintf(buffer, sizeof buffer, "%.17g", std::bit_cast<double>(bits));
  return buffer;
}

std::string sample_text(const SampleSeen& sample) {
  return "site " + sample.site + " (group from line " + std::to_string(sample.group_start) +
         "), day " + std::to_string(sample.day) + ", second " + std::to_string(sample.seconds) +
         ", flow " + number_text(sample.flow);
}

}  // namespace

void PrintTo(const ScanOutcome& outcome, std::ostream* out) {
  *out << "{" << outcome.results.size() << " results, " << outcome.samples.size()
       << " samples, ended " << outcome.ended << ", exit status " << outcome.exit_status
       << ", message \"" << outcome.message << "\", thrown \"" << outcome.thrown << "\"}";
}

std::string difference(const ScanOutcome& plain, const ScanOutcome& fast) {
  std::string text;
  // All arguments passed are strings, so only a field whose texts differ adds a line.
  const auto field = [&text](const std::string& name, const auto& a, const auto& b) {
    if (a != b) text += name + ": line by line \"" + a + "\", kernel \"" + b + "\"\n";
  };
  // Results are compared only up to the shorter list; a different count shows up in the "requests"
  // line instead.
  for (std::size_t j = 0; j < plain.results.size() && j < fast.results.size(); ++j) {
    field("result of request " + std::to_string(j + 1), number_text(plain.results[j]),
          number_text(fast.results[j]));
  }
  field("requests", std::to_string(plain.results.size()), std::to_string(fast.results.size()));
  // With four iterators, mismatch stops at the first unequal pair or at the end of the shorter
  // vector. For example, five equal samples line by line against the first four by the kernel
  // leave a at index 4 and b at the end, giving "sample 5 of 5 line by line, of 4 by the kernel:
  // ...; kernel none".
  const auto [a, b] = std::mismatch(plain.samples.begin(), plain.samples.end(),
                                    fast.samples.begin(), fast.samples.end());
  if (a != plain.samples.end() || b != fast.samples.end()) {
    const auto shown = [](const std::vector<SampleSeen>& samples, auto at) {
      return at == samples.end() ? std::string("none") : sample_text(*at);
    };
    text += "sample " + std::to_string(a - plain.samples.begin() + 1) + " of " +
            std::to_string(plain.samples.size()) + " line by line, of " +
            std::to_string(fast.samples.size()) + " by the kernel: line by line " +
            shown(plain.samples, a) + "; kernel " + shown(fast.samples, b) + "\n";
  }
  field("run ended", std::to_string(plain.ended), std::to_string(fast.ended));
  field("exit status", std::to_string(plain.exit_status), std::to_string(fast.exit_status));
  field("console notice", plain.notice, fast.notice);
  field("error report", plain.report, fast.report);
  field("thrown", plain.thrown, fast.thrown);
  field("message_buffer", plain.message, fast.message);
  field("console out", plain.out, fast.out);
  field("console err", plain.err, fast.err);
  field("message_count", std::to_string(plain.message_count), std::to_string(fast.message_count));
  return text;
}

ScanOutcome run_scan(std::string_view name, const std::vector<Request>& requests, double factor,
                     std::int32_t order, std::optional<scan::Kernel> kernel, SampleTable& samples) {
  reset_shared_state();
  // The fake console is installed after the reset, because the reset replaces the global console
  // with a default one.
  FakeConsole console;
  // This is set after the reset, which zeros date_order.
  date_order = order;
  ScanOutcome outcome;
  const std::int32_t slot = FIND_FREE_SLOT();
  // When the file does not open, only thrown is filled and the scan never runs.
  if (!open_input_slot(slot, name, "site sample file " + std::string(name))) {
    outcome.thrown = "the site sample file did not open";
    reset_shared_state();
    return outcome;
  }
  RequestTable table{requests};
  try {
    SamplesSeen seen(outcome.samples);
    scan_site_sample_file(slot, FileName(name), factor, table, samples, kernel, nullptr, &seen);
  } catch (const RunEnd& end) {
    outcome.ended = true;
    outcome.exit_status = end.exit_status;
    outcome.notice = end.console_notice;
    outcome.report = end.error_report;
  } catch (const std::exception& e) {
    outcome.thrown = e.what();
  }
  // Results are read even when the scan threw, so partial results are compared too.
  for (const Request& request : table.requests) {
    outcome.results.push_back(std::bit_cast<std::uint64_t>(request.result));
  }
  // These are read before the reset clears the buffer and the count, and before the console goes
  // out of scope.
  outcome.message = std::string(message_buffer.trimmed());
  outcome.out = console.out();
  outcome.err = console.err();
  outcome.message_count = message_count;
  reset_shared_state();
  return outcome;
}

}  // namespace teklind::testing
