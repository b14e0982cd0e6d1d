// The console dialogue: the four questions, from the site sample file to
// the volume file, with the escape reply stepping back one question.
#pragma once

#include "driver/job.h"

namespace teklind {

// Leads the user through the four questions, offering the site sample file
// in answers.site_name as the default. Returns with the three files open and
// the time unit known; an escape at the first question, or too many
// files that would not open, ends the run.
void dialogue(Answers& answers);

}  // namespace teklind
