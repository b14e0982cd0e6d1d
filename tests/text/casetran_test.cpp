/*
 * Checks that CASETRANS changes only the letters A to Z and a to z in a fixed-width text, upward
 * for "hi" and downward for "lo". Any other direction ends the run with a programming-error notice
 * and exit status 0.
 */
#include "text/casetran.h"

#include <gtest/gtest.h>

#include "text/fixedtext.h"
#include "text/runend.h"

namespace teklind {
namespace {

TEST(CaseTrans, Table) {
  struct Case {
    const char* text;
    const char* direction;
    const char* expected;
  };
  // The brackets, backquote, at sign and brace sit just outside the letter ranges and stay
  // unchanged, as do bytes above 127. A direction may carry trailing blanks.
  const Case cases[] = {
      {"Site-01 x", "hi", "SITE-01 X"},
      {"Site-01 x", "lo", "site-01 x"},
      {"Site-01 x", "lo   ", "site-01 x"},
      {"[`]@{", "hi", "[`]@{"},
      {"[`]@{", "lo", "[`]@{"},
      {"a\tb,9 \xe9\xc9", "hi", "A\tB,9 \xe9\xc9"},
      {"", "hi", ""},
  };
  for (const Case& c : cases) {
    FixedText<12> text(c.text);
    CASETRANS(text, c.direction);
    EXPECT_EQ(text.trimmed(), c.expected) << c.text << " " << c.direction;
  }
}

TEST(CaseTrans, BadDirectionIsACallErrorEvenForABlankText) {
  // Only lower-case "hi" and "lo" are accepted. Case variants and an empty direction are refused
  // before the blank four-column text is looked at.
  for (const char* direction : {"LO", "Lo", "Hi", "up", ""}) {
    FixedText<4> text;
    try {
      CASETRANS(text, direction);
      ADD_FAILURE() << "direction " << direction << " accepted";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.exit_status, 0);
      EXPECT_EQ(end.console_notice, "\n *** PROGRAMMING ERROR CALLING SUBROUTINE CASETRANS ***\n");
    }
  }
}

}  // namespace
}  // namespace teklind
