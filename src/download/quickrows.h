// The route of nearly every data row of a download: the row found in the
// line reader's buffer in one pass (RowScanner), its site and zone code
// compared with the row before's, its time and flow read where they are
// written as usual. Whatever is unusual about a row (a quote, a site or a
// zone code that is not fit, a time that is refused) leaves it unread, for
// the reader's full reading, which says what is wrong: so a row read here
// gives the sample the full reading would.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "download/columns.h"
#include "download/fields.h"
#include "download/samples.h"
#include "download/zonecache.h"
#include "files/linereader.h"
#include "scan/flow_form.h"
#include "text/fixedtext.h"
#include "text/syntax.h"
#include "timevol/isotime.h"

namespace teklind::download {
// Internal linkage, as the native scan's number reading it holds has.
namespace {

static_assert(LineReader::SLACK >= HeldField::LONGEST && LineReader::SLACK >= 64 &&
                  LineReader::SLACK >= 2 * 8 + scan::LONGEST_FORM,
              "a field in the buffer is readable for as many bytes as a held one has, and "
              "for the words a flow is read from");

class QuickRows {
 public:
  explicit QuickRows(char separator) : row_(separator) {}

  // Finds the next line and its first `wanted` fields; false for a line
  // that is not plainly a data row: one that does not have the `needed`
  // fields, a comment, or one whose first character is `header_initial`,
  // the first of a header row's (which the full reading tells apart).
  bool find(const LineReader& lines, std::size_t needed, std::size_t wanted, char header_initial) {
    if (wanted > RowScanner::MOST_FIELDS || !row_.scan(lines, wanted)) return false;
    const std::string_view line = row_.line();
    return !line.empty() && line[0] != '#' && line[0] != header_initial && row_.fields() >= needed;
  }

  // The site of the row found: the field of `column`, or `given` where
  // there is none. False for a site the full reading refuses.
  bool site(const std::optional<std::size_t>& column, std::string_view given, Sample& sample) {
    sample.site_as_before = false;
    if (!column) {
      sample.site = given;
      return true;
    }
    const std::string_view field = row_.field(*column);
    // The site held is the last sample's where no row was read otherwise
    // since (see read_otherwise).
    if (site_held_.same(field.data(), field.size())) {
      sample.site_as_before = true;
    } else {
      const std::string_view trimmed = trim_trailing(trim_leading(field));
      if (trimmed.empty() || trimmed.size() > static_cast<std::size_t>(syntax::LONGEST_SITE_ID) ||
          !site_held_.hold(field.data(), field.size())) {
        site_held_.forget();
        return false;
      }
      site_text_.assign(trimmed);
    }
    sample.site = site_text_;
    return true;
  }

  // Tells that a line was read the other way: the site held is then not
  // known to be the last sample's.
  void read_otherwise() {
    site_held_.forget();
    held_row_length_ = 0;
  }

