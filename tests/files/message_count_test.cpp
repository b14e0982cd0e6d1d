// The notice count of the file prompts against a reply stream that never
// ends: "already open" notices are counted but never end a dialogue, so a
// script answering the same name forever keeps adding to the count.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "files/writmess.h"
#include "support/shared_state.h"

namespace teklind {
namespace {

TEST(MessageCount, StopsAtItsLargestValueInsteadOfWrappingAround) {
  testing::reset_shared_state();
  testing::FakeConsole console;
  constexpr std::int32_t LARGEST = std::numeric_limits<std::int32_t>::max();
  message_count = LARGEST - 1;
  compose_message({" File dates.txt is already open  - try again."});
  for (int i = 0; i < 3; ++i) WRITE_MESSAGE({.increment = 1});
  // Wrapped around to a negative count, the retry limit of the dialogues
  // would never be reached again.
  EXPECT_EQ(message_count, LARGEST);
}

}  // namespace
}  // namespace teklind
