// LINESPLIT and CHAR2DOUBLE on any line: the items found must be those of a
// plain splitter written here, and every item that CHAR2DOUBLE accepts must
// be a number of the program's syntax with the value the C library reads for
// it. The sign-only exponent form (1.5+3) must read exactly as the same
// number written with E (1.5E+3).
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "text/linsplit.h"

namespace teklind::fuzz {
namespace {

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct Item {
  std::int32_t start;  // 1-based columns, inclusive
  std::int32_t end;
};

std::vector<Item> reference_items(std::string_view line) {
  std::size_t length = line.size();
  while (length > 0 && line[length - 1] == ' ') --length;
  std::vector<Item> items;
  std::size_t c = 0;
  while (c < length) {
    if (is_separator(line[c])) {
      ++c;
      continue;
    }
    const std::size_t start = c;
    while (c < length && !is_separator(line[c])) ++c;
    items.push_back({static_cast<std::int32_t>(start + 1), static_cast<std::int32_t>(c)});
  }
  return items;
}

// A number of the program's syntax, taken apart: the sign and mantissa as
// written, and the exponent's sign and digits.
struct Number {
  std::string mantissa;  // sign, digits and point
  std::string exponent;  // sign and digits, possibly empty
  bool letter = false;   // written with E or D
};

// Reads `item` by the syntax of line items: [sign] digits with at most one
// point, then either a letter E/D with an optional sign and digits (the
// letter not last; a sign alone after it is exponent 0) or a sign and at
// least one digit. At most 30 signs and digits in the mantissa and in the
// exponent.
bool parse_number(std::string_view item, Number& number) {
  std::size_t i = 0;
  int counted = 0;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
    number.mantissa += item[i++];
    ++counted;
  }
  bool point = false;
  bool digit = false;
  for (; i < item.size(); ++i) {
    if (is_digit(item[i])) {
      digit = true;
      ++counted;
    } else if (item[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number.mantissa += item[i];
  }
  if (!digit || counted > 30) return false;
  if (i == item.size()) return true;

  const char c = item[i];
  if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
    number.letter = true;
    if (++i == item.size()) return false;
  } else if (c != '+' && c != '-') {
    return false;
  }
  const std::string_view rest = item.substr(i);
  std::size_t j = 0;
  if (rest[0] == '+' || rest[0] == '-') ++j;
  if (j == rest.size() && !number.letter) return false;
  for (std::size_t k = j; k < rest.size(); ++k) {
    if (!is_digit(rest[k])) return false;
  }
  if (rest.size() > 30) return false;
  number.exponent = std::string(rest);
  return true;
}

// The value as the C library reads the number written the usual way.
double library_value(const Number& number) {
  std::string text = number.mantissa + "e" + number.exponent;
  if (number.exponent.empty() || number.exponent == "+" || number.exponent == "-") text += "0";
  return std::strtod(text.c_str(), nullptr);
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

struct Converted {
  std::string item;
  std::int32_t status;
  double value;
};

Converted convert_alone(const std::string& item) {
  line_buffer.assign(item);
  FUZZ_CHECK(LINESPLIT(1) == 0);
  double value = 0;
  const std::int32_t status = CHAR2DOUBLE(1, value);
  return {item, status, value};
}

}  // namespace
}  // namespace teklind::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace teklind;
  using namespace teklind::fuzz;

  line_buffer.assign(as_text(data, size));
  const std::vector<Item> expected = reference_items(line_buffer.view());

  if (expected.empty()) {
    // Nothing but separators: blank (status -1) when only blanks, else too few items.
    const bool blank = line_buffer.blank();
    for (const std::int32_t n : {0, 1, 5, 100}) {
      const std::int32_t status = LINESPLIT(n);
      FUZZ_CHECK(status == (blank ? -1 : (n == 0 ? 0 : 1)));
    }
    return 0;
  }

  const auto found = static_cast<std::int32_t>(expected.size());
  const std::int32_t wanted = found < MAXITEM ? found : MAXITEM;
  if (found < MAXITEM) {
    FUZZ_CHECK(LINESPLIT(found + 1) == 1);
    for (std::int32_t k = 1; k <= found; ++k) {
      FUZZ_CHECK(item_start[k] == expected[k - 1].start && item_end[k] == expected[k - 1].end);
    }
  }
  FUZZ_CHECK(LINESPLIT(wanted) == 0);
  for (std::int32_t k = 1; k <= wanted; ++k) {
    FUZZ_CHECK(item_start[k] == expected[k - 1].start && item_end[k] == expected[k - 1].end);
  }

  std::vector<Converted> items;
  for (std::int32_t k = 1; k <= wanted; ++k) {
    double value = 0;
    const std::int32_t status = CHAR2DOUBLE(k, value);
    const std::string item(
        line_buffer.view().substr(static_cast<std::size_t>(item_start[k] - 1),
                                  static_cast<std::size_t>(item_end[k] - item_start[k] + 1)));
    items.push_back({item, status, value});

    Number number;
    if (!parse_number(item, number)) {
      FUZZ_CHECK(status == 1);
      continue;
    }
    const double library = library_value(number);
    if (library == HUGE_VAL || library == -HUGE_VAL) {
      FUZZ_CHECK(status == 1);  // beyond the double range: no flow
    } else {
      FUZZ_CHECK(status == 0);
      FUZZ_CHECK(bits(value) == bits(library));
    }
  }

  // The sign-only exponent form against the same number with E put in.
  for (const Converted& converted : items) {
    Number number;
    if (!parse_number(converted.item, number) || number.letter) continue;
    if (number.exponent.empty()) continue;
    if (converted.item.size() + 1 > LINE_LENGTH) continue;
    const Converted with_e = convert_alone(number.mantissa + "E" + number.exponent);
    FUZZ_CHECK(with_e.status == converted.status);
    if (converted.status == 0) FUZZ_CHECK(bits(with_e.value) == bits(converted.value));
  }
  return 0;
}
