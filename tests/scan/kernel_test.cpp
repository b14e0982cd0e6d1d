// The table of kernels: each known by one name in either case, the build's
// kernels listed slowest first, and the fastest that runs here chosen.
#include "scan/kernel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scan/kernel_reading.h"

namespace teklind {
namespace {

constexpr scan::Kernel EVERY_KERNEL[] = {scan::Kernel::Portable, scan::Kernel::SSE2,
                                         scan::Kernel::AVX2};

TEST(ScanKernels, EachIsKnownByOneNameInEitherCase) {
  std::set<std::string> names;
  for (const scan::Kernel kernel : EVERY_KERNEL) {
    const std::string name = scan::kernel_name(kernel);
    names.insert(name);
    std::string lower = name;
    std::string upper = name;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    EXPECT_EQ(scan::kernel_named(name), kernel) << name;
    EXPECT_EQ(scan::kernel_named(lower), kernel) << lower;
    EXPECT_EQ(scan::kernel_named(upper), kernel) << upper;
  }
  EXPECT_EQ(names.size(), std::size(EVERY_KERNEL));
  for (const char* unknown : {"", "avx", "AVX2 ", " sse2", "portable2", "neon", "unknown"}) {
    EXPECT_EQ(scan::kernel_named(unknown), std::nullopt) << unknown;
  }
}

TEST(ScanKernels, TheFastestThatRunsHereIsChosen) {
  const auto built = scan::built_kernels();
  ASSERT_FALSE(built.empty());
  // The portable kernel is in every build and runs on every processor.
  EXPECT_EQ(built.front(), scan::Kernel::Portable);
  EXPECT_TRUE(scan::runs_here(scan::Kernel::Portable));
  scan::Kernel fastest = scan::Kernel::Portable;
  for (std::size_t k = 0; k < built.size(); ++k) {
    if (k > 0) {
      EXPECT_LT(built[k - 1], built[k]) << "slowest first, each once";
    }
    if (scan::runs_here(built[k])) fastest = built[k];
  }
  EXPECT_EQ(scan::chosen_kernel(), fastest);
  // A kernel the build does not hold does not run.
  for (const scan::Kernel kernel : EVERY_KERNEL) {
    if (std::find(built.begin(), built.end(), kernel) == built.end()) {
      EXPECT_FALSE(scan::runs_here(kernel)) << scan::kernel_name(kernel);
    }
  }
  std::printf("scan kernels run here: %zu of %zu built; chosen: %s\n",
              testing::kernels_here().size(), built.size(),
              scan::kernel_name(scan::chosen_kernel()));
}

// Each kernel that runs here is its own entry point: it takes a steady
// line and makes its sample.
TEST(ScanKernels, EachThatRunsHereTakesASteadyLine) {
  const std::string text = "B12 01/02/2000 12:00:00 3.5\nB12 01/02/2000 12:15:00 -4\n";
  for (const scan::Kernel kernel : testing::kernels_here()) {
    const testing::FileReading reading = testing::KernelReading::read(text, kernel);
    EXPECT_TRUE(reading.handed_on.empty()) << scan::kernel_name(kernel);
    const std::vector<testing::KernelSample> expected = {
        {10988, 43200, std::bit_cast<std::uint64_t>(3.5)},
        {10988, 44100, std::bit_cast<std::uint64_t>(-4.0)}};
    EXPECT_EQ(reading.samples.at("B12"), expected) << scan::kernel_name(kernel);
  }
}

}  // namespace
}  // namespace teklind
