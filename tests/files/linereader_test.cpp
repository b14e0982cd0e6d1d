/*
 * Checks the line reader against expected lines, both from text held in memory and from a real
 * file descriptor, so the buffer refill paths run too. The cases cover terminators, a last line
 * without a terminator, lines cut to a kept length, a byte order mark, a read failure on a
 * directory, a file shrunk while it is read, padding into fixed text, and the observer that hears
 * of refills. Helpers gather every line a reader gives and create a temporary file for the
 * reader's descriptor. Each test builds its own readers, so nothing carries over from one test to
 * the next.
 */
#include "files/linereader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/platform.h"
#include "support/temp_dir.h"
#include "text/runend.h"

namespace teklind {
namespace {

// Calls next until it returns false, passing keep through as the length each line is cut to. Each
// line is copied into its own string instead of keeping the view the reader hands back.
std::vector<std::string> all_lines(LineReader& reader, std::size_t keep) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.next(line, keep)) lines.emplace_back(line);
  return lines;
}

// A reader over a real descriptor, so that refills of the buffer are used.
class FileInput {
 public:
  // The directory member is built first, so path() is valid here. Binary mode writes CR, LF and
  // NUL bytes exactly as given, which the terminator cases depend on.
  explicit FileInput(const std::string& content) : dir_(testing::make_temp_dir("teklind-input-")) {
    std::ofstream(path(), std::ios::binary) << content;
    fd_ = platform::open_file(path().string(), platform::OpenMode::read);
  }
  ~FileInput() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // Copying is deleted so that two objects never remove the same directory.
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;
  int fd() const { return fd_; }
  std::filesystem::path path() const { return dir_ / "input.txt"; }

 private:
  std::filesystem::path dir_;
  // Stays -1 until the constructor has opened the file.
  int fd_ = -1;
};

struct LinesCase {
  // The lines expected from text when each line is cut to 300 characters.
  std::string text;
  std::vector<std::string> lines;
};

// The same lines from a text held in memory and from a file.
void expect_lines_both_ways(const LinesCase& c) {
  auto memory = LineReader::from_text(c.text, "text");
  EXPECT_EQ(all_lines(*memory, 300), c.lines) << c.text;
  FileInput file(c.text);
  LineReader reader(file.fd(), true, "file");
  EXPECT_EQ(all_lines(reader, 300), c.lines) << c.text;
}

// A CR is dropped only just before LF or at the very end. Empty text gives no lines, while "\n\n"
// gives two empty ones. The NUL case builds its string with an explicit length, so the NUL is
// really inside the line.
TEST(LineReader, TerminatorsAndLastLine) {
  const LinesCase cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nlast", {"a", "last"}},
      {"a\nlast\r", {"a", "last"}},
      {"\n\n", {"", ""}},
      {"x\ry\n", {"x\ry"}},  // a lone carriage return is a character
      {std::string("n\0l\n", 4), {std::string("n\0l", 3)}},
      {"tab\there\n", {"tab\there"}},
  };
  for (const LinesCase& c : cases) expect_lines_both_ways(c);
}

TEST(LineReader, LongLinesAreCutAndTheRestSkipped) {
  // The 305-character line is cut to 300. huge is three buffers plus 17 bytes, so its tail must be
  // skipped across refills up to the CR LF. The final huge line has no terminator and still gives
  // its first 300 characters.
  const std::string long_line(305, 'q');
  const std::string huge(3 * LineReader::BUFFER_SIZE + 17, 'h');
  const std::string text = long_line + "\nnext\n" + huge + "\r\nafter huge\n" + huge;
  const std::vector<std::string> expected = {std::string(300, 'q'), "next", std::string(300, 'h'),
                                             "after huge", std::string(300, 'h')};
  auto memory = LineReader::from_text(text, "text");
  EXPECT_EQ(all_lines(*memory, 300), expected);
  FileInput file(text);
  LineReader reader(file.fd(), true, "file");
  EXPECT_EQ(all_lines(reader, 300), expected);
}

TEST(LineReader, ManyLinesAcrossRefills) {
  std::string text;
  // Even i end in LF and odd i in CR LF, mixing both terminators across roughly a megabyte of
  // short lines.
  for (int i = 0; i < 100000; ++i) text += "SITE" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  FileInput file(text);
  LineReader reader(file.fd(), true, "file");
  const auto lines = all_lines(reader, 300);
  ASSERT_EQ(lines.size(), 100000u);
  EXPECT_EQ(lines[0], "SITE0");
  EXPECT_EQ(lines[77777], "SITE77777");
  EXPECT_EQ(lines[99999], "SITE99999");
}