  // The next row where it is the row last found here again but for the
  // hours and minutes of its time and the digits of its flow, as the rows
  // of one day of a site are: then its fields are where that row's were,
  // and hold the same but for those, which are read. `report_marks`: its
  // qualifier code is given too. False for any other row.
  bool take_like_held(LineReader& lines, bool report_marks, Sample& sample) {
    const char* const begin = lines.cursor();
    if (held_row_length_ == 0 ||
        static_cast<std::size_t>(lines.limit() - begin) < held_row_length_) {
      return false;
    }
    std::uint64_t differ = 0;
    for (std::size_t k = 0; k < ROW_WORDS; ++k) {
      differ |= (eight_bytes_at(begin + 8 * k) ^ held_row_[k]) & held_row_masks_[k];
    }
    const char* const t = begin + held_hours_at_;
    const auto digit = [t](std::size_t at) { return static_cast<unsigned>(t[at]) - unsigned{'0'}; };
    const unsigned hours = digit(0) * 10 + digit(1);
    if (differ != 0 || digit(0) > 9 || digit(1) > 9 || digit(3) > 5 || digit(4) > 9 || hours > 23) {
      return false;
    }
    // The flow is written in the form of the row's: its point and sign
    // are where they were, and digits where its digits were.
    const char* const flow = begin + held_flow_at_;
    const std::uint64_t values = eight_bytes_at(flow) ^ (ONES * '0');
    if (((((values & LOW_SEVEN) + ONES * 0x76) | values) & held_flow_digits_) != 0 ||
        !scan::value_in_form(flow, held_flow_form_, sample.flow)) {
      return false;
    }
    const unsigned minutes = digit(3) * 10 + digit(4);
    sample.site = held_row_site_;
    sample.site_as_before = true;
    sample.moment = {held_row_day_,
                     static_cast<std::int32_t>(hours * 3600 + minutes * 60) + held_row_seconds_};
    sample.zone = held_row_zone_;
    sample.usable = true;
    if (report_marks) [[unlikely]] {
      sample.qualifier = std::string_view(begin + held_qualifier_at_, held_qualifier_length_);
    }
    lines.advance_to(begin + held_row_length_);
    return true;
  }

  // The moment of the row found and the offset written with it; false for
  // a time the full reading refuses.
  bool time(std::size_t column, IsoDateMemo& dates, Sample& sample) {
    const std::string_view text = row_.field(column);
    if (time_like_held(text, sample)) return true;
    IsoTime time;
    if (read_iso_time(text, time, dates) != IsoFault::None) return false;
    sample.moment = time.moment;
    sample.zone.reset();
    if (time.offset_minutes) sample.zone = Zone{*time.offset_minutes, {}};
    hold_time(text, time);
    return true;
  }

  // A time written as the one held but for its hours and minutes (every
  // time read has them at the same places, after the date and T or a
  // blank) reads as it did with those changed: the same day, seconds,
  // fraction and offset. False for any other text.
  bool time_like_held(std::string_view text, Sample& sample) const {
    if (text.size() != held_time_length_ || held_time_length_ == 0) return false;
    std::uint64_t differ = 0;
    for (std::size_t k = 0; k < TIME_WORDS; ++k) {
      differ |= (eight_bytes_at(text.data() + 8 * k) ^ held_time_[k]) & held_time_masks_[k];
    }
    const char* const t = text.data();
    const auto digit = [t](std::size_t at) { return static_cast<unsigned>(t[at]) - unsigned{'0'}; };
    const unsigned hours = digit(HOURS) * 10 + digit(HOURS + 1);
    if (differ != 0 || digit(HOURS) > 9 || digit(HOURS + 1) > 9 || digit(MINUTES) > 5 ||
        digit(MINUTES + 1) > 9 || hours > 23) {
      return false;
    }
    const unsigned minutes = digit(MINUTES) * 10 + digit(MINUTES + 1);
    sample.moment = {held_day_,
                     static_cast<std::int32_t>(hours * 3600 + minutes * 60) + held_seconds_};
    sample.zone = held_offset_;
    return true;
  }

  // Holds a time read, with its hours and minutes left out.
  void hold_time(std::string_view text, const IsoTime& time) {
    held_time_length_ = 0;  // none held
    // A time read after blanks has its hours elsewhere.
    if (text.size() > 8 * TIME_WORDS || text.size() < MINUTES + 2 || text.front() == ' ') return;
    for (std::size_t k = 0; k < TIME_WORDS; ++k) {
      const std::size_t first = 8 * k;
      std::uint64_t mask =
          text.size() > first ? first_bytes_of_word(text.size() - first) : std::uint64_t{0};
      for (const std::size_t at : {HOURS, HOURS + 1, MINUTES, MINUTES + 1}) {
        if (at >= first && at < first + 8) mask &= ~(std::uint64_t{0xFF} << (8 * (at - first)));
      }
      held_time_masks_[k] = mask;
      held_time_[k] = eight_bytes_at(text.data() + first) & mask;
    }
    held_day_ = time.moment.day;
    held_seconds_ = time.moment.seconds % 60;
    held_offset_.reset();
    if (time.offset_minutes) held_offset_ = Zone{*time.offset_minutes, {}};
    held_time_length_ = text.size();
  }

