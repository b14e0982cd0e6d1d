// The one reading of the plain sample lines of a group, written once and
// instantiated by each kernel file with its operations on 64 columns at
// once (read_group_lines). A line is split by its item mask and each item
// read from a word or two; what the lines of a file repeat is remembered
// from one reading to the next: each layout and the shape of its lines, the
// date and the time as last written, the form of a flow at each length,
// and the sites of the identifiers met. Runs of lines that repeat are taken
// by the loops of runs.h. A date read afresh, and a time or a flow of a
// rarer form, are read by functions compiled with the build's own flags
// (kernels.h), as the plain reading reads them.
//
// Each kernel file is compiled with its own instruction-set flags. So that
// no function compiled for one instruction set is ever linked in place of
// another's, everything here has internal linkage (an unnamed namespace)
// and takes from elsewhere only compiler builtins and constants.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "scan/groups.h"
#include "scan/kernel.h"
#include "scan/kernels.h"
#include "scan/layouts.h"
#include "scan/lines.h"
#include "scan/runs.h"
#include "scan/words.h"
#include "text/syntax.h"

namespace teklind::scan {
namespace {

static_assert(syntax::EXCLUSION_MARK >= 'a' && syntax::EXCLUSION_MARK <= 'z',
              "the mark is matched in either case by setting the lower-case bit");

// What a kernel remembers from one reading to the next: nothing of it
// points into the read buffer, so that a line handed to the plain reading
// costs that line only.
struct Remembered {
  Layouts layouts;
  TimeMemo times;
  DecimalForms decimal_forms;
  // Made in place in a DateMemo's tables by this kernel's own placement
  // form: the standard one is a global inline function, which a build
  // without optimisation would emit here for the linker to share.
  static void* operator new(std::size_t, void* place) noexcept { return place; }
};
static_assert(sizeof(Remembered) <= DateMemo::TABLES_SIZE && alignof(Remembered) <= 64);
static_assert(std::is_trivially_destructible_v<Remembered>);
// Marks the tables of a DateMemo as laid out by this kernel: each kernel
// file has its own.
char this_kernel = 0;

// The tables of `memo`, made afresh when another kernel, or none, laid
// them out.
inline Remembered& remembered_in(DateMemo& memo) {
  if (memo.owner != &this_kernel) {
    new (memo.tables) Remembered;
    memo.owner = &this_kernel;
  }
  return *std::launder(reinterpret_cast<Remembered*>(memo.tables));
}

// The seconds of day of the time at `time`, laid out as `layout`; false
// where the plain reading refuses it. A time of another form than hh:mm:ss
// or h:mm:ss, or out of range, is read as the plain reading reads it.
inline bool read_time(const char* time, const ItemPlaces& layout, TimeMemo& times,
                      std::int32_t& seconds) {
  seconds = layout.word_time ? steady_time(time_word(time, layout.time_length), times) : -1;
  return seconds >= 0 || read_sample_time(time, layout.time_length, seconds);
}

// The value of the flow of `length` characters at p; false where the plain
// reading refuses it, or it is below the lowest sample value. `in_form`
// tells whether `forms` now holds its form at its length. A short decimal
// is far above the lowest value: only a value with an exponent needs the
// test, which then need not wait for every value's division.
inline bool read_flow(const char* p, int length, DecimalForms& forms, double& value,
                      bool& in_form) {
  in_form = true;
  if (same_form_decimal(p, length, forms, value) || short_decimal(p, length, value, forms)) {
    return true;
  }
  if (exact_number(p, length, value)) {
    in_form = keep_exponent_form(p, length, forms);
  } else {
    // A long mantissa, or a power of ten beyond the exact ones: read as
    // the plain reading reads it.
    if (!read_sample_flow(p, length, value)) return false;
    in_form = false;
  }
  return value >= syntax::LOWEST_SAMPLE_VALUE;
}

// Remembers the date of `length` characters at `text`, of `day`, as the
// date of the lines that follow, and returns it. A date too long to
// remember is read afresh on every line, and so is the one remembered
// before, whose day is no longer the day in hand.
inline WrittenText remember_date(const char* text, std::int32_t length, std::int32_t day,
                                 DateMemo& dates) {
  std::memset(dates.text, 0, sizeof dates.text);
  dates.length = 0;
  if (length <= 16) {
    std::memcpy(dates.text, text, static_cast<std::size_t>(length));
    dates.length = length;
    dates.day = day;
  }
  return WrittenText(dates.text, dates.length);
}

// Takes the lines from p on while they are plain lines of the group, as
// read_lines does (kernel.h). `Ops` are the kernel's own operations, each
// on the columns from p, one bit a column:
//   separators(p)       the item separators of 64 columns;
//   head_separators(p)  those of the first 32;
//   feeds(p)            the line feeds of 64 columns;
//   same_shape(p, shape, marked)  whether the characters at p, digits as
//                       zeros, are those of `shape` in the columns marked
//                       (of 32);
//   same_start(p, q, marked)  whether the lines at p and q have the same
//                       characters in the columns marked (of 32);
//   same_text(p, text)  whether the characters at p are `text`;
//   shape_digits(time, shape, seconds, whole)  the seconds of the time at
//                       `time` and the whole number of the mantissa of a
//                       line known to keep `shape`; false when a field of
//                       the time is out of its range.
template <class Ops>
class GroupReader {
 public:
  GroupReader(const char* p, const char* end, Group& group, DateMemo& dates)
      : p_(p),
        end_(end),
        group_(group),
        dates_(dates),
        remembered_(remembered_in(dates)),
        hand_{WrittenText(group.written, group.written_length), group.site, group.start_line},
        samples_(group),
        date_(dates.text, dates.length),
        day_(dates.day),
        laid_out_(remembered_.layouts.none()),
        times_(remembered_.times),
        feeds_(ops_, p, end) {}

