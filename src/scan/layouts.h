// How a line is laid out: where its items stand, read once for each item
// mask (ItemPlaces); the shape of the lines of a layout, from the time to
// the line feed with digits as zeros (LineShape); and the table of the
// layouts met (Layouts).
//
// Internal linkage throughout, as in every header of the kernels (words.h).
#pragma once

#include <cstdint>
#include <type_traits>

#include "scan/flow_form.h"
#include "scan/time_form.h"
#include "scan/words.h"
#include "text/syntax.h"

namespace teklind::scan {
namespace {

// Where the items of a line stand, read from its item mask (one bit a
// column that is no separator). The lines of a file are mostly laid out
// alike, whatever their separators: a line whose mask is the one before's
// has its items in the same columns, and its mask is not read again.
struct ItemPlaces {
  // None read yet: no mask of a line with items, so that no line is taken
  // for one laid out so (a line of no items is passed over, or handed on,
  // before its mask is looked up).
  std::uint64_t items = 0;
  std::int32_t id_column = 0;
  std::int32_t id_length = 0;
  std::int32_t date_column = 0;
  std::int32_t date_length = 0;
  std::int32_t time_column = 0;
  std::int32_t time_length = 0;
  std::int32_t value_column = 0;
  std::int32_t value_length = 0;
  std::int32_t mark_column = -1;  // a one-character fifth item; -1: no fifth item
  bool word_time = false;         // the time is written hh:mm:ss or h:mm:ss
  bool bad_fifth = false;         // a fifth item of more than one character
  bool four_items = false;        // no fifth item: the common sample line
  // The last column of the items read, with the mark's.
  std::int32_t last_column = 0;
  // The columns before the time when they lie within the first 32, else 0:
  // a line that starts as the one before, in these, has its identifier
  // and its date.
  std::uint32_t head_columns = 0;
  // Those columns but the identifier's: a line that starts as the one
  // before in these has its date, and an identifier in the same columns
  // where that one's are no separators.
  std::uint32_t after_id = 0;

  // False for a line of fewer than four items (blank, or a message) or an
  // identifier too long: the plain reading takes it.
  bool read(std::uint64_t line_items) {
    std::uint64_t starts = line_items & ~(line_items << 1);
    std::uint64_t ends = line_items & ~(line_items >> 1);
    if (count_of(starts) < 4) return false;
    std::int32_t first[4];
    std::int32_t length[4];
    for (int k = 0; k < 4; ++k) {
      first[k] = first_of(starts);
      length[k] = first_of(ends) - first[k] + 1;
      starts = drop_first(starts);
      ends = drop_first(ends);
    }
    if (length[0] > syntax::LONGEST_SITE_ID) return false;
    items = line_items;
    id_column = first[0];
    id_length = length[0];
    date_column = first[1];
    date_length = length[1];
    time_column = first[2];
    time_length = length[2];
    word_time = word_time_width(length[2]);
    value_column = first[3];
    value_length = length[3];
    // The mark x stands alone as the fifth item; items after it are not read.
    mark_column = starts != 0 ? first_of(starts) : -1;
    bad_fifth = starts != 0 && first_of(starts) != first_of(ends);
    four_items = starts == 0;
    last_column = four_items ? value_column + value_length - 1 : first_of(ends);
    head_columns = time_column <= 32 ? static_cast<std::uint32_t>(columns_before(time_column)) : 0;
    after_id = head_columns & ~static_cast<std::uint32_t>(columns_before(id_column + id_length) &
                                                          ~columns_before(id_column));
    return true;
  }
};

// A sample line as written: the line before it, from the time on, with
// its digits as zeros. Lines that follow one another in a group mostly
// differ only in the digits of their time and value: a line that starts as
// the one before it and has the same shape from the time on has its items
// in the same columns, the same identifier and date, a good time but for
// the ranges of its fields, and a value of the same form. Each layout
// keeps one, from a sample line of it read in full, while lines keep it.
struct LineShape {
  char tail[32] = {};              // from the time to the line feed, digits as zeros
  std::uint32_t tail_columns = 0;  // the columns of `tail` that count; 0: none kept
  // Those of them that are no item separator: a line of the same layout
  // (item mask) that has the characters of `tail` in these keeps the shape,
  // whatever separators it has.
  std::uint32_t item_columns = 0;
  std::uint32_t head_columns = 0;  // the columns before the time
  std::uint32_t after_id = 0;      // those but the identifier's
  std::int32_t id_column = 0;
  std::int32_t id_length = 0;
  std::int32_t time_column = 0;
  std::int32_t time_width = 0;  // 8 (hh:mm:ss) or 7 (h:mm:ss)
  // For time_word, made once: where its word starts from the time, the
  // bytes of it that stand for a leading zero, and those zeros.
  std::int32_t time_lead = 0;
  std::uint64_t time_fill = 0;
  std::uint64_t time_zeros = 0;
  std::int32_t value_offset = 0;  // the value's column from the time's
  std::int32_t feed = 0;          // the line feed's column
  // The columns from the end of `tail` to the line feed, with it, of a
  // line padded past it; they hold blanks only. 0: `tail` ends with the
  // line feed.
  std::int32_t past_tail = 0;
  DecimalForm form;  // the value's
  // For a kernel that gathers digits sixteen columns at a time: from the
  // sixteen columns at the value, where each of the mantissa's digits
  // stands, last digit last in the eight places MANTISSA_PLACES; from the
  // sixteen at the time, where each field's digits stand, in TIME_PLACES.
  // -1: a place left zero.
  alignas(16) std::int8_t value_digits[16] = {};
  alignas(16) std::int8_t time_digits[16] = {};
  // Lines to read in full before a shape is kept again.
  std::int32_t wait = 0;