  // The zone of the row's tz_cd code where its time has no offset; false
  // for a code not known.
  bool zone(std::size_t column, ZoneCache& zones, Sample& sample) {
    const std::string_view field = row_.field(column);
    if (!zone_held_.same(field.data(), field.size())) {
      const std::optional<Zone>& zone = zones.of(trim_trailing(trim_leading(field)));
      if (!zone || !zone_held_.hold(field.data(), field.size())) {
        zone_held_.forget();
        return false;
      }
      held_zone_ = *zone;
    }
    if (!sample.zone) sample.zone = held_zone_;
    return true;
  }

  // The flow of the row found; a row that ends before its flow column has
  // none. Read as the native scan reads its flows where it is a short
  // decimal (of the form of the flow before, or found from one word),
  // which gives the value read_flow() gives; read_flow() reads the rest.
  void flow(std::size_t column, Sample& sample) {
    if (column >= row_.fields()) {
      sample.usable = false;
      return;
    }
    const std::string_view field = row_.field(column);
    const auto length = static_cast<int>(field.size());
    sample.usable =
        (length > 0 && (scan::same_form_decimal(field.data(), length, forms_, sample.flow) ||
                        scan::short_decimal(field.data(), length, sample.flow, forms_))) ||
        read_flow(field, sample.flow);
  }

  // What a report draws of the row found: its qualifier code where there
  // is a qualifier column, and the flow field of a row with no flow.
  void marks(std::size_t flow, const std::optional<std::size_t>& qualifier, Sample& sample) const {
    if (!sample.usable) sample.no_flow = flow < row_.fields() ? row_.field(flow) : "";
    if (qualifier) sample.qualifier = *qualifier < row_.fields() ? row_.field(*qualifier) : "";
  }

  // Holds the row found, read to `sample`, as the template of the next
  // ones (see take_like_held), where it can be one: short enough, with a
  // flow, and a time with no blank before it.
  void hold_row(std::size_t time_column, std::size_t flow_column,
                const std::optional<std::size_t>& qualifier_column, const Sample& sample) {
    held_row_length_ = 0;  // none held
    const std::size_t length = row_.length_with_end();
    const std::string_view time = row_.field(time_column);
    if (length > 8 * ROW_WORDS || !sample.usable || time.size() < MINUTES + 2 ||
        time.front() == ' ' || flow_column >= row_.fields()) {
      return;
    }
    const char* const begin = row_.line().data();
    const auto at = [begin](std::string_view field) {
      return static_cast<std::size_t>(field.data() - begin);
    };
    // A flow of at most a word, of the form kept for its length: its value
    // is then read in that form from its digits alone.
    const std::string_view flow = row_.field(flow_column);
    double value = 0;
    if (flow.empty() || flow.size() > 8 ||
        !scan::same_form_decimal(flow.data(), static_cast<int>(flow.size()), forms_, value)) {
      return;
    }
    held_flow_form_ = forms_.by_length[flow.size()];
    held_hours_at_ = at(time) + HOURS;
    held_flow_at_ = at(flow);
    // The bytes that may differ: hours, minutes and the flow's.
    std::array<bool, 8 * ROW_WORDS> varies{};
    for (const std::size_t k :
         {held_hours_at_, held_hours_at_ + 1, held_hours_at_ + 3, held_hours_at_ + 4}) {
      varies[k] = true;
    }
    held_flow_digits_ = 0;  // the high bit of each digit's byte
    for (std::size_t k = 0; k < flow.size(); ++k) {
      if (flow[k] >= '0' && flow[k] <= '9') {
        varies[held_flow_at_ + k] = true;
        held_flow_digits_ |= std::uint64_t{0x80} << (8 * k);
      }
    }
    for (std::size_t k = 0; k < ROW_WORDS; ++k) {
      std::uint64_t mask = 0;
      for (std::size_t b = 0; b < 8; ++b) {
        const std::size_t place = 8 * k + b;
        if (place < length && !varies[place]) mask |= std::uint64_t{0xFF} << (8 * b);
      }
      held_row_masks_[k] = mask;
      held_row_[k] = eight_bytes_at(begin + 8 * k) & mask;
    }
    held_qualifier_at_ = 0;
    held_qualifier_length_ = 0;
    if (qualifier_column && *qualifier_column < row_.fields()) {
      const std::string_view qualifier = row_.field(*qualifier_column);
      held_qualifier_at_ = at(qualifier);
      held_qualifier_length_ = qualifier.size();
    }
    held_row_site_ = sample.site;
    held_row_day_ = sample.moment.day;
    held_row_seconds_ = sample.moment.seconds % 60;
    held_row_zone_ = sample.zone;
    held_row_length_ = length;
  }

