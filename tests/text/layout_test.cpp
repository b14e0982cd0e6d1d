/*
 * Checks the fourteen-column number layout and the fixed-width integer field, case by case,
 * including rounding, the switch between fixed and exponent forms, and fields filled with
 * asterisks.
 */
#include "text/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace teklind {
namespace {

TEST(GeneralNumberForm, Table) {
  struct Case {
    double value;
    const char* text;
  };
  // Fixed form keeps seven significant digits and four trailing blanks where an exponent would go,
  // so 1234.5678 gives 1234.568. Values that round to at least 0.1 and below 9999999.5 are fixed.
  // Others take eight significant digits with an exponent, whose letter gives way to a third
  // exponent digit, as in 1.5000000+200. Minus zero shows no sign.
  const Case cases[] = {
      {0.0, "  0.000000    "},
      {-0.0, "  0.000000    "},
      {1.0, "  1.000000    "},
      {-1.0, " -1.000000    "},
      {0.1, " 0.1000000    "},
      {0.5, " 0.5000000    "},
      {3.14159265, "  3.141593    "},
      {1234.5678, "  1234.568    "},
      {86400.0, "  86400.00    "},
      {-123456.789, " -123456.8    "},
      {1234567.5, "  1234568.    "},
      {1234568.5, "  1234569.    "},  // halfway rounds away from zero, not to even
      {9999999.4, "  9999999.    "},
      {9999999.6, " 9.9999996E+06"},
      {10000000.0, " 1.0000000E+07"},
      {12345678.0, " 1.2345678E+07"},
      {0.05, " 5.0000000E-02"},
      {0.09999999, " 9.9999990E-02"},
      {0.099999999, " 0.1000000    "},
      {-0.000123456789, "-1.2345679E-04"},
      {1.5e200, " 1.5000000+200"},
      {-1.5e-200, "-1.5000000-200"},
      {8.75, "  8.750000    "},
      {std::numeric_limits<double>::max(), " 1.7976931+308"},
      {std::numeric_limits<double>::denorm_min(), " 4.9406565-324"},
      {1e23, " 1.0000000E+23"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(general_number_form(c.value), c.text) << c.value;
  }
}

// Infinity is treated like NaN, filling all fourteen columns with asterisks.
TEST(GeneralNumberForm, NotANumberFillsWithAsterisks) {
  EXPECT_EQ(general_number_form(std::nan("")), "**************");
  EXPECT_EQ(general_number_form(-std::numeric_limits<double>::infinity()), "**************");
}

TEST(GeneralNumberForm, AlwaysFourteenColumns) {
  // Multiplying by 7.3 walks across nearly the whole double range, so both forms and three-digit
  // exponents are checked for width.
  for (double v = 1e-300; v < 1e300; v *= 7.3) {
    EXPECT_EQ(general_number_form(v).size(), 14u) << v;
    EXPECT_EQ(general_number_form(-v).size(), 14u) << v;
  }
}

TEST(IntegerField, Table) {
  struct Case {
    std::int64_t value;
    int width;
    const char* text;
  };
  // The value is right-justified in the width. A value that needs more columns, sign included,
  // fills the field with asterisks, as -999 does in three.
  const Case cases[] = {
      {300, 3, "300"}, {1000, 3, "***"}, {-5, 3, " -5"}, {0, 4, "   0"}, {-999, 3, "***"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integer_field(c.value, c.width), c.text) << c.value;
  }
}

}  // namespace
}  // namespace teklind
