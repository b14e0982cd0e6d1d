// Runs of lines that repeat, each taken in a loop of its own that reads
// only what changes:
//   follow_group    lines of one group alike but for their digits (a file
//                   of one site after another);
//   follow_shape    lines alike but for their identifier and digits, of
//                   sites met before (interleaved sites);
//   follow_layouts  lines of the group and date in hand whose separators
//                   change from line to line;
//   pass_over       lines of a group no request names.
//
// Each kernel file is compiled with its own instruction-set flags. So that
// no function compiled for one instruction set is ever linked in place of
// another's, everything here has internal linkage (an unnamed namespace)
// and takes from elsewhere only compiler builtins and constants.
#pragma once

#include <cstdint>

#include "scan/groups.h"
#include "scan/layouts.h"
#include "scan/lines.h"
#include "scan/words.h"

namespace teklind::scan {
namespace {

// Passes over the lines from p, the first ending at line_end, while they
// are lines of a group no request names, which are checked only for their
// item count and their identifier. Mostly four items start within a line's
// first 32 columns, the first of them the group's identifier as written,
// in the first column: the rest of the line is then not looked at.
// Returns the end of the first line that needs more, with p at its start,
// or null where no whole line is left.
template <class Ops>
const char* pass_over(const Ops& ops, FeedScan<Ops>& feeds, const WrittenText& id, const char*& p,
                      const char* line_end, std::int64_t& lines) {
  for (;;) {
    // Its first 32 columns, or fewer: no wider than the line.
    const int length = line_length(p, line_end);
    const std::uint64_t head =
        ~ops.head_separators(p) & ((std::uint64_t{1} << (length < 32 ? length : 32)) - 1);
    // A line past the cut goes to the full reading, which hands it to the
    // plain one where something is lost there, to be warned of.
    if ((head & 1) == 0 || ((head >> id.length) & 1) != 0 || count_of(head & ~(head << 1)) < 4 ||
        !id.at(p) || length > LINE_CUT) {
      return line_end;
    }
    ++lines;
    p = line_end + 1;
    line_end = feeds.next();
    if (line_end == nullptr) return nullptr;
  }
}

// How far follow_shape got.
struct Followed {
  std::int64_t lines = 0;  // taken
  // It stopped at a line that starts as the one before it but is of
  // another shape from the time on.
  bool other_shape = false;
};

// Takes the line whose time is at `time`, known to keep `shape`, as a
// sample of `day`; false when its time is out of range or earlier than the
// sample before, or its value's power of ten is not an exact one.
template <class Ops>
inline bool take_in_shape(const Ops& ops, const char* time, const LineShape& shape,
                          std::int32_t day, Samples& samples) {
  std::int32_t seconds = 0;
  std::uint64_t whole = 0;
  double value = 0;
  return ops.shape_digits(time, shape, seconds, whole) &&
         value_of_whole(whole, time + shape.value_offset, shape.form, value) &&
         samples.take(day, seconds, value);
}

// Where a run of lines of the group in hand stopped.
enum class RunStop : std::uint8_t {
  OtherStart,  // at a line that does not start as the one before it
  OtherShape,  // at one that does, but is of another shape from the time on
  Other,       // at a line for the full reading, or the end of the bytes read
};
struct GroupRun {
  std::int64_t lines;
  const char* line;    // the first line not taken
  const char* before;  // the last taken, or the line before the run
  RunStop end;
};

// Takes the lines from `line` on while each starts as the one before it,
// from `before`, a sample of the group in hand, and keeps `shape` from the
// time on, as samples of the day in hand; stops at the first that does not,
// whose time is out of range or earlier than the sample before, or that
// finds the table full. The run of a file of one site after another, kept
// a function of its own so that its loop stays short.
template <bool Padded, class Ops>
GroupRun follow_group_of(const Ops& ops, const LineShape& kept, std::int32_t day, const char* line,
                         const char* const end, const char* before, Samples& in_samples) {
  // Copies, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change them.
  const LineShape shape = kept;
  Samples samples = in_samples;
  GroupRun run{0, line, before, RunStop::Other};
  while (!samples.full() && line + shape.feed < end) {
    if (!ops.same_start(line, before, shape.start)) {
      // Empty lines between the lines of the run, looked for only here,
      // where a line breaks it, so that they cost nothing where there are
      // none.
      const char* const after = past_empty_lines(line, end, run.lines);
      if (after != line) {
        line = after;
        continue;
      }
      run.end = RunStop::OtherStart;
      break;
    }
    const char* const time = line + shape.time_column;
    if (!keeps_shape<Padded>(ops, time, shape)) {
      run.end = RunStop::OtherShape;
      break;
    }
    if (!take_in_shape(ops, time, shape, day, samples)) break;
    ++run.lines;
    before = line;
    line += shape.feed + 1;
  }
  in_samples = samples;
  run.line = line;
  run.before = before;
  return run;
}
// Lines padded past their shape's tail are checked the longer way only
// where they are.
template <class Ops>
[[gnu::noinline]] GroupRun follow_group(const Ops& ops, const LineShape& kept, std::int32_t day,
                                        const char* line, const char* const end, const char* before,
                                        Samples& samples) {
  return kept.past_tail == 0 ? follow_group_of<false>(ops, kept, day, line, end, before, samples)
                             : follow_group_of<true>(ops, kept, day, line, end, before, samples);
}

// Takes the lines from p on while each keeps `shape` and starts as the
// last sample line, at `last_sample`, but perhaps for an identifier of the
// same length: a group's lines, as samples of the day in hand, or where
// sites are interleaved, lines of groups whose sites are known. Stops at
// the first line that does not, whose time is out of range or earlier than
// the sample before, that finds the table full, or whose group the rules
// must decide, and leaves it to the full reading. `previous` is then the
// last line taken when it was a sample of the group in hand, else null;
// `lines` is the count of lines taken before p in this reading.
template <class Ops>
[[gnu::noinline]] Followed follow_shape(const Ops& ops, const LineShape& kept, std::int32_t day,
                                        const char*& p, const char* const end,
                                        const char*& previous, const char*& last_sample,
                                        std::int64_t lines, InHand& in_hand, Samples& in_samples,
                                        Group& group) {
  // Copies, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change them.
  const LineShape shape = kept;
  InHand hand = in_hand;
  Samples samples = in_samples;
  const char* line = p;
  const char* before = last_sample;
  bool before_in_group = previous != nullptr;
  // The time last read: interleaved sites repeat it line after line.
  std::uint64_t last_time = 0;
  std::int32_t last_seconds = 0;
  Followed followed;
  while (!samples.full() && line + shape.feed < end) {
    if (before_in_group && ops.same_start(line, before, shape.start)) {
      const GroupRun run = follow_group(ops, kept, day, line, end, before, samples);
      followed.lines += run.lines;
      line = run.line;
      before = run.before;
      if (run.end == RunStop::OtherShape) followed.other_shape = true;
      if (run.end != RunStop::OtherStart) break;
      continue;
    }
    // Another identifier, perhaps, in the same columns; or a line of a
    // group no request names. Its group is taken only once the line is
    // known to be a sample line laid out as the one before: a line the
    // plain reading stops at before it reads the identifier must find the
    // group in hand still open.
    if (!ops.same_start(line, before, shape.after_id)) {
      const char* const after = past_empty_lines(line, end, followed.lines);
      if (after == line) break;
      line = after;
      continue;
    }
    const char* const time = line + shape.time_column;
    if (!keeps_shape(ops, time, shape)) {
      followed.other_shape = true;
      break;
    }
    const WrittenText written(line + shape.id_column, shape.id_length);
    if (written.low != hand.id.low || written.high != hand.id.high ||
        written.length != hand.id.length) {
      if (!take_known(written, lines + followed.lines, hand, samples, group)) break;
      before_in_group = false;
    }
    if (hand.collecting()) {
      const std::uint64_t time_text = shape.time_word_at(time);
      if (time_text != last_time) {
        last_seconds = time_of_day(digit_values(time_text));
        if (last_seconds < 0) break;
        last_time = time_text;
      }
      double value = 0;
      if (!value_in_form(time + shape.value_offset, shape.form, value) ||
          !samples.take(day, last_seconds, value)) {
        break;
      }
      before = line;
      before_in_group = true;
    }
    ++followed.lines;
    line += shape.feed + 1;
  }
  p = line;
  last_sample = before;
  previous = before_in_group ? before : nullptr;
  in_hand = hand;
  in_samples = samples;
  return followed;
}

// How far follow_layouts got.
struct LayoutRun {
  std::int64_t lines = 0;             // taken
  const char* last = nullptr;         // the last line taken
  Layouts::Layout* layout = nullptr;  // its layout
  bool alike = false;                 // the line before it had that layout too
};

// Takes the lines from p on while each is a line of the group in hand,
// `id`, of the remembered date, `date` (of `day`), laid out as a line before
// it and keeping that layout's shape, whatever its separators: where the
// separators change from line to line, a line then needs only its layout
// found and its identifier, date and digits read. Stops at the first line
// that does not, whose time is out of range or earlier than the sample
// before, or that finds the table full, and leaves it to the full reading;
// or after two lines running of one layout, which the shape loop is better
// at.
template <class Ops>
[[gnu::noinline]] LayoutRun follow_layouts(const Ops& ops, Layouts& layouts,
                                           const WrittenText& in_id, const WrittenText& in_date,
                                           std::int32_t day, const char*& p, const char* const end,
                                           Samples& in_samples) {
  // Copies, which the compiler may keep in registers: the stores of the
  // samples might otherwise be taken to change them.
  const WrittenText id = in_id;
  const WrittenText date = in_date;
  Samples samples = in_samples;
  FeedScan<Ops> feeds(ops, p, end);
  const char* line = p;
  // The run's figures, kept apart from the one returned, which lives in
  // memory; each line taken is a sample.
  const std::int32_t before = samples.count;
  const char* last = nullptr;
  Layouts::Layout* last_layout = nullptr;
  bool alike = false;
  while (!samples.full() && !alike) {
    const char* const line_end = feeds.next();
    if (line_end == nullptr || line_end - line >= 64) break;
    const std::uint64_t items =
        ~ops.separators(line) & ((std::uint64_t{1} << line_length(line, line_end)) - 1);
    Layouts::Layout* const layout = layouts.find(items);
    if (layout == nullptr) break;
    const ItemPlaces& at = layout->places;
    const LineShape& shape = layout->shape;
    const char* const time = line + at.time_column;
    if (shape.tail_columns == 0 || at.id_length != id.length ||
        !ops.same_text(line + at.id_column, id) || at.date_length != date.length ||
        !ops.same_text(line + at.date_column, date) ||
        !ops.same_shape(time, shape.tail, shape.item_columns) ||
        !take_in_shape(ops, time, shape, day, samples)) {
      break;
    }
    alike = layout == last_layout;
    last = line;
    last_layout = layout;
    line = line_end + 1;
  }
  in_samples = samples;
  p = line;
  return {samples.count - before, last, last_layout, alike};
}

}  // namespace
}  // namespace teklind::scan
