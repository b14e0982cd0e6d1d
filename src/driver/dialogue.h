// The console dialogue: the four questions, from the site sample file to
// the volume file, with the escape reply stepping back one question.
#pragma once

#include <cstdint>

#include "files/openin.h"

namespace teklind {

// Everything the dialogue learns before processing starts.
struct RunState {
  FileName site_name;  // the default offered, then the open site sample file
  double factor = 0;   // flow time units per day
  std::int32_t site_slot = 0;
  FileName dates_name;
  std::int32_t dates_slot = 0;
  FileName volume_name;
  std::int32_t volume_slot = 0;
};

// Leads the user through the four questions. Returns with the three files
// open and the time unit known; an escape at the first question, or too many
// files that would not open, ends the run.
void dialogue(RunState& state);

}  // namespace teklind
