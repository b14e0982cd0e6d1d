// Test support for the file dialogues: each test runs in a fresh temporary
// directory that is its current directory, so that names like dates.txt and
// files.fig resolve there, with every piece of shared state reset.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "files/slots.h"
#include "support/shared_state.h"

namespace teklind::testing {

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_shared_state();
    home_ = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "teklind-dialog-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }

  void TearDown() override {
    reset_shared_state();
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }

  static void write_file(const std::string& name, std::string_view content) {
    std::ofstream out(name, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    ASSERT_TRUE(out.good()) << name;
  }

  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir_;

 private:
  std::filesystem::path home_;
};

}  // namespace teklind::testing
