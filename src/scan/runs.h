// Runs of lines that repeat, each taken in a loop of its own that reads
// only what changes:
//   pass_over              lines of a group no request names;
//   follow_group           lines of one group alike but for their digits
//                          (a file of one site after another);
//   follow_shape           lines alike but for their identifier and
//                          digits, of sites met before (interleaved sites);
//   follow_layout_changes  lines of the group and date in hand whose
//                          separators change from line to line.
// Each stops at the first line it cannot take and leaves it, at p_, to the
// full reading.
//
// Internal linkage throughout, as in every header of the kernels (words.h).
#pragma once

#include <cstdint>

#include "scan/group_reader.h"
#include "scan/groups.h"
#include "scan/layouts.h"
#include "scan/lines.h"
#include "scan/words.h"

namespace teklind::scan {
namespace {

// Mostly four items start within a line's first 32 columns, the first of
// them the group's identifier as written, in the first column: a line of a
// group no request names is then checked for no more, and the rest of it
// is not looked at. Returns the end of the first line that needs more,
// with p_ at its start, or null where no whole line is left.
template <class Ops>
const char* GroupReader<Ops>::pass_over(const char* line_end) {
  // The columns of the last line passed over that are no separator: a line
  // with the same ones has its items where that line had them. (No line's
  // are all 64: it has 32 at most.)
  std::uint64_t passed = ~std::uint64_t{0};
  Place place(*this);
  return place.run([&]() -> const char* {
    for (;;) {
      // Its first 32 columns, or fewer: no wider than the line.
      const int length = line_length(place.line, line_end);
      const std::uint64_t head = ~ops_.head_separators(place.line) &
                                 ((std::uint64_t{1} << (length < 32 ? length : 32)) - 1);
      if (head != passed) {
        if ((head & 1) == 0 || ((head >> hand_.id.length) & 1) != 0 ||
            count_of(head & ~(head << 1)) < 4) {
          return line_end;
        }
        passed = head;
      }
      // A line past the cut goes to the full reading, which hands it to the
      // plain one where something is lost there, to be warned of.
      if (!hand_.id.is_at(place.line) || length > LINE_CUT) return line_end;
      pass_line(place.line, place.lines, line_end);
      line_end = feeds_.next();
      if (line_end == nullptr) return nullptr;
    }
  });
}

// The shape loop starts where the last two sample lines were laid out
// alike; the line feeds are looked for again after the lines it took, and
// a shape that no line keeps is given up.
template <class Ops>
void GroupReader<Ops>::follow_alike() {
  const std::int64_t lines_before = lines_;
  const bool other_shape = follow_shape();
  if (lines_ != lines_before) {
    feeds_.restart(p_);
  } else if (other_shape) {
    laid_out_->shape.broken();
  }
}

// Takes the lines from p_ on while each keeps the shape in hand and starts
// as the last sample line, but perhaps for an identifier of the same
// length: a group's lines, as samples of the day in hand, or where sites
// are interleaved, lines of groups whose sites are known. Stops at the
// first line that does not, whose time is out of range or earlier than the
// sample before, that finds the table full, or whose group the rules must
// decide.
template <class Ops>
bool GroupReader<Ops>::follow_shape() {
  const LineShape& shape = laid_out_->shape;
  return shape.past_tail == 0 ? follow_shape_of<false>(shape) : follow_shape_of<true>(shape);
}

// The loop of follow_shape, for lines padded past their shape's tail or
// not: a kernel then checks the padding only where there is some.
template <class Ops>
template <bool Padded>
[[gnu::noinline]] bool GroupReader<Ops>::follow_shape_of(const LineShape& kept) {
  // Copies, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change them.
  const LineShape shape = kept;
  const std::int32_t day = day_;
  // The time last read: interleaved sites repeat it line after line. (0 is
  // no time's word: its digits are never NUL bytes.) This loop calls
  // another run and keeps to the reader's members, not a Place: the locals
  // put back and taken again around that call would cost a steady file.
  std::uint64_t last_time = 0;
  std::int32_t last_seconds = 0;
  while (!samples_.full() && p_ + shape.feed < end_) {
    if (state_.of_group && ops_.same_start(p_, state_.sample, shape.head_columns)) {
      const RunStop stop = follow_group();
      if (stop != RunStop::OtherStart) return stop == RunStop::OtherShape;
      continue;
    }
    // Another identifier, perhaps, in the same columns; or a line of a
    // group no request names. Its group is taken only once the line is
    // known to be a sample line laid out as the one before: a line the
    // plain reading stops at before it reads the identifier must find the
    // group in hand still open.
    if (!ops_.same_start(p_, state_.sample, shape.after_id)) {
      const char* const after = past_empty_lines(p_, end_, lines_);
      if (after == p_) return false;
      p_ = after;
      continue;
    }
    const char* const time = p_ + shape.time_column;
    if (!keeps_shape<Padded>(ops_, time, shape)) return true;
    const WrittenText written(p_ + shape.id_column, shape.id_length);
    if (written.low != hand_.id.low || written.high != hand_.id.high ||
        written.length != hand_.id.length) {
      if (!take_known(written, lines_, hand_, samples_, group_)) return false;
      state_.other_group();
    }
    if (hand_.collecting()) {
      const std::uint64_t time_text = shape.time_word_at(time);
      if (time_text != last_time) {
        last_seconds = time_of_day(digit_values(time_text));
        if (last_seconds < 0) return false;
        last_time = time_text;
      }
      double value = 0;
      if (!value_in_form(time + shape.value_offset, shape.form, value) ||
          !samples_.take(day, last_seconds, value)) {
        return false;
      }
      state_.took_in_run(p_);
    }
    pass_line(p_, lines_, p_ + shape.feed);
  }
  return false;
}

// Lines padded past their shape's tail are checked the longer way only
// where they are. The lines taken are samples of the group in hand.
template <class Ops>
[[gnu::noinline]] RunStop GroupReader<Ops>::follow_group() {
  const LineShape& shape = laid_out_->shape;
  const RunStop stop =
      shape.past_tail == 0 ? follow_group_of<false>(shape) : follow_group_of<true>(shape);
  // Its lines were all samples of the group in hand.
  state_.took_in_run(state_.sample);
  return stop;
}

// Takes the lines from p_ on while each starts as the one before it, a
// sample of the group in hand, and keeps `kept` from the time on, as
// samples of the day in hand; stops at the first that does not, whose
// time is out of range or earlier than the sample before, or that finds
// the table full. The run of a file of one site after another, kept a
// function of its own so that its loop stays short.
template <class Ops>
template <bool Padded>
[[gnu::noinline]] RunStop GroupReader<Ops>::follow_group_of(const LineShape& kept) {
  // Copies, which the compiler may keep in registers, with what it works
  // out from them once: the stores of the samples might otherwise be taken
  // to change them.
  const LineShape shape = kept;
  const std::int32_t day = day_;
  Place place(*this);
  return place.run([&] {
    while (!place.samples.full() && place.line + shape.feed < end_) {
      if (!ops_.same_start(place.line, place.state.sample, shape.head_columns)) {
        // Empty lines between the lines of the run, looked for only here,
        // where a line breaks it, so that they cost nothing where there are
        // none.
        const char* const after = past_empty_lines(place.line, end_, place.lines);
        if (after == place.line) return RunStop::OtherStart;
        place.line = after;
        continue;
      }
      const char* const time = place.line + shape.time_column;
      if (!keeps_shape<Padded>(ops_, time, shape)) return RunStop::OtherShape;
      if (!take_in_shape(ops_, time, shape, day, place.samples)) return RunStop::Other;
      place.state.next_of_group(place.line);
      pass_line(place.line, place.lines, place.line + shape.feed);
    }
    return RunStop::Other;
  });
}

// Takes the line whose time is at `time`, known to keep `shape`, as a
// sample of `day` into `samples`; false when its time is out of range or
// earlier than the sample before, or its value's power of ten is not an
// exact one.
template <class Ops>
[[gnu::always_inline]] inline bool GroupReader<Ops>::take_in_shape(const Ops& ops, const char* time,
                                                                   const LineShape& shape,
                                                                   const std::int32_t day,
                                                                   Samples& samples) {
  std::int32_t seconds = 0;
  std::uint64_t whole = 0;
  double value = 0;
  return ops.shape_digits(time, shape, seconds, whole) &&
         value_of_whole(whole, time + shape.value_offset, shape.form, value) &&
         samples.take(day, seconds, value);
}

// Takes the lines from p_ on while each is a line of the group in hand, of
// the remembered date, laid out as a line before it and keeping that
// layout's shape, whatever its separators: where the separators change
// from line to line, a line then needs only its layout found and its
// identifier, date and digits read. Stops at the first line that does not,
// whose time is out of range or earlier than the sample before, or that
// finds the table full; or after two lines running of one layout, which
// the shape loop is better at. True when it stopped there, so that the
// shape loop may take the lines that follow.
template <class Ops>
[[gnu::noinline]] bool GroupReader<Ops>::follow_layout_changes() {
  // Copies, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change them.
  const WrittenText id = hand_.id;
  const WrittenText date = date_;
  const std::int32_t day = day_;
  // The line feeds from here: the reader's own are looked for again after
  // the lines taken.
  FeedScan<Ops> feeds(ops_, p_, end_);
  const char* last = nullptr;  // the last line taken
  Layouts::Layout* last_layout = nullptr;
  bool alike = false;  // the line before the last had its layout too
  // Kept in the reader's members, not in a Place: this loop calls no other
  // run, and the compiler keeps it shorter so.
  while (!samples_.full() && !alike) {
    const char* const line_end = feeds.next();
    if (line_end == nullptr || line_end - p_ >= 64) break;
    const std::uint64_t items =
        ~ops_.separators(p_) & ((std::uint64_t{1} << line_length(p_, line_end)) - 1);
    Layouts::Layout* const layout = remembered_.layouts.find(items);
    if (layout == nullptr) break;
    const ItemPlaces& places = layout->places;
    const LineShape& shape = layout->shape;
    const char* const time = p_ + places.time_column;
    if (shape.tail_columns == 0 || places.id_length != id.length ||
        !ops_.same_text(p_ + places.id_column, id) || places.date_length != date.length ||
        !ops_.same_text(p_ + places.date_column, date) ||
        !ops_.same_shape(time, shape.tail, shape.item_columns) ||
        !take_in_shape(ops_, time, shape, day, samples_)) {
      break;
    }
    alike = layout == last_layout;
    last = p_;
    last_layout = layout;
    pass_line(p_, lines_, line_end);
  }
  if (last == nullptr) return false;
  feeds_.restart(p_);
  // The last line taken is a sample of the group, of the day in hand.
  laid_out_ = last_layout;
  state_.after_layout_changes(last, last_layout->places.head_columns != 0, alike);
  return state_.alike();
}

}  // namespace
}  // namespace teklind::scan