TEST(LineReader, ReadFailureEndsTheRunWithStatus2) {
  // A directory opens for reading everywhere, but every read of it fails.
  const std::string root = std::filesystem::current_path().root_path().string();
  // The root of the current path exists on every platform, so the open itself succeeds.
  const int fd = platform::open_file(root, platform::OpenMode::read);
  ASSERT_GE(fd, 0);
  // This description is the text the error report is expected to contain below.
  LineReader reader(fd, true, "dates file /");
  std::string_view line;
  try {
    (void)reader.next(line, 300);
    FAIL() << "a directory was read";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exit_status, EXIT_INPUT_FAILED);
    EXPECT_NE(end.error_report.find("cannot read dates file /"), std::string::npos);
  }
}

TEST(LineReader, ByteOrderMarkOnlyAtTheVeryStart) {
  // Only one three-byte mark, and only at offset 0, is dropped. A second mark, a partial mark, or
  // a mark after the first line stays as data.
  const LinesCase cases[] = {
      {"\xEF\xBB\xBF"
       "a\nb\n",
       {"a", "b"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\r\n", {""}},
      {"\xEF\xBB\xBF\xEF\xBB\xBFx\n", {"\xEF\xBB\xBFx"}},  // one mark, then data
      {"\xEF\xBB", {"\xEF\xBB"}},                          // not a whole mark
      {"a\n\xEF\xBB\xBF"
       "b\n",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},  // not at the start
  };
  for (const LinesCase& c : cases) expect_lines_both_ways(c);
}

TEST(LineReader, FileCutShortWhileBeingReadIsAReadFailure) {
  // A site sample file emptied part way through the scan must not pass for
  // a shorter file whose last line is cut.
  std::string text;
  while (text.size() < 3 * LineReader::BUFFER_SIZE) text += "B12 01/03/2001 00:00:00 10\n";
  // Three buffers of 27-byte lines, so data still remains after the first refill.
  FileInput file(text);
  LineReader reader(file.fd(), true, "site sample file flows.txt");
  std::string_view line;
  ASSERT_TRUE(reader.next(line, 300));
  // The next refill then finds no bytes, though the file held more when reading began. The
  // expected report counts BUFFER_SIZE bytes read out of text.size().
  std::filesystem::resize_file(file.path(), 0);  // by another program, say
  try {
    while (reader.next(line, 300)) {
    }
    FAIL() << "a file cut short was read to its end";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exit_status, EXIT_INPUT_FAILED);
    EXPECT_EQ(end.error_report,
              "teklind: cannot read site sample file flows.txt: the file ended after " +
                  std::to_string(LineReader::BUFFER_SIZE) + " of its " +
                  std::to_string(text.size()) + " bytes: it was cut short while being read");
  }
}

TEST(LineReader, IntoFixedTextPads) {
  auto reader = LineReader::from_text("ab\n", "text");
  // The text starts as "zzzzz", so the check shows that next_into overwrites all five characters,
  // padding "ab" with three blanks.
  FixedText<5> text("zzzzz");
  ASSERT_TRUE(reader->next_into(text));
  EXPECT_EQ(text.view(), "ab   ");
  EXPECT_FALSE(reader->next_into(text));
}

// The observer hears of each refill with the running byte count, and no
// more often than the buffer is refilled, however many lines it holds.
TEST(LineReader, ObserverIsToldAtEachRefillNotEachLine) {
  // Records each running total in the order it is reported.
  struct Counts final : ReadObserver {
    std::vector<std::uint64_t> totals;
    void bytes_read(std::uint64_t total) override { totals.push_back(total); }
  };
  const std::string line = "SITE1 01/01/2023 00:00:00 1.5\n";
  std::string content;
  while (content.size() < 3 * LineReader::BUFFER_SIZE) content += line;
  FileInput file(content);
  LineReader reader(file.fd(), true, "test");
  Counts counts;
  reader.observe(&counts);
  const std::size_t lines = all_lines(reader, 300).size();
  // Detaches the observer before counts goes out of scope.
  reader.observe(nullptr);

  EXPECT_EQ(lines, content.size() / line.size());
  // Three buffers of content need at least three refills. Fewer than ten reports, against hundreds
  // of lines, shows the reports are not per line.
  ASSERT_GE(counts.totals.size(), 3U);
  EXPECT_LT(counts.totals.size(), 10U);
  for (std::size_t i = 1; i < counts.totals.size(); ++i) {
    EXPECT_GT(counts.totals[i], counts.totals[i - 1]);
  }
  // The last total equals the file size, and so does the reader's own count.
  EXPECT_EQ(counts.totals.back(), content.size());
  EXPECT_EQ(reader.bytes_read(), content.size());
}

}  // namespace
}  // namespace teklind
