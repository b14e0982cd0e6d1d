// The site sample scan on any site sample file, taken line by line and by
// every scan kernel this processor runs. All must give the same results bit
// for bit, the same end of the run, the same messages, warnings and line
// numbers, and the same console output.
//
// Input: a first line naming the site asked for (two requests on it, one
// within the first two hours of 1 January 2000 and one over the whole of
// that year), then the site sample file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scan.h"
#include "fuzz_check.h"
#include "support/scan_outcome.h"
#include "support/temp_dir.h"
#include "text/casetran.h"
#include "text/dateorder.h"

namespace teklind::fuzz {
namespace {

constexpr std::int32_t NEW_YEAR_2000 = 10957;  // day number of 1 January 2000
constexpr const char* FILE_NAME = "flows.txt";

std::filesystem::path run_directory;
SampleTable samples;

void remove_run_directory() {
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  std::filesystem::remove_all(run_directory, ignored);
}

}  // namespace
}  // namespace teklind::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace teklind;
  using namespace teklind::fuzz;
  run_directory = testing::make_temp_dir("teklind-scan-");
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
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(flows.data(), static_cast<std::streamsize>(flows.size()));
    FUZZ_CHECK(out.flush().good());
  }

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
  const auto run = [&](std::optional<scan::Kernel> kernel) {
    return testing::run_scan(name, requests.requests, 86400.0, DAY_FIRST, kernel, samples);
  };
  const testing::ScanOutcome plain = run(std::nullopt);
  FUZZ_CHECK(plain.thrown.empty());
  for (const scan::Kernel kernel : scan::built_kernels()) {
    if (scan::runs_here(kernel)) FUZZ_CHECK(run(kernel) == plain);
  }
  return 0;
}
