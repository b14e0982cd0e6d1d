// Every separator of a sample line held to the sets of syntax.h, by the
// plain reading and by every kernel: in each separator's place, each byte
// of its set is read as that separator, and every other byte (printable or
// not, NUL included, as the line reader keeps them) is refused. A kernel
// never takes a line the plain reading refuses, and reads the others to
// its samples. Each line is tried after two steady lines of its site, as
// in a real file, and alone, as the first line a kernel meets.
#include "text/syntax.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "scan/kernel_reading.h"

namespace teklind {
namespace {

using testing::expect_as_plain;
using testing::FileReading;
using testing::KernelReading;

// A separator's place in the line S dd/mm/yyyy hh:mm:ss 1.5: the line
// with `byte` in that place, and whether its set holds the byte.
struct Place {
  const char* what;
  std::function<std::string(char)> line;
  bool (*in_set)(char);
};

std::string with(std::string text, std::size_t at, char byte) {
  text[at] = byte;
  return text;
}

const std::string DATE = "01/02/1901";
const std::string STEADY = "S " + DATE + " 00:00:00 1.5\n";

std::vector<Place> places() {
  const std::string line = "S " + DATE + " 00:30:00 1.5";
  const auto at = [line](std::size_t column) {
    return [line, column](char b) { return with(line, column, b); };
  };
  const auto at_both = [line](std::size_t first, std::size_t second) {
    return [line, first, second](char b) { return with(with(line, first, b), second, b); };
  };
  return {
      {"the item separator after the identifier", at(1), syntax::is_item_separator},
      {"the item separator after the date", at(12), syntax::is_item_separator},
      {"the item separator after the time", at(21), syntax::is_item_separator},
      {"the date's first separator", at(4), syntax::is_date_separator},
      {"the date's second separator", at(7), syntax::is_date_separator},
      {"the time's first separator", at(15), syntax::is_time_separator},
      {"the time's second separator", at(18), syntax::is_time_separator},
      // Alike in both places: a reading that checks only a separator that
      // differs from one it remembers.
      {"both of the date's separators", at_both(4, 7), syntax::is_date_separator},
      {"both of the time's separators", at_both(15, 18), syntax::is_time_separator},
  };
}

// Every byte but the line feed, which ends the line.
std::vector<char> every_byte() {
  std::vector<char> bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != '\n') bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

std::string shown(char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned char>(byte));
  return text;
}

TEST(ScanSyntax, EachSeparatorIsOneOfItsSetInBothReadings) {
  const std::vector<char> bytes = every_byte();
  for (const Place& place : places()) {
    std::string after_steady;  // each line after two steady lines of its site
    for (const char byte : bytes) {
      after_steady += STEADY + STEADY + place.line(byte) + "\n";
      // Alone: a kernel meets it with nothing in hand (the harness's reader
      // holds the whole text before the kernel's first reading).
      const std::string first = place.line(byte) + "\n";
      const FileReading plain = KernelReading::read(first, std::nullopt);
      EXPECT_EQ(plain.refused.empty(), place.in_set(byte))
          << place.what << ": " << shown(byte) << ", the plain reading";
      expect_as_plain(first);
      if (place.in_set(byte)) {
        for (const scan::Kernel kernel : testing::kernels_here()) {
          EXPECT_TRUE(KernelReading::read(first, kernel).taken.contains(1))
              << place.what << ": " << shown(byte) << ", " << scan::kernel_name(kernel)
              << " handed on the first line it met";
        }
      }
    }
    const FileReading plain = KernelReading::read(after_steady, std::nullopt);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      EXPECT_EQ(plain.refused.count(static_cast<std::int64_t>(3 * k + 3)) == 0,
                place.in_set(bytes[k]))
          << place.what << ": " << shown(bytes[k]) << " after steady lines, the plain reading";
    }
    expect_as_plain(after_steady);
  }
}

}  // namespace
}  // namespace teklind
