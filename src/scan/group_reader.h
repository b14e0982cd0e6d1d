// What the reading of a group's sample lines is, as one object
// (GroupReader), written once and instantiated by each kernel file with its
// operations on 64 columns at once (read_group_lines): what it holds (the
// line in hand, the group in hand and its samples, the layout in hand, and
// the run state that picks the loop for the next line), its main loop, and
// a line read in full. A line is split by its item mask and each item read
// from a word or two; what the lines of a file repeat is remembered from
// one reading to the next: each layout and the shape of its lines, the
// date and the time as last written, the form of a flow at each length,
// and the sites of the identifiers met. How the runs of lines that repeat
// are taken, each in a loop of its own, is in runs.h. A date read afresh,
// and a time or a flow of a rarer form, are read by functions compiled
// with the build's own flags (kernel_entries.h), as the plain reading
// reads them.
//
// Internal linkage throughout, as in every header of the kernels (words.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "scan/groups.h"
#include "scan/kernel.h"
#include "scan/kernel_entries.h"
#include "scan/layouts.h"
#include "scan/lines.h"
#include "scan/time_form.h"
#include "scan/words.h"
#include "text/syntax.h"

namespace teklind::scan {
namespace {

// What a kernel remembers from one reading to the next: nothing of it
// points into the read buffer, so that a line handed to the plain reading
// costs that line only.
struct Remembered {
  Layouts layouts;
  TimeMemo times;
  DecimalForms decimal_forms;
  // Made in place in a KernelMemory's tables by this kernel's own placement
  // form: the standard one is a global inline function, which a build
  // without optimisation would emit here for the linker to share.
  static void* operator new(std::size_t, void* place) noexcept { return place; }
};
static_assert(sizeof(Remembered) <= KernelMemory::TABLES_SIZE && alignof(Remembered) <= 64);
static_assert(std::is_trivially_destructible_v<Remembered>);
// Marks the tables of a KernelMemory as laid out by this kernel: each
// kernel file has its own.
char this_kernel = 0;

// The tables of `memory`, made afresh when another kernel, or none, laid
// them out.
inline Remembered& remembered_in(KernelMemory& memory) {
  if (memory.owner != &this_kernel) {
    new (memory.tables) Remembered;
    memory.owner = &this_kernel;
  }
  return *std::launder(reinterpret_cast<Remembered*>(memory.tables));
}

// Where a run of lines of the group in hand stopped.
enum class RunStop : std::uint8_t {
  OtherStart,  // at a line that does not start as the one before it
  OtherShape,  // at one that does, but is of another shape from the time on
  Other,       // at a line for the full reading, or the end of the bytes read
};

// The run the next line may go to, and the last sample line it is held
// against: the one state that picks a loop, changed only as below.
struct RunState {
  enum class Next : std::uint8_t {
    FullReading,             // the next line is read in full
    LayoutChanges,           // the last line kept its layout's shape, of the
                             // remembered date: lines whose separators change
    Alike,                   // the last two sample lines were laid out alike: lines
                             // alike, which may well keep their shape
    AlikeElseLayoutChanges,  // both: a line alike goes to the first
  };
  Next next = Next::FullReading;
  // The last line taken as a sample, of any group, when it was laid out as
  // the layout in hand, else null: a line that starts as it did but for
  // its identifier has its date.
  const char* sample = nullptr;
  // That line is of the group in hand: a line that starts as it did has
  // its identifier, the group's, and its date, of the day in hand.
  bool of_group = false;

  bool alike() const { return next == Next::Alike || next == Next::AlikeElseLayoutChanges; }
  bool layout_changes() const {
    return next == Next::LayoutChanges || next == Next::AlikeElseLayoutChanges;
  }
  // The last sample line when it is of the group in hand, else null.
  const char* group_line() const { return of_group ? sample : nullptr; }

  // The line in hand goes to the full reading.
  void to_full_reading() { next = Next::FullReading; }
  // The line in hand is of another layout than the one before it.
  void other_layout() {
    sample = nullptr;
    of_group = false;
  }
  // The line at `line`, read in full, is taken as a sample of the group in
  // hand; `head` when its columns before the time are known (within the
  // first 32), `by_shape` when it kept its layout's shape, of the
  // remembered date.
  void took(const char* line, bool head, bool by_shape) {
    const bool alike_before = head && sample != nullptr;
    next = alike_before ? (by_shape ? Next::AlikeElseLayoutChanges : Next::Alike)
                        : (by_shape ? Next::LayoutChanges : Next::FullReading);
    of_group = head;
    if (head) sample = line;
  }
  // The line in hand is of another group than the last sample line.
  void other_group() { of_group = false; }
  // The line at `line` is taken as the next sample of the group in hand,
  // after the last sample line, itself of the group.
  void next_of_group(const char* line) { sample = line; }
  // The line at `line` is taken by a run as a sample of the group in hand.
  void took_in_run(const char* line) {
    sample = line;
    of_group = true;
  }
  // After a run of lines whose separators change: `last` the last taken,
  // `head` when its columns before the time are known, `alike` when the
  // line before it was laid out as it was.
  void after_layout_changes(const char* last, bool head, bool alike) {
    sample = head ? last : nullptr;
    of_group = head;
    next = alike && head ? Next::AlikeElseLayoutChanges : Next::LayoutChanges;
  }
};

// Moves `line` past the line that ends at `line_end`, and counts it: the
// one way a reading moves past a line.
inline void pass_line(const char*& line, std::int64_t& lines, const char* line_end) {
  ++lines;
  line = line_end + 1;
}

// Takes the lines from p on while it can take them as lines of the group, as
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
  GroupReader(const char* p, const char* end, Group& group, KernelMemory& memory)
      : p_(p),
        end_(end),
        group_(group),
        memory_(memory),
        remembered_(remembered_in(memory)),
        hand_{WrittenText(group.written, group.written_length), group.site, group.start_line},
        samples_(group),
        date_(memory.date, memory.date_length),
        day_(memory.day),
        laid_out_(remembered_.layouts.none()),
        times_(remembered_.times),
        feeds_(ops_, p, end) {}

