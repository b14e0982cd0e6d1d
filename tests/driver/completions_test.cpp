#include "driver/completions.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/options.h"

namespace teklind {
namespace {

// Every option of the table, with its short name and its words, reaches
// every shell's script: an option added to the table needs nothing more.
TEST(Completions, EveryOptionOfTheTableInEveryShell) {
  for (const char* shell : {"bash", "zsh", "fish"}) {
    const auto script = completion_script(shell);
    ASSERT_TRUE(script.has_value()) << shell;
    for (const OptionFacts& option : option_facts()) {
      const std::string name(option.long_name);
      EXPECT_NE(script->find(name), std::string::npos) << shell << ": " << name;
      if (option.short_name != 0) {
        const std::string fish_short = std::string("-s ") + option.short_name + " -l " + name;
        const std::string other_short = std::string("-") + option.short_name;
        EXPECT_NE(script->find(std::string(shell) == "fish" ? fish_short : other_short),
                  std::string::npos)
            << shell << ": " << name;
      }
      if (option.takes_value && option.values != FILE_VALUES && !option.values.empty()) {
        EXPECT_NE(script->find(std::string(option.values)), std::string::npos)
            << shell << ": " << name;
      }
    }
  }
  EXPECT_FALSE(completion_script("tcsh").has_value());
}

}  // namespace
}  // namespace teklind
