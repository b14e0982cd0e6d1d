#include "support/scan_outcome.h"

#include <bit>
#include <exception>

#include "files/slots.h"
#include "files/writmess.h"
#include "support/shared_state.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind::testing {

ScanOutcome run_scan(std::string_view name, const std::vector<Request>& requests, double factor,
                     std::int32_t order, std::optional<scan::Kernel> kernel, SampleTable& samples) {
  reset_shared_state();
  FakeConsole console;
  date_order = order;
  ScanOutcome outcome;
  const std::int32_t slot = FIND_FREE_SLOT();
  if (!open_input_slot(slot, name, "site sample file " + std::string(name))) {
    outcome.thrown = "the site sample file did not open";
    reset_shared_state();
    return outcome;
  }
  RequestTable table{requests};
  try {
    scan_site_sample_file(slot, FileName(name), factor, table, samples, kernel);
  } catch (const RunEnd& end) {
    outcome.ended = true;
    outcome.exit_status = end.exit_status;
    outcome.notice = end.console_notice;
    outcome.report = end.error_report;
  } catch (const std::exception& e) {
    outcome.thrown = e.what();
  }
  for (const Request& request : table.requests) {
    outcome.results.push_back(std::bit_cast<std::uint64_t>(request.result));
  }
  outcome.message = std::string(message_buffer.trimmed());
  outcome.out = console.out();
  outcome.err = console.err();
  outcome.message_count = message_count;
  reset_shared_state();
  return outcome;
}

}  // namespace teklind::testing