  // The main loop (below): each line goes to the run that may take it,
  // else it is read in full.
  Reading read();

 private:
  // --- Runs of lines that repeat (runs.h), each reading only what changes.

  // Lines of a group no request names, from the line at p_ that ends at
  // `line_end`; the end of the first line that needs more, or null.
  const char* pass_over(const char* line_end);
  // Lines alike but perhaps for their identifier, after two laid out alike.
  void follow_alike();
  // True when it stopped at a line of another shape from the time on.
  bool follow_shape();
  template <bool Padded>
  bool follow_shape_of(const LineShape& kept);
  // Lines of the group in hand, each starting as the one before; the
  // lines padded past their shape are checked apart.
  RunStop follow_group();
  template <bool Padded>
  RunStop follow_group_of(const LineShape& kept);
  // Lines of the group and date in hand whose separators change.
  bool follow_layout_changes();
  // A line known to keep a shape, as a sample.
  static bool take_in_shape(const Ops& ops, const char* time, const LineShape& shape,
                            std::int32_t day, Samples& samples);

  // --- A line read in full (below).

  // Empty lines, one alone or a run of them.
  void pass_empty_lines();
  // The line at p_, split by its item mask; false for the plain reading.
  bool read_in_full();
  // Its group and date, where it does not start as the line before.
  bool take_group_and_date(const ItemPlaces& layout);
  // Its time and flow, as a sample of the group in hand; `by_shape` when
  // it kept its layout's shape, of the remembered date.
  bool take_sample(const ItemPlaces& layout, int feed, bool& by_shape);

  // The line in hand, the run state, the lines taken and the samples,
  // copied for the loop of a run into locals the compiler keeps in
  // registers (a store of a sample might otherwise be taken to change
  // them). The loop runs in a lambda, so that every way out of it, however
  // it ends, passes the one write-back after it. The loops of a steady
  // group (follow_group_of) and of a group no request names (pass_over)
  // keep their locals so; the shape loop, which calls the group loop, and
  // the loop of changing separators keep to the members, where the copies
  // cost more than they save.
  struct Place {
    GroupReader& reader;
    const char* line;
    RunState state;
    std::int64_t lines;
    Samples samples;
    explicit Place(GroupReader& r)
        : reader(r), line(r.p_), state(r.state_), lines(r.lines_), samples(r.samples_) {}
    template <class Loop>
    auto run(Loop loop) {
      const auto stop = loop();
      reader.p_ = line;
      reader.state_ = state;
      reader.lines_ = lines;
      reader.samples_ = samples;
      return stop;
    }
  };

  // Its constants, made once: a kernel keeps them in registers.
  const Ops ops_{};
  const char* p_;  // the line in hand
  const char* const end_;
  Group& group_;
  KernelMemory& memory_;
  Remembered& remembered_;
  InHand hand_;
  Samples samples_;
  WrittenText date_;  // the date remembered, of day_
  std::int32_t day_;
  Layouts::Layout* laid_out_;  // the layout in hand, and its lines' shape
  TimeMemo times_;
  FeedScan<Ops> feeds_;
  RunState state_;
  std::int64_t lines_ = 0;  // taken, and passed over
  Reading reading_{};       // aggregate-initialised: no shared constructor emitted here
};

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
    if (state_.alike() && laid_out_->shape.tail_columns != 0 &&
        ops_.same_start(p_, state_.sample, laid_out_->shape.after_id)) {
      follow_alike();
    } else if (state_.layout_changes() && follow_layout_changes()) {
      continue;
    }
    if (p_ >= end_) break;
    state_.to_full_reading();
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
    pass_line(p_, lines_, p_);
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
    pass_line(p_, lines_, line_end);
    return true;
  }
  if (items != laid_out_->places.items) {
    laid_out_ = remembered_.layouts.of(items);
    if (laid_out_ == nullptr) return false;
    state_.other_layout();
  }
  const ItemPlaces& layout = laid_out_->places;
  const char* const group_line = state_.group_line();
  const bool known_start =
      group_line != nullptr && ops_.same_start(p_, group_line, layout.head_columns);
  if (!known_start && !take_group_and_date(layout)) return false;
  if (hand_.collecting()) {
    bool by_shape = false;
    if (samples_.full() || !take_sample(layout, feed, by_shape)) return false;
    state_.took(p_, layout.head_columns != 0, by_shape);
  } else {
    state_.other_group();
  }
  pass_line(p_, lines_, line_end);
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
bool GroupReader<Ops>::take_sample(const ItemPlaces& layout, int feed, bool& by_shape) {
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
    by_shape = date_.length != 0 && memory_.day == day_;
    return samples_.take(day_, seconds, value);
  }
  if (shape.tail_columns != 0) shape.broken();
  bool excluded = false;
  if (!layout.four_items) {
    // The mark x, alone as the fifth item.
    if (layout.bad_fifth || (p_[layout.mark_column] | 0x20) != syntax::EXCLUSION_MARK ||
        group_.marked_lines_plain) {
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

template <class Ops>
Reading read_group_lines(const char* p, const char* end, Group& group, KernelMemory& memory) {
  return GroupReader<Ops>(p, end, group, memory).read();
}

}  // namespace
}  // namespace teklind::scan
