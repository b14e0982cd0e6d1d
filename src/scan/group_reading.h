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
Reading read_group_lines(const char* p, const char* const end, Group& group, DateMemo& dates) {
  InHand hand{WrittenText(group.written, group.written_length), group.site, group.start_line};
  Samples samples(group);
  Remembered& remembered = remembered_in(dates);
  WrittenText date(dates.text, dates.length);
  std::int32_t day = dates.day;

  Layouts& layouts = remembered.layouts;
  Layouts::Layout* laid_out = layouts.none();  // the layout in hand, and its lines' shape
  // A copy, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change it.
  TimeMemo times = remembered.times;
  DecimalForms& decimal_forms = remembered.decimal_forms;
  // The line before, when it was taken as a sample of the group and laid
  // out as this one: a line that starts as it did has its identifier, the
  // group's, and its date, of the day in hand.
  const char* previous = nullptr;
  // The last line taken as a sample, of any group, when it was laid out as
  // this one: a line that starts as it did but for its identifier has its
  // date.
  const char* last_sample = nullptr;
  // The last two sample lines were laid out alike: the lines that follow
  // may well be too, and keep their shape.
  bool alike = false;
  // The last line kept its layout's shape, and was of the remembered date:
  // the lines that follow may well keep theirs.
  bool by_layout = false;

  Reading reading;
  std::int64_t lines = 0;
  // Its constants, made once: a kernel keeps them in registers.
  const Ops ops;
  FeedScan<Ops> feeds(ops, p, end);
  while (p < end) {
    if (*p == '\n') {
      // Empty lines keep the runs of lines alike going: one alone, as
      // after every line of a double-spaced file, or a run of them.
      if (p + 1 < end && p[1] == '\n') {
        p = past_line_feeds(ops, p, end, lines);
        feeds.restart(p);
      } else {
        feeds.next();
        ++p;
        ++lines;
      }
      continue;
    }
    if (alike && laid_out->shape.tail_columns != 0 &&
        ops.same_start(p, last_sample, laid_out->shape.after_id)) {
      const Followed followed = follow_shape(ops, laid_out->shape, day, p, end, previous,
                                             last_sample, lines, hand, samples, group);
      if (followed.lines > 0) {
        lines += followed.lines;
        feeds.restart(p);
      } else if (followed.other_shape) {
        laid_out->shape.broken();
      }
      if (p >= end) break;
    } else if (by_layout) {
      const LayoutRun run = follow_layouts(ops, layouts, hand.id, date, day, p, end, samples);
      if (run.lines > 0) {
        lines += run.lines;
        feeds.restart(p);
        // The last line taken is a sample of the group, of the day in hand.
        laid_out = run.layout;
        previous = run.layout->places.start != 0 ? run.last : nullptr;
        last_sample = previous;
        // Two lines running of one layout: the shape loop may take the
        // lines that follow.
        alike = run.alike && previous != nullptr;
        if (alike) continue;
      }
      if (p >= end) break;
    }
    alike = false;
    by_layout = false;
    // The line must end before the end of the bytes read.
    const char* line_end = feeds.next();
    if (line_end == nullptr) break;
    if (!hand.collecting()) {
      line_end = pass_over(ops, feeds, hand.id, p, line_end, lines);
      if (line_end == nullptr) break;
    }
    const auto feed = static_cast<int>(line_end - p);
    const int length = line_length(p, line_end);
    // A line of 64 columns or more is read as its first 64 when the rest,
    // up to where the plain reading cuts it, is blanks: lines padded to a
    // fixed width.
    if (length > 64 && !all_blanks(p + 64, (length < LINE_CUT ? length : LINE_CUT) - 64)) break;
    const std::uint64_t items = ~ops.separators(p) & columns_before(length);
    if (items == 0) {
      // A blank line is passed over; one of other separators brings a
      // message.
      if (!all_blanks(p, length < 64 ? length : 64)) break;
      ++lines;
      p = line_end + 1;
      continue;
    }
    if (items != laid_out->places.items) {
      laid_out = layouts.of(items);
      if (laid_out == nullptr) break;
      previous = nullptr;
      last_sample = nullptr;
    }
    const ItemPlaces& layout = laid_out->places;

    const bool known_start = previous != nullptr && ops.same_start(p, previous, layout.start);
    previous = nullptr;
    if (!known_start) {
      if (layout.id_length != hand.id.length || !ops.same_text(p + layout.id_column, hand.id)) {
        if (group.rules == nullptr) {
          reading.stop = Stop::OtherIdentifier;
          reading.id_column = layout.id_column;
          reading.id_length = layout.id_length;
          break;
        }
        // The line is taken as a line of the group the rules leave in
        // hand: of the identifier's site, which may be the group's.
        const WrittenText written(p + layout.id_column, layout.id_length);
        if (!take_known(written, lines, hand, samples, group)) {
          // Met first in this reading, or no room is left for another
          // closed group: the rules decide.
          put_back(hand, samples, group);
          group.rules->other_identifier(p + layout.id_column, layout.id_length, lines);
          hand = {written, group.site, group.start_line};
          samples.continue_from(group.first, group.count);
        }
      }
      if (hand.collecting() &&
          (layout.date_length != date.length || !ops.same_text(p + layout.date_column, date))) {
        // Another date: a bad one is left to the plain reading, which
        // gives its message.
        if (!read_sample_day(p + layout.date_column, layout.date_length, day)) break;
        date = remember_date(p + layout.date_column, layout.date_length, day, dates);
      }
    }
    if (hand.collecting()) {
      if (samples.full()) break;
      LineShape& shape = laid_out->shape;
      const char* const time = p + layout.time_column;
      std::int32_t seconds = 0;
      double value = 0.0;
      bool excluded = false;
      // Whether decimal_forms now holds this value's form at its length.
      bool in_form = false;
      if (shape.tail_columns != 0 && ops.same_shape(time, shape.tail, shape.item_columns)) {
        // The line keeps its layout's shape, whatever its separators: a
        // good time but for the ranges of its fields, and a value of the
        // form kept.
        std::uint64_t whole = 0;
        if (!ops.shape_digits(time, shape, seconds, whole)) break;
        if (!value_of_whole(whole, time + shape.value_offset, shape.form, value) &&
            (!read_sample_flow(p + layout.value_column, layout.value_length, value) ||
             value < syntax::LOWEST_SAMPLE_VALUE)) {
          break;
        }
        by_layout = date.length != 0 && dates.day == day;
      } else {
        if (shape.tail_columns != 0) shape.broken();
        if (!layout.plain) {
          // The mark x, alone as the fifth item.
          if (layout.bad_fifth || (p[layout.mark_column] | 0x20) != syntax::EXCLUSION_MARK) {
            break;
          }
          excluded = true;
        }
        if (!read_time(time, layout, times, seconds) ||
            !read_flow(p + layout.value_column, layout.value_length, decimal_forms, value,
                       in_form)) {
          break;
        }
        // The lines that follow may well keep this one's shape.
        if (!excluded && in_form && --shape.wait <= 0) {
          shape.keep(p, layout, feed, decimal_forms.by_length[layout.value_length]);
        }
      }
      if (!excluded) {
        // A sample earlier than the one before it brings a warning.
        if (!samples.take(day, seconds, value)) break;
      }
      if (layout.start != 0) {
        alike = last_sample != nullptr;
        previous = p;
        last_sample = p;
      }
    }
    ++lines;
    p += feed + 1;
  }
  put_back(hand, samples, group);
  remembered.times = times;
  reading.at = p;
  reading.lines = lines;
  return reading;
}

}  // namespace
}  // namespace teklind::scan
