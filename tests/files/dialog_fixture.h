// Test support for the file dialogues: each test runs in a fresh temporary
// directory that is its current directory, so that names like dates.txt and
// files.fig resolve there, with every piece of shared state reset.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "files/slots.h"
#include "support/shared_state.h"
#include "support/temp_dir.h"

namespace teklind::testing {

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override { reset_shared_state(); }
  void TearDown() override { reset_shared_state(); }

  static void write_file(const std::string& name, std::string_view content) {
    std::ofstream out(name, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    ASSERT_TRUE(out.good()) << name;
  }

  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TempDir temp_;
  const std::filesystem::path& dir_ = temp_.path();
};

// What one file dialogue did: its status, the name and slot it returned and
// the console transcript.
struct Outcome {
  std::int32_t status = -1;
  std::string name;
  std::int32_t slot = -1;
  std::string out;
};

// The transcript of a prompt answered n times (the line ends after each
// reply).
inline std::string prompts(std::string_view prompt, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += std::string(prompt) + "\n";
  return text;
}

}  // namespace teklind::testing
