#include "driver/samplefault.h"

#include <string>

#include "files/console.h"
#include "text/linsplit.h"

namespace teklind {

namespace {

bool separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

}  // namespace

void note_insufficient_entries(std::string_view file, std::int64_t line) {
  const std::string_view text = line_buffer.view();
  int items = 0;
  std::string_view first;
  for (std::size_t i = 0; i < text.size();) {
    if (separator(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !separator(text[end])) ++end;
    if (items == 0) first = text.substr(i, end - i);
    ++items;
    i = end;
  }
  std::string note = "line " + std::to_string(line) + " of site sample file " + std::string(file);
  // A first item too long for a site identifier names no site: a line of
  // one very long word is the usual cause.
  if (first.size() <= 10) note += " (site " + std::string(first) + ")";
  note += " holds " + std::to_string(items) + (items == 1 ? " item" : " items") +
          "; a sample needs a site, a date, a time and a flow";
  if (first.size() > 10) {
    note += "; its first item, " + std::to_string(first.size()) +
            " characters long, is too long for a site identifier";
  }
  console_note(Note::data_fault, note);
}

void note_improper_group(std::string_view file, std::string_view site, std::int64_t start_line) {
  console_note(Note::data_fault,
               "site " + std::string(site) + " in site sample file " + std::string(file) +
                   ", in its group from line " + std::to_string(start_line) +
                   ": two samples around a requested date/time share one time or are out of "
                   "time order");
}

}  // namespace teklind
