#include "text/layout.h"

#include <cmath>
#include <cstdlib>

#include "text/syntax.h"

namespace teklind {

std::string integer_field(std::int64_t value, int width) {
  if (width <= 0) return {};
  std::string digits = std::to_string(value < 0 ? -static_cast<std::uint64_t>(value)
                                                 : static_cast<std::uint64_t>(value));
  if (value < 0) digits.insert(digits.begin(), '-');
  const auto w = static_cast<std::size_t>(width);
  if (digits.size() > w) return std::string(w, '*');
  return std::string(w - digits.size(), ' ') + digits;
}

namespace {

constexpr const auto& POW10 = syntax::EXACT_POWERS_OF_TEN;
constexpr int LARGEST_POWER = syntax::LARGEST_EXACT_POWER;

// |x| × 10^k rounded to double. Within the exact powers of ten this is one
// correctly rounded operation; beyond them the product is formed in long
// double and rounded once.
double scale(double ax, int k) {
  if (k >= 0 && k <= LARGEST_POWER) return ax * POW10[static_cast<std::size_t>(k)];
  if (k < 0 && k >= -LARGEST_POWER) return ax / POW10[static_cast<std::size_t>(-k)];
  return static_cast<double>(static_cast<long double>(ax) * std::pow(10.0L, k));
}

// Rounds ax > 0 to `digits` significant digits, half away from zero.
// Returns the digits as an integer of exactly `digits` digits and sets e to
// the decimal exponent of the rounded value (10^(e-1) <= value < 10^e).
std::uint64_t round_significant(double ax, int digits, int& e) {
  const double low = POW10[digits - 1];
  const double high = POW10[digits];
  e = static_cast<int>(std::floor(std::log10(ax))) + 1;
  double p = scale(ax, digits - e);
  // log10 can miss by one next to a power of ten; the scaled value decides.
  if (p >= high) {
    ++e;
    p = scale(ax, digits - e);
  } else if (p < low) {
    --e;
    p = scale(ax, digits - e);
  }
  auto r = static_cast<std::uint64_t>(std::floor(p + 0.5));
  if (static_cast<double>(r) >= high) {  // 9.9999999 rounds to 10.00000
    r /= 10;
    ++e;
  }
  return r;
}

}  // namespace

std::string general_number_form(double value) {
  constexpr int WIDTH = 14;
  constexpr int DIGITS = 7;
  if (!std::isfinite(value)) return std::string(WIDTH, '*');

  const double ax = std::fabs(value);
  const bool negative = value < 0;  // never true for -0
  if (ax == 0) return "  0.000000    ";

  int e = 0;
  const std::uint64_t r = round_significant(ax, DIGITS, e);
  if (e >= 0 && e <= DIGITS) {
    const std::string digits = std::to_string(r);
    std::string fixed = negative ? "-" : "";
    if (e == 0) {
      fixed += "0." + digits;
    } else {
      fixed += digits.substr(0, static_cast<std::size_t>(e)) + "." +
               digits.substr(static_cast<std::size_t>(e));
    }
    return std::string(WIDTH - 4 - fixed.size(), ' ') + fixed + "    ";
  }

  int e8 = 0;
  const std::string digits = std::to_string(round_significant(ax, DIGITS + 1, e8));
  const int exponent = e8 - 1;
  std::string text = negative ? "-" : " ";
  text += digits.substr(0, 1) + "." + digits.substr(1);
  const int magnitude = std::abs(exponent);
  const char sign = exponent < 0 ? '-' : '+';
  if (magnitude <= 99) {
    text += 'E';
    text += sign;
    text += static_cast<char>('0' + magnitude / 10);
    text += static_cast<char>('0' + magnitude % 10);
  } else {
    text += sign;
    text += std::to_string(magnitude);
  }
  return text;
}

}  // namespace teklind