  Reading read() {
    while (p_ < end_) {
      if (*p_ == '\n') {
        pass_empty_lines();
        continue;
      }
      if (alike_ && laid_out_->shape.tail_columns != 0 &&
          ops_.same_start(p_, last_sample_, laid_out_->shape.after_id)) {
        follow_shapes();
      } else if (by_layout_ && follow_layout_changes()) {
        continue;
      }
      if (p_ >= end_) break;
      alike_ = false;
      by_layout_ = false;
      if (!read_in_full()) break;
    }
    // The group in hand and its samples, for the rules or the next reading.
    put_back(hand_, samples_, group_);
    remembered_.times = times_;
    reading_.at = p_;
    reading_.lines = lines_;
    return reading_;
  }

 private:
  // Empty lines keep the runs of lines alike going: one alone, as after
  // every line of a double-spaced file, or a run of them.
  void pass_empty_lines() {
    if (p_ + 1 < end_ && p_[1] == '\n') {
      p_ = past_line_feeds(ops_, p_, end_, lines_);
      feeds_.restart(p_);
    } else {
      feeds_.next();
      ++p_;
      ++lines_;
    }
  }

  // Lines alike but perhaps for their identifier, after two laid out alike.
  void follow_shapes() {
    const Followed followed = follow_shape(ops_, laid_out_->shape, day_, p_, end_, previous_,
                                           last_sample_, lines_, hand_, samples_, group_);
    if (followed.lines > 0) {
      lines_ += followed.lines;
      feeds_.restart(p_);
    } else if (followed.other_shape) {
      laid_out_->shape.broken();
    }
  }

