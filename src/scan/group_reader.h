// The reading of the sample lines of a group as one object: its
// members are what the loops share (the line in hand, the group in hand and
// its samples, the lines before that a line may start as, the layout in
// hand), so that each loop is a short method with no state passed in and
// written back by hand. The methods are defined by concept: the runs of lines
// that repeat in runs.h, a line read in full and the main loop in
// group_reading.h.
//
// Internal linkage throughout, as in every header of the kernels (words.h).
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "scan/groups.h"
#include "scan/kernel.h"
#include "scan/layouts.h"
#include "scan/lines.h"
#include "scan/time_form.h"
#include "scan/words.h"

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

  // The main loop (group_reading.h): each line goes to the run that may
  // take it, else it is read in full.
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

  // --- A line read in full (group_reading.h).

  // Empty lines, one alone or a run of them.
  void pass_empty_lines();
  // The line at p_, split by its item mask; false for the plain reading.
  bool read_in_full();
  // Its group and date, where it does not start as the line before.
  bool take_group_and_date(const ItemPlaces& layout);
  // Its time and flow, as a sample of the group in hand.
  bool take_sample(const ItemPlaces& layout, int feed);
  // Where the next line starts: the one place p_ moves past a line read in
  // full.
  void next_line(int feed);

  // The line in hand, the last sample line, the lines taken and the
  // samples, copied for the loop of a run into locals the compiler keeps in
  // registers (a store of a sample might otherwise be taken to change
  // them). The loop runs in a lambda, so that every way out of it, however
  // it ends, passes the one write-back after it.
  struct Place {
    GroupReader& reader;
    const char* line;
    const char* last_sample;
    std::int64_t lines;
    Samples samples;
    explicit Place(GroupReader& r)
        : reader(r),
          line(r.p_),
          last_sample(r.last_sample_),
          lines(r.lines_),
          samples(r.samples_) {}
    template <class Loop>
    RunStop run(Loop loop) {
      const RunStop stop = loop();
      reader.p_ = line;
      reader.last_sample_ = last_sample;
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
  std::int64_t lines_ = 0;  // taken, and passed over
  Reading reading_{};       // aggregate-initialised: no shared constructor emitted here
};

}  // namespace
}  // namespace teklind::scan