  // Hands the row found out of the line reader, its time read from
  // `time_column`. The fields before the time and its date are held for
  // the next rows, which nearly always start alike.
  void take(LineReader& lines, std::size_t time_column, std::size_t flow_column,
            const std::optional<std::size_t>& qualifier_column, const Sample& sample) {
    hold_row(time_column, flow_column, qualifier_column, sample);
    if (!row_.holds_prefix()) {
      const std::string_view time = row_.field(time_column);
      const auto length =
          static_cast<std::size_t>(time.data() - row_.line().data()) + ISO_DATE_WIDTH + 1;
      if (time.size() > ISO_DATE_WIDTH + 1 && length <= RowScanner::LONGEST_PREFIX) {
        row_.hold_prefix(length, time_column);
      }
    }
    row_.take(lines);
  }

 private:
  RowScanner row_;
  HeldField site_held_;       // the site field as last written
  std::string site_text_;     // that site, trimmed
  HeldField zone_held_;       // the zone code field as last written
  Zone held_zone_;            // that code's zone
  scan::DecimalForms forms_;  // the forms of the flows read
  // The time last read by the full reading, but for its hours and minutes,
  // and what it read to.
  static constexpr std::size_t HOURS = ISO_DATE_WIDTH + 1;  // yyyy-mm-ddThh
  static constexpr std::size_t MINUTES = HOURS + 3;         // hh:mm
  static constexpr std::size_t TIME_WORDS = 4;
  std::size_t held_time_length_ = 0;  // 0: none held
  std::array<std::uint64_t, TIME_WORDS> held_time_{};
  std::array<std::uint64_t, TIME_WORDS> held_time_masks_{};
  std::int32_t held_day_ = 0;
  std::int32_t held_seconds_ = 0;  // past the minute
  std::optional<Zone> held_offset_;
  // The row last found, as a template of the next (see take_like_held).
  static constexpr std::size_t ROW_WORDS = 8;
  std::size_t held_row_length_ = 0;  // with its line end; 0: none held
  std::array<std::uint64_t, ROW_WORDS> held_row_{};
  std::array<std::uint64_t, ROW_WORDS> held_row_masks_{};  // of the bytes that must be the same
  std::size_t held_hours_at_ = 0;
  std::size_t held_flow_at_ = 0;
  std::uint64_t held_flow_digits_ = 0;
  scan::DecimalForm held_flow_form_;
  static constexpr std::uint64_t ONES = 0x0101010101010101;
  static constexpr std::uint64_t LOW_SEVEN = ONES * 0x7F;
  std::size_t held_qualifier_at_ = 0;
  std::size_t held_qualifier_length_ = 0;
  std::string_view held_row_site_;  // where its text lives on: site_text_ or the one given
  std::int32_t held_row_day_ = 0;
  std::int32_t held_row_seconds_ = 0;  // past the minute
  std::optional<Zone> held_row_zone_;
};

}  // namespace
}  // namespace teklind::download
