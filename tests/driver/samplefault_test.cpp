/*
 * Checks that show_sample_fault prints each fault's console message, naming the line number and
 * the file, and that calling it with SampleFault::None ends the run with a RunEnd. Each case
 * resets shared state and sets up a FakeConsole before the call. State is reset again afterwards
 * so later tests start clean.
 */
#include "driver/samplefault.h"

#include <gtest/gtest.h>

#include <string>

#include "support/shared_state.h"
#include "text/runend.h"

namespace teklind {
namespace {

// Each fault's message, as it reaches the console: after an empty line,
// wrapped at 78 columns (joined again here).
TEST(SampleFaultMessage, NamesTheLineAndTheFile) {
  const std::string where = " at line 7 of site sample file flows.txt";
  struct Case {
    SampleFault fault;
    std::string message;
  };
  const Case cases[] = {
      {SampleFault::Date, "illegal date" + where},
      {SampleFault::Time, "illegal time" + where},
      {SampleFault::Value, "cannot read sample value" + where},
      {SampleFault::BelowLowest, "illegal sample value" + where + "; lower limit is -1.0E37."},
      {SampleFault::FifthItem,
       "illegal optional fifth item on line 7 of site sample file "
       "flows.txt; item must be \"x\" if present."},
  };
  for (const Case& c : cases) {
    testing::reset_shared_state();
    testing::FakeConsole console;
    // The name is passed with trailing blanks and the expected text has none, so the shown name
    // loses them.
    show_sample_fault(c.fault, 7, "flows.txt   ");
    std::string printed = console.out();
    // Each wrap leaves a line feed and three blanks, four bytes in all. Erasing them joins the
    // message back into one line.
    for (std::size_t at; (at = printed.find("\n   ")) != std::string::npos;) printed.erase(at, 4);
    EXPECT_EQ(printed, "\n Error: " + c.message + "\n") << c.message;
    EXPECT_EQ(console.err(), "");
  }
  testing::reset_shared_state();
}

TEST(SampleFaultMessage, NoFaultIsACallError) {
  testing::reset_shared_state();
  testing::FakeConsole console;
  // The call must throw a RunEnd whose notice names show_sample_fault, and it must print nothing
  // to the console's out.
  try {
    show_sample_fault(SampleFault::None, 7, "flows.txt");
    ADD_FAILURE() << "no call error";
  } catch (const RunEnd& end) {
    EXPECT_NE(end.console_notice.find("show_sample_fault"), std::string::npos);
  }
  EXPECT_EQ(console.out(), "");
  testing::reset_shared_state();
}

}  // namespace
}  // namespace teklind
