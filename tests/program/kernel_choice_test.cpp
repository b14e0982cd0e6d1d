// The scan kernel forced through TEKLIND_KERNEL: every kernel this processor
// runs gives the same transcript and the same volume file, byte for byte;
// a name that is unknown, or of a kernel this processor cannot run, ends
// the program before any prompt with one line and the usage status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "scan/kernel.h"
#include "support/run_program.h"
#include "text/runend.h"

namespace teklind {
namespace {

// A site sample file in the layouts users have: steady lines of several
// sites, interleaved sites, separators changing per item, lines padded with
// blanks to 80 columns, empty lines, times and dates without leading
// zeros, exponent flows, excluded samples and CR LF ends.
std::string mixed_site_sample_file() {
  std::string text;
  char line[128];
  for (int step = 0; step < 2900; ++step) {
    const int day = 1 + step / 96;
    const int minutes = (step % 96) * 15;
    const int h = minutes / 60;
    const int m = minutes % 60;
    const double flow = 10.0 + (step * 37 % 101) / 8.0;
    switch (step / 300) {
      case 0:
      case 1:
        std::snprintf(line, sizeof line, "A1 %02d/03/2001 %02d:%02d:00 %.3f\n", day, h, m, flow);
        break;
      case 2:
        std::snprintf(line, sizeof line, "A1,%02d/03/2001\t%02d.%02d.00, %.2f\r\n", day, h, m,
                      flow);
        break;
      case 3:
        std::snprintf(line, sizeof line, "A1 %02d/03/2001 %02d:%02d:00 %.4f", day, h, m, flow);
        text += line + std::string(80 - std::string(line).size(), ' ') + "\n";
        continue;
      case 4:
        std::snprintf(line, sizeof line, "A1 %02d/03/2001 %02d:%02d:00 %.4E\n\n", day, h, m,
                      flow * 1e25);
        break;
      case 5:
        std::snprintf(line, sizeof line, "A1 %d/3/2001 %d:%02d:00 %.1f%s\n", day, h, m, flow,
                      step % 7 == 0 ? " x" : "");
        break;
      default:
        // Three sites by turns, one moment each.
        std::snprintf(line, sizeof line, "%s %02d/03/2001 %02d:%02d:00 %.2f\n",
                      step % 3 == 0 ? "b7" : (step % 3 == 1 ? "C22" : "E5"), day, h, m, flow);
        break;
    }
    text += line;
  }
  return text;
}

const std::string DATES =
    "A1 01/03/2001 00:00:00 19/03/2001 12:00:00\n"
    "A1 02/03/2001 06:10:00 04/03/2001 18:20:00\n"
    "A1 06/03/2001 01:00:00 06/03/2001 23:00:00\n"
    "A1 16/03/2001 01:00:00 17/03/2001 23:00:00\n"
    "B7 26/03/2001 01:00:00 27/03/2001 23:00:00\n"
    "C22 27/03/2001 01:00:00 28/03/2001 01:00:00\n"
    "D4 01/03/2001 00:00:00 02/03/2001 00:00:00\n";

testing::ProgramRun run_with_kernel(const std::vector<std::pair<std::string, std::string>>& env) {
  testing::ProgramSetup setup;
  setup.files = {{"settings.fig", "date = dd/mm/yyyy\n"},
                 {"flows.txt", mixed_site_sample_file()},
                 {"dates.txt", DATES}};
  setup.replies = "flows.txt\ns\ndates.txt\nvolumes.txt\n";
  setup.env = env;
  return testing::run_program(setup);
}

std::string kernels_here() {
  std::string names;
  for (const scan::Kernel kernel : scan::built_kernels()) {
    if (scan::runs_here(kernel))
      names += (names.empty() ? "" : ", ") + std::string(scan::kernel_name(kernel));
  }
  return names;
}

TEST(ScanKernelChoice, EveryKernelHereWritesTheSameVolumeFile) {
  const testing::ProgramRun chosen = run_with_kernel({});
  ASSERT_EQ(chosen.status, 0) << chosen.out << chosen.err;
  ASSERT_NE(chosen.out.find(" - file volumes.txt written ok."), std::string::npos) << chosen.out;
  const std::string& volumes = chosen.files.at("volumes.txt");
  // The interleaved sites are each in many groups, which the user is told.
  EXPECT_NE(chosen.err.find("site C22 is in 367 separate groups"), std::string::npos) << chosen.err;

  int forced = 0;
  for (const scan::Kernel kernel : scan::built_kernels()) {
    if (!scan::runs_here(kernel)) continue;
    ++forced;
    const std::string name = scan::kernel_name(kernel);
    const testing::ProgramRun run = run_with_kernel({{"TEKLIND_KERNEL", name}});
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.out, chosen.out) << name;
    EXPECT_EQ(run.err, chosen.err) << name;
    EXPECT_EQ(run.files.at("volumes.txt"), volumes) << name;
  }
  EXPECT_GE(forced, 1);
}

TEST(ScanKernelChoice, VersionSaysWhichKernelRuns) {
  testing::ProgramSetup setup;
  setup.args = {"--version"};
  const std::string chosen = scan::kernel_name(scan::chosen_kernel());
  const testing::ProgramRun fastest = testing::run_program(setup);
  // The kernel's line comes last, after the version and what the build holds.
  EXPECT_EQ(fastest.out.rfind("teklind " TEKLIND_TEST_PROJECT_VERSION "\n", 0), 0U) << fastest.out;
  EXPECT_TRUE(fastest.out.ends_with("\nkernel: " + chosen + "\n")) << fastest.out;
  // The portable kernel runs everywhere; its name is matched in any case.
  setup.env = {{"TEKLIND_KERNEL", "PorTable"}};
  const testing::ProgramRun portable = testing::run_program(setup);
  EXPECT_EQ(portable.status, 0);
  EXPECT_TRUE(portable.out.ends_with("\nkernel: portable\n")) << portable.out;
  EXPECT_EQ(portable.err, "");
}

TEST(ScanKernelChoice, AWrongNameEndsBeforeAnyPrompt) {
  std::vector<std::string> refused = {"neon", "AVX", "portable ", "sse2\x1b"};
  for (const scan::Kernel kernel :
       {scan::Kernel::Portable, scan::Kernel::SSE2, scan::Kernel::AVX2}) {
    if (!scan::runs_here(kernel)) refused.push_back(scan::kernel_name(kernel));
  }
  for (const std::string& name : refused) {
    testing::ProgramSetup setup;
    setup.files = {{"settings.fig", "date = dd/mm/yyyy\n"}};
    setup.replies = "flows.txt\n";
    setup.env = {{"TEKLIND_KERNEL", name}};
    const testing::ProgramRun run = testing::run_program(setup);
    const bool known = scan::kernel_named(name).has_value();
    std::string shown = name;
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    EXPECT_EQ(run.status, EXIT_USAGE) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err,
              "teklind: TEKLIND_KERNEL=" + shown +
                  (known ? ": that scan kernel does not run here" : ": no such scan kernel") +
                  " (kernels that run here: " + kernels_here() + ")\n")
        << name;
  }
}

}  // namespace
}  // namespace teklind
