// Case translation of blank-padded texts, used wherever replies, site
// identifiers and settings lines are compared without regard to case.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace teklind {

// Converts the text in place: direction "lo" to lower case, "hi" to upper
// case (trailing blanks of the direction ignored). Only the 26 unaccented
// Latin letters change. Any other direction is a call error.
void CASETRANS(std::span<char> text, std::string_view direction);

template <typename Text>
void CASETRANS(Text& text, std::string_view direction) {
  CASETRANS(std::span<char>(text.data(), text.size()), direction);
}

// A copy of `text` in lower case: option values and settings keys,
// compared without regard to case.
inline std::string lowered(std::string_view text) {
  std::string copy(text);
  CASETRANS(copy, "lo");
  return copy;
}

}  // namespace teklind