  // Keeps the line at p, laid out as `layout`, its line feed at column
  // `line_feed` and its value written in `value`, unless its time is not
  // read from a word, its items reach past the 32 columns from the time, or
  // it is padded past them with anything but blanks: such a line is read
  // in full, and a shape tried again only some lines later.
  void keep(const char* p, const ItemPlaces& layout, int line_feed, const DecimalForm& value) {
    const int width = line_feed - layout.time_column + 1;
    const char* const time = p + layout.time_column;
    // A time of word width read the plain way (+7:25:00) has no digit in
    // some digit place: lines of its shape could not be read by the word.
    const bool digits_in_place =
        layout.word_time &&
        (not_digits(digit_values(time_word(time, layout.time_length))) & TIME_DIGITS) == 0;
    if (!digits_in_place || layout.last_column >= layout.time_column + 32 ||
        (width > 32 && !all_blanks(time + 32, width - 33))) {
      wait = LINES_BEFORE_SHAPE;
      return;
    }
    const int kept = width < 32 ? width : 32;
    for (int k = 0; k < 32; ++k) {
      const char c = time[k];
      tail[k] = k < kept && c >= '0' && c <= '9' ? '0' : c;
    }
    tail_columns = static_cast<std::uint32_t>(columns_before(kept));
    past_tail = width - kept;
    time_width = layout.time_length;
    time_lead = syntax::STEADY_TIME_WIDTH - time_width;
    time_fill = first_bytes(time_lead);
    time_zeros = ONES * '0' & time_fill;
    item_columns = static_cast<std::uint32_t>(layout.items >> layout.time_column) & tail_columns;
    head_columns = layout.head_columns;
    after_id = layout.after_id;
    id_column = layout.id_column;
    id_length = layout.id_length;
    time_column = layout.time_column;
    value_offset = layout.value_column - layout.time_column;
    feed = line_feed;
    form = value;
    gather_digits(p + layout.value_column);
  }
  // The word of the time at `time` of a line of this shape, as time_word.
  std::uint64_t time_word_at(const char* time) const {
    return (eight_at(time - time_lead) & ~time_fill) | time_zeros;
  }
  // Fills value_digits and time_digits for the value at p, in `form`.
  void gather_digits(const char* p) {
    for (int k = 0; k < 16; ++k) value_digits[k] = time_digits[k] = -1;
    int place = MANTISSA_PLACES - form.digits;
    for (int column = form.lead; place < MANTISSA_PLACES; ++column) {
      if (p[column] >= '0' && p[column] <= '9') {
        value_digits[place++] = static_cast<std::int8_t>(column);
      }
    }
    // An hour of one digit has its tens left zero.
    const int lead = syntax::STEADY_TIME_WIDTH - time_width;
    for (int field = 0; field < TIME_FIELD_COUNT; ++field) {
      for (int digit = 0; digit < syntax::TIME_FIELD_DIGITS; ++digit) {
        const int column = field * TIME_FIELD_WIDTH + digit - lead;
        time_digits[TIME_PLACES + field * syntax::TIME_FIELD_DIGITS + digit] =
            static_cast<std::int8_t>(column >= 0 ? column : -1);
      }
    }
  }
  static constexpr int MANTISSA_PLACES = 8;  // places 0 to 7: a kept form has at most 8 digits
  static constexpr int TIME_PLACES = 8;      // the first of the time's places
  static_assert(TIME_PLACES + TIME_FIELD_COUNT * syntax::TIME_FIELD_DIGITS <= 16);