  // Lines of the group and date in hand whose layout changes; true when
  // the last two were laid out alike, so that the shape loop may take the
  // lines that follow.
  bool follow_layout_changes() {
    const LayoutRun run =
        follow_layouts(ops_, remembered_.layouts, hand_.id, date_, day_, p_, end_, samples_);
    if (run.lines == 0) return false;
    lines_ += run.lines;
    feeds_.restart(p_);
    // The last line taken is a sample of the group, of the day in hand.
    laid_out_ = run.layout;
    previous_ = run.layout->places.start != 0 ? run.last : nullptr;
    last_sample_ = previous_;
    alike_ = run.alike && previous_ != nullptr;
    return alike_;
  }

  // Reads the line at p_ in full and takes it, or passes over it when it
  // is blank or of a group no request names; false, taking nothing, for a
  // line the plain reading must take.
  bool read_in_full() {
    // The line must end before the end of the bytes read.
    const char* line_end = feeds_.next();
    if (line_end == nullptr) return false;
    if (!hand_.collecting()) {
      line_end = pass_over(ops_, feeds_, hand_.id, p_, line_end, lines_);
      if (line_end == nullptr) return false;
    }
    const auto feed = static_cast<int>(line_end - p_);
    const int length = line_length(p_, line_end);
    // A line of 64 columns or more is read as its first 64 when the rest,
    // up to where the plain reading cuts it, is blanks: lines padded to a
    // fixed width.
    if (length > 64 && !all_blanks(p_ + 64, (length < LINE_CUT ? length : LINE_CUT) - 64)) {
      return false;
    }
    // Anything but blanks past the cut is not read: the plain reading takes
    // such a line, and warns of what is lost.
    if (length > LINE_CUT && !all_blanks(p_ + LINE_CUT, length - LINE_CUT)) return false;
    const std::uint64_t items = ~ops_.separators(p_) & columns_before(length);
    if (items == 0) {
      // A blank line is passed over; one of other separators brings a
      // message.
      if (!all_blanks(p_, length < 64 ? length : 64)) return false;
      next_line(feed);
      return true;
    }
    if (items != laid_out_->places.items) {
      laid_out_ = remembered_.layouts.of(items);
      if (laid_out_ == nullptr) return false;
      previous_ = nullptr;
      last_sample_ = nullptr;
    }
    const ItemPlaces& layout = laid_out_->places;
    const bool known_start = previous_ != nullptr && ops_.same_start(p_, previous_, layout.start);
    previous_ = nullptr;
    if (!known_start && !take_group_and_date(layout)) return false;
    if (hand_.collecting()) {
      if (samples_.full() || !take_sample(layout, feed)) return false;
      if (layout.start != 0) {
        alike_ = last_sample_ != nullptr;
        previous_ = p_;
        last_sample_ = p_;
      }
    }
    next_line(feed);
    return true;
  }

  // The line at p_, laid out as `layout`, does not start as the sample line
  // before it: its identifier may start another group and its date may be
  // another. False for a line the plain reading must take.
  bool take_group_and_date(const ItemPlaces& layout) {
    const char* const id = p_ + layout.id_column;
    if (layout.id_length != hand_.id.length || !ops_.same_text(id, hand_.id)) {
      if (group_.rules == nullptr) {
        reading_.stop = Stop::OtherIdentifier;
        reading_.id_column = layout.id_column;
        reading_.id_length = layout.id_length;
        return false;
      }
      // The line is taken as a line of the group the rules leave in hand:
      // of the identifier's site, which may be the group's.
      const WrittenText written(id, layout.id_length);
      if (!take_known(written, lines_, hand_, samples_, group_)) {
        // Not known, or no room is left for another closed group: the
        // rules decide.
        put_back(hand_, samples_, group_);
        group_.rules->other_identifier(id, layout.id_length, lines_);
        hand_ = {written, group_.site, group_.start_line};
        samples_.continue_from(group_.first, group_.count);
      }
    }
    const char* const date = p_ + layout.date_column;
    if (hand_.collecting() &&
        (layout.date_length != date_.length || !ops_.same_text(date, date_))) {
      // Another date: a bad one is left to the plain reading, which gives
      // its message.
      if (!read_sample_day(date, layout.date_length, day_)) return false;
      date_ = remember_date(date, layout.date_length, day_, dates_);
    }
    return true;
  }

