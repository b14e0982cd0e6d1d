// Reading date texts such as 25/12/2001, in the order date_order says.
#pragma once

#include <cstdint>
#include <string_view>

namespace teklind {

// Returns 0 and sets day, month and year when `text` is a valid date.
[[nodiscard]] std::int32_t CHAR2DAT(std::string_view text, std::int32_t& day, std::int32_t& month,
                                    std::int32_t& year);

// Returns 0 and sets value when the whole text is one decimal integer
// (optional sign, leading zeros allowed) that fits 32 bits. A blank anywhere,
// a sign alone or an empty text is not an integer.
[[nodiscard]] std::int32_t TEXT_TO_INTEGER(std::string_view text, std::int32_t& value);

}  // namespace teklind
