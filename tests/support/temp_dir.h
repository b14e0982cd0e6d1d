// Test support: runs a test inside a fresh temporary directory, for the
// routines that read settings files from the current directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace teklind::testing {

// A new directory under the system's temporary directory, named `prefix`
// and random letters; never one that existed before.
inline std::filesystem::path make_temp_dir(std::string_view prefix) {
  static std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 12; ++i) name += static_cast<char>('a' + random() % 26);
    if (std::filesystem::create_directory(base / name)) return base / name;
  }
  throw std::runtime_error("no fresh temporary directory under " + base.string());
}

// Gives the file `target` in `dir` the second name `link` there: a symbolic
// link where the system lets a test make one, a hard link elsewhere (Windows
// without the privilege). Either way one file under two spellings.
inline void make_second_name(const std::filesystem::path& dir, const std::string& target,
                             const std::string& link) {
  std::error_code no_symlinks;
  std::filesystem::create_symlink(target, dir / link, no_symlinks);
  if (no_symlinks) std::filesystem::create_hard_link(dir / target, dir / link);
}

class TempDir {
 public:
  TempDir() : previous_(std::filesystem::current_path()), path_(make_temp_dir("teklind-unit-")) {
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  void write(const std::string& name, std::string_view content) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << content;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace teklind::testing
