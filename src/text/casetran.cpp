/*
 * Translates a text's ASCII letters in place, to lower case for direction "lo" or upper case for
 * "hi", checking the direction first.
 */
#include "text/casetran.h"

#include "text/fixedtext.h"
#include "text/runend.h"

namespace teklind {

void CASETRANS(std::span<char> text, std::string_view direction) {
  const std::string_view dir = trim_trailing(direction);
  unsigned char first;
  unsigned char last;
  int offset;
  if (dir == "lo") {
    first = 'A';
    last = 'Z';
    // 'A' is 65 and 'a' is 97: adding 32 maps each capital to its small letter, and -32 below maps
    // back.
    offset = 32;
  } else if (dir == "hi") {
    first = 'a';
    last = 'z';
    offset = -32;
  } else {
    REPORT_CALL_ERROR("CASETRANS");
  }
  const std::size_t n = trimmed_length(std::string_view(text.data(), text.size()));
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Characters outside the chosen range of letters stay as they are.
    if (c >= first && c <= last) text[i] = static_cast<char>(c + offset);
  }
}

}  // namespace teklind
