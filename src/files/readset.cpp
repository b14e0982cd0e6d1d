#include "files/readset.h"

#include <string_view>

#include "files/slots.h"
#include "text/casetran.h"
#include "text/dateorder.h"
#include "text/fixedtext.h"
#include "text/linsplit.h"
#include "text/runend.h"

namespace teklind {

namespace {

constexpr std::size_t FIELD_LENGTH = 40;

// The key or value of a settings line: cut to 40 characters, then without
// its leading blanks.
std::string_view field(std::string_view text) {
  return trim_leading(text.substr(0, std::min(text.size(), FIELD_LENGTH)));
}

// "dd?mm..." is day first, "mm?dd..." month first; only those four letters
// are looked at, so dd/mm/yyyy, dd.mm and dd-mm-yy all say the same.
std::int32_t classify(std::string_view value) {
  FixedText<5> head(value);
  const std::string_view first = head.view().substr(0, 2);
  const std::string_view second = head.view().substr(3, 2);
  if (first == "dd" && second == "mm") return DAY_FIRST;
  if (first == "mm" && second == "dd") return MONTH_FIRST;
  return 0;
}

}  // namespace

std::int32_t READ_SETTINGS(std::int32_t& bad_format) {
  bad_format = 0;
  date_order = 0;
  const std::int32_t slot = FIND_FREE_SLOT();
  // A directory named settings.fig opens but cannot be read: that is a read
  // error, not a missing file.
  if (!open_input_slot(slot, "settings.fig", "settings file settings.fig",
                       /*allow_directory=*/true)) {
    return SETTINGS_NOT_FOUND;
  }
  LineReader& reader = slot_reader(slot);
  try {
    while (reader.next_into(line_buffer)) {
      CASETRANS(line_buffer, "lo");
      const std::string_view line = line_buffer.view();
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos || equals == 0) continue;
      const std::string_view key = field(line.substr(0, equals));
      if (key.substr(0, std::min<std::size_t>(key.size(), 4)) != "date") continue;
      const std::int32_t order = classify(field(line.substr(equals + 1)));
      if (order == 0) {
        bad_format = 1;
      } else {
        date_order = order;
      }
    }
  } catch (const RunEnd&) {
    guard_after_close(slot);
    close_slot(slot);
    return SETTINGS_READ_ERROR;
  }
  // Every run reads the file again: the volume file must not replace it.
  guard_after_close(slot);
  close_slot(slot);
  return 0;
}

}  // namespace teklind
