// The line reader against a plain reference, on texts whose lines straddle
// every boundary the reader has: lines just shorter and longer than its
// buffer, terminators split between two reads, carriage returns and NUL
// bytes inside lines, a last line without a terminator. The text comes
// through a pipe in chunks of random size, as from a slow disk or another
// program.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/console.h"
#include "files/linereader.h"
#include "files/platform.h"
#include "support/run_program.h"

namespace teklind {
namespace {

// Lines as the reader must deliver them: split at LF, one CR before it
// dropped, a last line without LF kept (its final CR dropped), each cut to
// `keep` characters.
std::vector<std::string> reference_lines(const std::string& text, std::size_t keep) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t stop = lf == std::string::npos ? text.size() : lf;
    std::string line = text.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.substr(0, keep));
    start = stop + 1;
  }
  return lines;
}

// "" when equal; otherwise where the two lists of lines first differ (the
// lines themselves can be a megabyte long).
std::string difference(const std::vector<std::string>& got,
                       const std::vector<std::string>& expected) {
  for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i) {
    if (got[i] != expected[i]) {
      return "line " + std::to_string(i + 1) + ": length " + std::to_string(got[i].size()) +
             ", expected " + std::to_string(expected[i].size());
    }
  }
  if (got.size() != expected.size()) {
    return std::to_string(got.size()) + " lines, expected " + std::to_string(expected.size());
  }
  return "";
}

std::string random_text(std::mt19937& random) {
  constexpr std::size_t B = LineReader::BUFFER_SIZE;
  const std::size_t lengths[] = {0,    1,    2,     299,   300, 301,   4095,
                                 4096, 4097, B - 2, B - 1, B,   B + 1, 2 * B + 3};
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text;
  const int line_count = std::uniform_int_distribution<int>(1, 12)(random);
  for (int i = 0; i < line_count; ++i) {
    const std::size_t length =
        random() % 3 == 0 ? lengths[random() % std::size(lengths)] : random() % 400;
    for (std::size_t k = 0; k < length; ++k) {
      char c = static_cast<char>(byte(random));
      if (c == '\n') c = '\r';  // carriage returns inside lines, and before terminators
      text += c;
    }
    text += random() % 2 == 0 ? "\n" : "\r\n";
  }
  if (random() % 2 == 0) text.pop_back();  // no terminator after the last line
  return text;
}

// Every line the reader gives for `text` written into a pipe in random chunks.
std::vector<std::string> read_through_pipe(const std::string& text, std::size_t keep,
                                           unsigned seed) {
  int fds[2];
  if (!testing::open_pipe(fds[0], fds[1])) return {"pipe failed"};
  std::thread writer([&text, fd = fds[1], seed] {
    std::mt19937 random(seed);
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t chunk = std::min<std::size_t>(text.size() - at, 1 + random() % 70000);
      if (!platform::write_all(fd, std::string_view(text).substr(at, chunk))) break;
      at += chunk;
    }
    platform::close_file(fd);
  });
  std::vector<std::string> lines;
  {
    LineReader reader(fds[0], true, "pipe");
    std::string_view line;
    while (reader.next(line, keep)) lines.emplace_back(line);
  }
  writer.join();
  return lines;
}

TEST(LineReaderBoundaries, RandomTextsAgreeWithTheReference) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    const std::string text = random_text(random);
    for (const std::size_t keep : {std::size_t{1}, std::size_t{300}, LineReader::MAX_KEEP}) {
      const std::vector<std::string> expected = reference_lines(text, keep);
      EXPECT_EQ(difference(read_through_pipe(text, keep, seed), expected), "")
          << "seed " << seed << " keep " << keep;
      const auto memory = LineReader::from_text(text, "text");
      std::vector<std::string> lines;
      std::string_view line;
      while (memory->next(line, keep)) lines.emplace_back(line);
      EXPECT_EQ(difference(lines, expected), "")
          << "seed " << seed << " keep " << keep << " in memory";
    }
  }
}

// Whether reading `text` through a pipe written in chunks of `chunk` bytes
// warns of lines that end in CR alone. The reads may gather chunks: the
// answer must not depend on where they split the text.
bool warns_of_lone_cr(const std::string& text, std::size_t chunk) {
  std::ostringstream err;
  console.err = &err;
  console.notes = {};
  int fds[2];
  if (!testing::open_pipe(fds[0], fds[1])) return false;
  std::thread writer([&text, fd = fds[1], chunk] {
    for (std::size_t at = 0; at < text.size(); at += chunk) {
      if (!platform::write_all(fd, std::string_view(text).substr(at, chunk))) break;
    }
    platform::close_file(fd);
  });
  {
    LineReader reader(fds[0], true, "pipe");
    std::string_view line;
    while (reader.next(line, 300)) {
    }
  }
  writer.join();
  console.err = nullptr;
  return err.str().find("CR alone") != std::string::npos;
}

TEST(LineReaderBoundaries, LinesEndingInCRAloneAreFoundWhereverTheReadsSplit) {
  const std::string deep(LineReader::BUFFER_SIZE + 100, 'x');
  struct Case {
    const char* what;
    std::string text;
    bool warned;
  };
  const Case cases[] = {
      {"CR LF throughout", "a b\r\nc d\r\ne f\r\n", false},
      {"CR LF first, then CR alone", "a b\r\nc d\re f\r", true},
      {"CR alone first", "a b\rc d\ne f\n", true},
      {"CR CR LF, a line end with a CR too many", "a b\r\r\nc d\r\r\n", false},
      {"a CR alone at the very end", "a b\nc d\r", false},
      {"CR alone past the first buffer", deep + "\r\n" + deep + "\na b\rc d\n", true},
      {"CR LF past the first buffer", deep + "\r\n" + deep + "\r\na b\r\n", false},
  };
  for (const Case& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{5},
                                    std::size_t{4097}, std::size_t{1} << 20}) {
      if (chunk < 8 && c.text.size() > 1000) continue;
      EXPECT_EQ(warns_of_lone_cr(c.text, chunk), c.warned) << c.what << ", chunks of " << chunk;
    }
  }
}

}  // namespace
}  // namespace teklind
