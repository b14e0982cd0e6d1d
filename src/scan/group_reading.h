// The one reading of the sample lines of a group, written once and
// instantiated by each kernel file with its operations on 64 columns at
// once (read_group_lines): the main loop of GroupReader (group_reader.h)
// and a line read in full. A line is split by its item mask and each item
// read from a word or two; what the lines of a file repeat is remembered
// from one reading to the next: each layout and the shape of its lines, the
// date and the time as last written, the form of a flow at each length,
// and the sites of the identifiers met. Runs of lines that repeat are taken
// by the loops of runs.h. A date read afresh, and a time or a flow of a
// rarer form, are read by functions compiled with the build's own flags
// (kernel_entries.h), as the plain reading reads them.
//
// Internal linkage throughout, as in every header of the kernels (words.h).
#pragma once

#include <cstdint>
#include <cstring>

#include "scan/group_reader.h"
#include "scan/groups.h"
#include "scan/kernel.h"
#include "scan/kernel_entries.h"
#include "scan/layouts.h"
#include "scan/lines.h"
#include "scan/runs.h"
#include "scan/words.h"
#include "text/syntax.h"

namespace teklind::scan {
namespace {

static_assert(syntax::EXCLUSION_MARK >= 'a' && syntax::EXCLUSION_MARK <= 'z',
              "the mark is matched in either case by setting the lower-case bit");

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
                                 KernelMemory& memory) {
  std::memset(memory.date, 0, sizeof memory.date);
  memory.date_length = 0;
  if (length <= 16) {
    std::memcpy(memory.date, text, static_cast<std::size_t>(length));
    memory.date_length = length;
    memory.day = day;
  }
  return WrittenText(memory.date, memory.date_length);
}

// Each line goes to the run that may take it: lines alike, after two laid
// out alike; lines whose separators change, after one that kept its
// layout's shape; else it is read in full, and the runs start afresh.
template <class Ops>
Reading GroupReader<Ops>::read() {
  while (p_ < end_) {
    if (*p_ == '\n') {
      pass_empty_lines();
      continue;
    }
    if (alike_ && laid_out_->shape.tail_columns != 0 &&
        ops_.same_start(p_, last_sample_, laid_out_->shape.after_id)) {
      follow_alike();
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
  reading_.next = p_;
  reading_.lines = lines_;
  return reading_;
}

// Empty lines keep the runs of lines alike going: one alone, as after
// every line of a double-spaced file, or a run of them.
template <class Ops>
void GroupReader<Ops>::pass_empty_lines() {
  if (p_ + 1 < end_ && p_[1] == '\n') {
    p_ = past_line_feeds(ops_, p_, end_, lines_);
    feeds_.restart(p_);
  } else {
    feeds_.next();
    ++p_;
    ++lines_;
  }
}

// Reads the line at p_ in full and takes it, or passes over it when it
// is blank or of a group no request names; false, taking nothing, for a
// line the plain reading must take.
template <class Ops>
bool GroupReader<Ops>::read_in_full() {
  // The line must end before the end of the bytes read.
  const char* line_end = feeds_.next();
  if (line_end == nullptr) return false;
  if (!hand_.collecting()) {
    line_end = pass_over(line_end);
    if (line_end == nullptr) return false;
  }
  const auto feed = static_cast<int>(line_end - p_);
  const int length = line_length(p_, line_end);
  // A line of 64 columns or more is read as its first 64 when the rest is
  // blanks: lines padded to a fixed width. Any other line that long goes
  // to the plain reading, which also warns of what is lost past its cut.
  if (length > 64 && !all_blanks(p_ + 64, length - 64)) return false;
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
  const bool known_start =
      previous_ != nullptr && ops_.same_start(p_, previous_, layout.head_columns);
  previous_ = nullptr;
  if (!known_start && !take_group_and_date(layout)) return false;
  if (hand_.collecting()) {
    if (samples_.full() || !take_sample(layout, feed)) return false;
    if (layout.head_columns != 0) {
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
template <class Ops>
bool GroupReader<Ops>::take_group_and_date(const ItemPlaces& layout) {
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
  if (hand_.collecting() && (layout.date_length != date_.length || !ops_.same_text(date, date_))) {
    // Another date: a bad one is left to the plain reading, which gives
    // its message.
    if (!read_sample_day(date, layout.date_length, day_)) return false;
    date_ = remember_date(date, layout.date_length, day_, memory_);
  }
  return true;
}

// Takes the line at p_, laid out as `layout`, its line feed at column
// `feed`, as a sample of the group in hand, or checks it when it is
// marked x. False for a line the plain reading must take.
template <class Ops>
bool GroupReader<Ops>::take_sample(const ItemPlaces& layout, int feed) {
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
    by_layout_ = date_.length != 0 && memory_.day == day_;
    return samples_.take(day_, seconds, value);
  }
  if (shape.tail_columns != 0) shape.broken();
  bool excluded = false;
  if (!layout.four_items) {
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
  // Not taken when earlier than the sample before it: the plain reading
  // takes it, and warns.
  return samples_.take(day_, seconds, value);
}

// Where the next line starts, after the line feed at column `feed`.
template <class Ops>
void GroupReader<Ops>::next_line(int feed) {
  ++lines_;
  p_ += feed + 1;
}

template <class Ops>
Reading read_group_lines(const char* p, const char* end, Group& group, KernelMemory& memory) {
  return GroupReader<Ops>(p, end, group, memory).read();
}

}  // namespace
}  // namespace teklind::scan
