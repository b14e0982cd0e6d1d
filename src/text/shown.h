// Names and file data as they are shown on the console.
#pragma once

#include <string>
#include <string_view>

namespace teklind {

// A name, an argument or a piece of a file as shown in a message or report:
// control characters would break the line, move the cursor or clear the
// terminal, so each is shown as '?'. Every message and report that holds
// text from outside the program passes through here.
[[nodiscard]] std::string shown_argument(std::string_view arg);

}  // namespace teklind
