#include "driver/samplefault.h"

#include "files/writmess.h"
#include "text/fixedtext.h"
#include "text/num2char.h"
#include "text/runend.h"

namespace teklind {

namespace {

// What a message says before the line number, and after the file name.
struct Wording {
  std::string_view what;
  std::string_view tail;
};

Wording wording_of(SampleFault fault) {
  switch (fault) {
    case SampleFault::Date:
      return {"illegal date at line ", ""};
    case SampleFault::Time:
      return {"illegal time at line ", ""};
    case SampleFault::Value:
      return {"cannot read sample value at line ", ""};
    case SampleFault::BelowLowest:
      return {"illegal sample value at line ", "; lower limit is -1.0E37."};
    case SampleFault::FifthItem:
      return {"illegal optional fifth item on line ", "; item must be \"x\" if present."};
    case SampleFault::None:
      break;
  }
  REPORT_CALL_ERROR("show_sample_fault");
}

}  // namespace

void show_sample_fault(SampleFault fault, std::int64_t line_number, std::string_view file_name) {
  const Wording wording = wording_of(fault);
  FixedText<15> line_text;
  line_number_text(line_number, line_text);
  compose_message({wording.what, line_text.trimmed(), " of site sample file ",
                   trim_trailing(file_name), wording.tail});
  WRITE_MESSAGE({.error = true, .blank_before = true});
}

}  // namespace teklind
