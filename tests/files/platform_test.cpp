// The platform layer on whatever system the tests run: names as UTF-8, the
// identity of one file under two spellings, the facts of files and
// directories, and the replacing open.
#include "files/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace teklind::platform {
namespace {

using testing::TempDir;

std::string read_back(int fd) {
  std::string text;
  char block[64];
  for (std::ptrdiff_t n; (n = read_some(fd, block, sizeof block)) > 0;)
    text.append(block, static_cast<std::size_t>(n));
  return text;
}

TEST(Platform, AccentedNamesAreUtf8BothWays) {
  TempDir dir;
  const std::string name =
      "d\xC3\xA9"
      "bit \xC3\xA9t\xC3\xA9.txt";  // "débit été.txt"
  const int out = open_file(name, OpenMode::write_replace);
  ASSERT_GE(out, 0) << last_error_text();
  ASSERT_TRUE(write_all(out, "B12\r\n"));
  ASSERT_TRUE(close_file(out));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / std::u8string(u8"débit été.txt")));
  const int in = open_file(name, OpenMode::read);
  ASSERT_GE(in, 0) << last_error_text();
  EXPECT_EQ(read_back(in), "B12\r\n");
  EXPECT_TRUE(close_file(in));
}

TEST(Platform, OneFileUnderTwoSpellingsHasOneIdentity) {
  TempDir dir;
  dir.write("dates.txt", "x");
  dir.write("other.txt", "x");
  testing::make_second_name(dir.path(), "dates.txt", "link.txt");
  const auto dates = identity_of("dates.txt");
  ASSERT_TRUE(dates.has_value());
  EXPECT_EQ(identity_of("./dates.txt"), dates);
  EXPECT_EQ(identity_of("link.txt"), dates);
  EXPECT_EQ(identity_of((dir.path() / "dates.txt").string()), dates);
  EXPECT_NE(identity_of("other.txt"), dates);
  EXPECT_EQ(identity_of("missing.txt"), std::nullopt);

  const int fd = open_file("link.txt", OpenMode::read);
  ASSERT_GE(fd, 0);
  const auto facts = facts_of(fd);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->identity, dates);
  close_file(fd);
}

TEST(Platform, FactsOfFilesAndDirectories) {
  TempDir dir;
  dir.write("flows.txt", "12345");
  std::filesystem::create_directory(dir.path() / "folder");

  const int file = open_file("flows.txt", OpenMode::read);
  ASSERT_GE(file, 0);
  const auto file_facts = facts_of(file);
  ASSERT_TRUE(file_facts.has_value());
  EXPECT_TRUE(file_facts->regular);
  EXPECT_FALSE(file_facts->directory);
  EXPECT_EQ(file_facts->size, 5u);
  EXPECT_FALSE(is_terminal(file));
  close_file(file);

  // A directory opens for reading and is told apart by its facts.
  const int folder = open_file("folder", OpenMode::read);
  ASSERT_GE(folder, 0);
  const auto folder_facts = facts_of(folder);
  ASSERT_TRUE(folder_facts.has_value());
  EXPECT_TRUE(folder_facts->directory);
  EXPECT_FALSE(folder_facts->regular);
  char byte;
  EXPECT_EQ(read_some(folder, &byte, 1), -1);
  EXPECT_FALSE(last_error_text().empty());
  close_file(folder);
}

TEST(Platform, ReplacingEmptiesAnExistingFileAndNamesWithNulOpenNothing) {
  TempDir dir;
  dir.write("volumes.txt", "old volume lines\r\n");
  int fd = open_file("volumes.txt", OpenMode::write_replace);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(write_all(fd, "ab"));
  ASSERT_TRUE(close_file(fd));
  EXPECT_EQ(dir.read("volumes.txt"), "ab");

  // A failed run takes back what it wrote.
  fd = open_file("volumes.txt", OpenMode::write_replace);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(write_all(fd, "cut short"));
  ASSERT_TRUE(truncate_empty(fd));
  ASSERT_TRUE(close_file(fd));
  EXPECT_EQ(dir.read("volumes.txt"), "");

  EXPECT_EQ(open_file(std::string("volumes.txt\0.bak", 16), OpenMode::read), -1);
  EXPECT_EQ(open_file("", OpenMode::read), -1);
  EXPECT_EQ(identity_of(std::string("volumes.txt\0", 12)), std::nullopt);
}

}  // namespace
}  // namespace teklind::platform