  // Takes the line at p_, laid out as `layout`, its line feed at column
  // `feed`, as a sample of the group in hand, or checks it when it is
  // marked x. False for a line the plain reading must take.
  bool take_sample(const ItemPlaces& layout, int feed) {
    LineShape& shape = laid_out_->shape;
    const char* const time = p_ + layout.time_column;
    std::int32_t seconds = 0;
    double value = 0.0;
    if (shape.tail_columns != 0 && ops_.same_shape(time, shape.tail, shape.item_columns)) {
      // The line keeps its layout's shape, whatever its separators: a good
      // time but for the ranges of its fields, and a value of the form
      // kept.
      std::uint64_t whole = 0;
      if (!ops_.shape_digits(time, shape, seconds, whole)) return false;
      if (!value_of_whole(whole, time + shape.value_offset, shape.form, value) &&
          (!read_sample_flow(p_ + layout.value_column, layout.value_length, value) ||
           value < syntax::LOWEST_SAMPLE_VALUE)) {
        return false;
      }
      by_layout_ = date_.length != 0 && dates_.day == day_;
      return samples_.take(day_, seconds, value);
    }
    if (shape.tail_columns != 0) shape.broken();
    bool excluded = false;
    if (!layout.plain) {
      // The mark x, alone as the fifth item.
      if (layout.bad_fifth || (p_[layout.mark_column] | 0x20) != syntax::EXCLUSION_MARK) {
        return false;
      }
      excluded = true;
    }
    DecimalForms& forms = remembered_.decimal_forms;
    bool in_form = false;  // whether `forms` holds the value's form at its length
    if (!read_time(time, layout, times_, seconds) ||
        !read_flow(p_ + layout.value_column, layout.value_length, forms, value, in_form)) {
      return false;
    }
    if (excluded) return true;
    // The lines that follow may well keep this one's shape.
    if (in_form && --shape.wait <= 0) {
      shape.keep(p_, layout, feed, forms.by_length[layout.value_length]);
    }
    // A sample earlier than the one before it brings a warning.
    return samples_.take(day_, seconds, value);
  }

  // Where the next line starts, after the line feed at column `feed`.
  void next_line(int feed) {
    ++lines_;
    p_ += feed + 1;
  }

  // Its constants, made once: a kernel keeps them in registers.
  const Ops ops_{};
  const char* p_;  // the line in hand
  const char* const end_;
  Group& group_;
  DateMemo& dates_;
  Remembered& remembered_;
  InHand hand_;
  Samples samples_;
  WrittenText date_;  // the date remembered, of day_
  std::int32_t day_;
  Layouts::Layout* laid_out_;  // the layout in hand, and its lines' shape
  TimeMemo times_;
  FeedScan<Ops> feeds_;
  // The line before, when it was taken as a sample of the group and laid
  // out as this one: a line that starts as it did has its identifier, the
  // group's, and its date, of the day in hand.
  const char* previous_ = nullptr;
  // The last line taken as a sample, of any group, when it was laid out as
  // this one: a line that starts as it did but for its identifier has its
  // date.
  const char* last_sample_ = nullptr;
  // The last two sample lines were laid out alike: the lines that follow
  // may well be too, and keep their shape.
  bool alike_ = false;
  // The last line kept its layout's shape, and was of the remembered date:
  // the lines that follow may well keep theirs.
  bool by_layout_ = false;
  std::int64_t lines_ = 0;  // taken
  Reading reading_{};       // aggregate-initialised: no shared constructor emitted here
};

template <class Ops>
Reading read_group_lines(const char* p, const char* end, Group& group, DateMemo& dates) {
  return GroupReader<Ops>(p, end, group, dates).read();
}

}  // namespace
}  // namespace teklind::scan
