#include "files/readfig.h"

#include <array>
#include <string>

#include "files/getfile.h"
#include "files/readset.h"
#include "files/slots.h"
#include "text/casetran.h"

namespace teklind {

namespace {

constexpr std::size_t FIG_LINE_LENGTH = 300;

struct Key {
  std::string_view start;  // the lower-case beginning that recognises the line
  FileName* output;
};

}  // namespace

void READ_FILE_DEFAULTS(FileName& grid_specification, FileName* bore_coordinates,
                        FileName* site_sample, FileName* bore_pumping, FileName* pilot_points) {
  const std::array<Key, 5> keys{{{"grid_speci", &grid_specification},
                                 {"bore_coord", bore_coordinates},
                                 {"site_sampl", site_sample},
                                 {"bore_pumpi", bore_pumping},
                                 {"pilot_points", pilot_points}}};
  for (const Key& key : keys) {
    if (key.output != nullptr) key.output->clear();
  }

  const std::int32_t slot = FIND_FREE_SLOT();
  if (!open_input_slot(slot, "files.fig", "file-name defaults file files.fig")) {
    // Without a word the defaults would be missing, and piped replies
    // written for them would answer the wrong prompts.
    tell_if_there("files.fig");
    return;
  }

  LineReader& reader = slot_reader(slot);
  // The defaults are a convenience: a files.fig that cannot be read gives
  // the defaults found so far.
  reader.end_input_on_failure();
  std::string line;
  std::string_view read;
  while (reader.next(read, FIG_LINE_LENGTH)) {
    line.assign(trim_leading(read));

    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    // A key with nothing after its "=" ends the list of defaults.
    if (equals + 1 == trimmed_length(line)) break;

    FixedText<200> name;
    std::int32_t last = static_cast<std::int32_t>(trimmed_length(line));
    if (GETFILE(line, name, static_cast<std::int32_t>(equals) + 2, last) != 0) continue;

    // Keys are recognised whatever their case; the name keeps its own.
    CASETRANS(std::span<char>(line.data(), equals + 1), "lo");
    for (const Key& key : keys) {
      if (line.starts_with(key.start)) {
        if (key.output != nullptr) key.output->assign(name.view());
        break;
      }
    }
  }
  if (!reader.failure().empty()) tell_read_failure(reader.failure());
  // Every run reads the file again: the volume file must not replace it.
  guard_after_close(slot);
  close_slot(slot);
}

}  // namespace teklind
