#include "driver/dialogue.h"

#include <optional>
#include <string>
#include <string_view>

#include "driver/options.h"
#include "files/console.h"
#include "files/getfile.h"
#include "files/openin.h"
#include "files/openout.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/casetran.h"
#include "text/runend.h"

namespace teklind {

namespace {

// The site sample prompt, in the form with a default while site_name holds
// one. Returns once the file is open on answers.site_slot.
void ask_site_sample_file(Answers& answers) {
  FileName reply;
  FileName name;
  std::string_view typed;  // the reply as read, before the cut at 120 characters
  for (;;) {
    if (message_count == 5) plain_end();
    const bool with_default = !answers.site_name.blank();
    if (with_default) {
      const std::string prompt = std::string(" Enter name of site sample file [") +
                                 std::string(answers.site_name.trimmed()) + "]: ";
      console_prompt(prompt, Completion::file_names);
      typed = read_reply(prompt_named(prompt));
      reply.assign(typed);
      // With a default the reply is tested as typed: "  e" names a file.
      if (is_escape_reply(reply.view())) plain_end();
    } else {
      constexpr std::string_view prompt = " Enter name of site sample file: ";
      console_prompt(prompt, Completion::file_names);
      typed = read_reply(prompt_named(prompt));
      reply.assign(typed);
      if (reply.blank()) continue;
      reply.left_adjust();
      if (is_escape_reply(reply.view())) plain_end();
    }
    if (with_default && reply.blank()) {
      name = answers.site_name;
    } else {
      std::int32_t last = static_cast<std::int32_t>(reply.length());
      if (GETFILE(reply.view(), name, 1, last) != 0) continue;
    }

    // A name cut at 120 characters names some other file: never opened.
    const bool cut = !(with_default && reply.blank()) && name_was_cut(typed, name.view());
    const std::int32_t slot = FIND_FREE_SLOT();
    if (!cut &&
        open_input_slot(slot, name.trimmed(), "site sample file " + std::string(name.trimmed()))) {
      answers.site_slot = slot;
      answers.site_name = name;
      return;
    }
    if (!cut) tell_open_failure(name.view());
    compose_message({" Cannot open file ", name.trimmed(), "  - try again."});
    WRITE_MESSAGE({.increment = 1});
    // A default that cannot be opened is not offered again.
    if (name == answers.site_name) answers.site_name.clear();
  }
}

// The time-unit prompt. Returns false when the user escaped back to the site
// sample prompt (the site sample file is then closed).
bool ask_time_unit(Answers& answers) {
  for (;;) {
    constexpr std::string_view prompt = " Enter time units used for flow in this file [s/m/h/d]: ";
    console_prompt(prompt);
    FixedText<2> unit;
    console_reply(unit, prompt_named(prompt));
    if (is_escape_reply(unit.view())) {
      close_slot(answers.site_slot);
      console_empty_line();
      answers.site_name.clear();
      message_count = 0;
      return false;
    }
    unit.left_adjust();
    CASETRANS(unit, "lo");
    // One letter, the rest of the reply blank.
    const std::optional<std::int32_t> factor = unit_factor(unit.trimmed());
    if (!factor) continue;
    // A flow unit carries its time unit: another answer would scale every
    // volume by the ratio of the two.
    if (answers.flow_unit && *factor != flow_time_factor(*answers.flow_unit)) {
      const bool per_second = flow_time_factor(*answers.flow_unit) == 86400;
      compose_message({" Flows in ", flow_unit_name(*answers.flow_unit), " (settings.fig) are per ",
                       per_second ? "second: answer s." : "day: answer d."});
      WRITE_MESSAGE();
      continue;
    }
    answers.factor = *factor;
    console_empty_line();
    return true;
  }
}

enum class Step { SiteSample, TimeUnit, DatesFile, VolumeFile, Processing };

}  // namespace

void dialogue(Answers& answers) {
  message_count = 0;
  Step step = Step::SiteSample;
  while (step != Step::Processing) {
    switch (step) {
      case Step::SiteSample:
        ask_site_sample_file(answers);
        step = Step::TimeUnit;
        break;
      case Step::TimeUnit:
        step = ask_time_unit(answers) ? Step::DatesFile : Step::SiteSample;
        break;
      case Step::DatesFile:
        if (OPEN_INPUT_FILE(" Enter name of dates file: ", answers.dates_name,
                            answers.dates_slot) != 0) {
          plain_end();
        }
        if (escape_flag != 0) {
          escape_flag = 0;
          console_empty_line();
          step = Step::TimeUnit;
        } else {
          slot_reader(answers.dates_slot)
              .describe("dates file " + std::string(answers.dates_name.trimmed()));
          console_empty_line();
          step = Step::VolumeFile;
        }
        break;
      case Step::VolumeFile:
        if (OPEN_OUTPUT_FILE(" Enter name for output volume file: ", answers.volume_name,
                             answers.volume_slot) != 0) {
          plain_end();
        }
        if (escape_flag != 0) {
          escape_flag = 0;
          close_slot(answers.dates_slot);
          console_empty_line();
          step = Step::DatesFile;
        } else {
          step = Step::Processing;
        }
        break;
      case Step::Processing:
        break;
    }
  }
}

}  // namespace teklind
