/*
 * Turns a fault in a site sample line or group into words for the user. show_sample_fault writes a
 * full error message, using wording_of for the text on either side of the line number and file
 * name. item_fault and the detail functions instead return a single line that names the file, the
 * line, the item and what was expected there. sample_fault_detail and insufficient_entries_detail
 * read line_buffer, so they must run while the faulty line is still the one held there.
 */
#include "driver/samplefault.h"

#include <string>

#include "files/console.h"
#include "files/writmess.h"
#include "text/dateorder.h"
#include "text/fixedtext.h"
#include "text/linsplit.h"
#include "text/num2char.h"
#include "text/runend.h"
#include "text/shown.h"
#include "text/syntax.h"

namespace teklind {

namespace {

// What a message says before the line number, and after the file name.
struct Wording {
  std::string_view what;
  std::string_view tail;
};

// Each fault has the words that go before its line number and those that come after the file name;
// only the lower-limit and fifth-item faults have such a tail. SampleFault::None has no wording
// and ends in a call error.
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

std::string item_fault(std::string_view file, std::int64_t line, int item, std::string_view text,
                       std::string_view expected) {
  // The item is cut before it is shown, and "..." marks the cut: an item of 45 characters shows
  // its first 40 and then "...".
  std::string shown = shown_argument(text.substr(0, ITEM_SHOWN));
  if (text.size() > ITEM_SHOWN) shown += "...";
  return std::string(trim_trailing(file)) + ": line " + std::to_string(line) + ", item " +
         std::to_string(item) + " '" + shown + "': " + std::string(expected);
}

std::string date_expected() {
  return std::string("not a date in the ") + date_form() + " order that " +
         std::string(date_order_source) + " sets";
}

std::string sample_line_form() { return std::string("SITE ") + date_form() + " hh:mm:ss FLOW"; }

std::string sample_fault_detail(SampleFault fault, std::int64_t line_number,
                                std::string_view file_name) {
  // Item numbers follow the order of a sample line: 2 is the date, 3 the time, 4 the flow and 5
  // the optional mark.
  switch (fault) {
    case SampleFault::Date:
      return item_fault(file_name, line_number, 2, line_item(2), date_expected());
    case SampleFault::Time:
      return item_fault(file_name, line_number, 3, line_item(3), TIME_EXPECTED);
    case SampleFault::Value:
      return item_fault(file_name, line_number, 4, line_item(4), "not a number");
    case SampleFault::BelowLowest:
      return item_fault(file_name, line_number, 4, line_item(4),
                        "below the lowest flow a sample may have, -1.0E37");
    case SampleFault::FifthItem:
      return item_fault(file_name, line_number, 5, line_item(5),
                        "a fifth item can only be x, which leaves the sample out");
    case SampleFault::None:
      break;
  }
  REPORT_CALL_ERROR("sample_fault_detail");
}

// Counts the items by walking line_buffer itself, where a run of separators counts as one gap, and
// keeps the first item as the likely site. For example, "A1 01/02/2001" gives 2 items, site A1.
std::string insufficient_entries_detail(std::string_view file, std::int64_t line) {
  const std::string_view text = line_buffer.view();
  int items = 0;
  std::string_view first;
  for (std::size_t i = 0; i < text.size();) {
    if (syntax::is_item_separator(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !syntax::is_item_separator(text[end])) ++end;
    if (items == 0) first = text.substr(i, end - i);
    ++items;
    i = end;
  }
  std::string note = "line " + std::to_string(line) + " of site sample file " + std::string(file);
  // A first item too long for a site identifier names no site: a line of
  // one very long word is the usual cause.
  if (!first.empty() && first.size() <= syntax::LONGEST_SITE_ID) {
    note += " (site " + std::string(first) + ")";
  }
  // Gives "1 item" but "0 items" or "3 items".
  note += " holds " + std::to_string(items) + (items == 1 ? " item" : " items") +
          "; a sample needs a site, a date, a time and a flow";
  // A first item too long to be a site gets its length stated here, in place of the site note
  // above.
  if (first.size() > syntax::LONGEST_SITE_ID) {
    note += "; its first item, " + std::to_string(first.size()) +
            " characters long, is too long for a site identifier";
  }
  return note;
}

std::string improper_group_detail(std::string_view file, std::string_view site,
                                  std::int64_t start_line) {
  // The start line tells the user which group is meant when the site has more than one.
  return "site " + std::string(site) + " in site sample file " + std::string(file) +
         ", in its group from line " + std::to_string(start_line) +
         ": two samples around a requested date/time share one time or are out of time order";
}

}  // namespace teklind
