// The site sample scan on any site sample file, taken three ways: line by
// line, by the fast path, and by the fast path with only the instructions
// every processor has. All three must give the same results bit for bit, the
// same end of the run, the same messages and the same console output.
//
// Input: a first line naming the site asked for (two requests on it, one
// within the first two hours of 1 January 2000 and one over the whole of
// that year), then the site sample file.
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scan.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "fuzz_check.h"
#include "support/shared_state.h"
#include "text/casetran.h"
#include "text/dateorder.h"
#include "text/runend.h"

namespace teklind::fuzz {
namespace {

constexpr std::int32_t NEW_YEAR_2000 = 10957;  // day number of 1 January 2000
constexpr const char* FILE_NAME = "flows.txt";

std::filesystem::path run_directory;
SampleTable samples;

void remove_run_directory() {
  std::error_code ignored;
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(run_directory, ignored);
}

struct Outcome {
  std::vector<std::uint64_t> results;
  bool ended = false;
  int exit_status = 0;
  std::string notice;
  std::string report;
  std::string message;
  std::string out;
  std::string err;
  std::int32_t message_count = 0;

  bool operator==(const Outcome&) const = default;
};

Outcome run_scan(const std::string& name, const RequestTable& requests, ScanPath path) {
  testing::reset_shared_state();
  testing::FakeConsole console;
  date_order = DAY_FIRST;
  Outcome outcome;
  const std::int32_t slot = FIND_FREE_SLOT();
  FUZZ_CHECK(open_input_slot(slot, name, "site sample file " + name));
  RequestTable table = requests;
  try {
    scan_site_sample_file(slot, FileName(name), 86400.0, table, samples, path);
  } catch (const RunEnd& end) {
    outcome.ended = true;
    outcome.exit_status = end.exit_status;
    outcome.notice = end.console_notice;
    outcome.report = end.error_report;
  }
  for (const Request& request : table.requests) {
    outcome.results.push_back(std::bit_cast<std::uint64_t>(request.result));
  }
  outcome.message = std::string(message_buffer.trimmed());
  outcome.out = console.out();
  outcome.err = console.err();
  outcome.message_count = message_count;
  testing::reset_shared_state();
  return outcome;
}

}  // namespace
}  // namespace teklind::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace teklind;
  using namespace teklind::fuzz;
  std::string pattern = (std::filesystem::temp_directory_path() / "teklind-scan-XXXXXX").string();
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
  run_directory = pattern;
  std::atexit(remove_run_directory);
  samples.days = std::make_unique<std::int32_t[]>(MAXSAMP);
  samples.seconds = std::make_unique<std::int32_t[]>(MAXSAMP);
  samples.flows = std::make_unique<double[]>(MAXSAMP);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace teklind;
  using namespace teklind::fuzz;
  const std::string_view input = as_text(data, size);
  const std::size_t lf = input.find('\n');
  const std::string_view site = input.substr(0, lf).substr(0, 10);
  const std::string_view flows =
      lf == std::string_view::npos ? std::string_view{} : input.substr(lf + 1);

  const std::filesystem::path file = run_directory / FILE_NAME;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  FUZZ_CHECK(fd >= 0);
  for (std::string_view rest = flows; !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    FUZZ_CHECK(n > 0);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);

  RequestTable requests;
  for (const auto& [first, first_seconds, second, second_seconds] :
       {std::array<std::int32_t, 4>{NEW_YEAR_2000, 1800, NEW_YEAR_2000, 7200},
        std::array<std::int32_t, 4>{NEW_YEAR_2000, 0, NEW_YEAR_2000 + 365, 0}}) {
    Request request;
    request.site = site;
    CASETRANS(request.site, "hi");
    request.first_day = first;
    request.first_seconds = first_seconds;
    request.second_day = second;
    request.second_seconds = second_seconds;
    requests.requests.push_back(request);
  }

  // The name in messages is the file's full path, short enough for them.
  const std::string name = file.string();
  const Outcome plain = run_scan(name, requests, ScanPath::LineByLine);
  FUZZ_CHECK(run_scan(name, requests, ScanPath::Fast) == plain);
  FUZZ_CHECK(run_scan(name, requests, ScanPath::FastBaseline) == plain);
  return 0;
}