  // The lines are written otherwise from now on, or by turns in several
  // shapes: a shape is kept again only some lines later.
  void broken() {
    tail_columns = 0;
    wait = LINES_BEFORE_SHAPE;
  }

 private:
  static constexpr std::int32_t LINES_BEFORE_SHAPE = 16;
};

// The layouts of the lines of a reading, by their item mask, each with the
// shape of its lines when one is kept. Where the separators change from
// item to item and line to line, a file still has only a few dozen
// layouts: each is read from its mask once, and a line that keeps its
// layout's shape needs only its digits read.
class Layouts {
 public:
  struct Layout {
    ItemPlaces places;
    LineShape shape;
  };
  // What no line is laid out as.
  Layout* none() { return &none_; }
  // The layout of a line of item mask `items` when it was made, else null.
  Layout* find(std::uint64_t items) {
    const std::size_t slot = place_of(items);
    Slot* const place = places_[slot];
    const int filled = filled_[slot];
    if (filled > 0 && place[0].layout.places.items == items) return &place[0].layout;
    if (filled > 1 && place[1].layout.places.items == items) return &place[1].layout;
    return nullptr;
  }
  // The layout of a line of item mask `items`, or null for a line that the
  // plain reading must take (ItemPlaces::read).
  Layout* of(std::uint64_t items) {
    if (Layout* const made = find(items)) return made;
    const std::size_t slot = place_of(items);
    Slot* const place = places_[slot];
    const int filled = filled_[slot];
    ItemPlaces fresh;
    if (!fresh.read(items)) return nullptr;
    if (filled > 0) place[1].layout = place[0].layout;
    place[0].layout = {fresh, LineShape()};
    filled_[slot] = static_cast<std::uint8_t>(filled < 2 ? filled + 1 : 2);
    return &place[0].layout;
  }

 private:
  static constexpr int PLACE_BITS = 7;
  static std::size_t place_of(std::uint64_t items) {
    return static_cast<std::size_t>((items * GOLDEN_MULTIPLIER) >> (64 - PLACE_BITS));
  }
  // A place's layouts are made only when a line has them: each reading
  // starts with an empty table, which is not cleared in full every time.
  union Slot {
    Slot() {}
    Layout layout;
  };
  static_assert(std::is_trivially_copyable_v<Layout>);
  std::uint8_t filled_[std::size_t{1} << PLACE_BITS] = {};  // layouts made at each place
  Slot places_[std::size_t{1} << PLACE_BITS][2];
  Layout none_;
};

// The seconds of the time at `time` and the whole number of the mantissa of
// a line known to keep `shape`, a word at a time; false when a field of the
// time is out of its range.
inline bool words_shape_digits(const char* time, const LineShape& shape, std::int32_t& seconds,
                               std::uint64_t& whole) {
  seconds = time_of_day(digit_values(shape.time_word_at(time)));
  whole = whole_in_form(time + shape.value_offset, shape.form);
  return seconds >= 0;
}

// Whether the line whose time is at `time` keeps `shape` exactly, from
// the time to the line feed.
// `Padded`: whether the shape has columns past its tail.
template <bool Padded, class Ops>
inline bool keeps_shape(const Ops& ops, const char* time, const LineShape& shape) {
  if (!ops.same_shape(time, shape.tail, shape.tail_columns)) return false;
  if constexpr (Padded) {
    return all_blanks(time + 32, shape.past_tail - 1) && time[31 + shape.past_tail] == '\n';
  }
  return true;
}

}  // namespace
}  // namespace teklind::scan
