// The group in hand as a kernel keeps it: its samples in the sample table
// (Samples), the sites of the identifiers met (KnownSites), and how a line
// of another identifier closes the group and starts its site's without
// asking the group rules again (take_known).
//
// Internal linkage throughout, as in every header of the kernels (words.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "scan/kernel.h"
#include "scan/words.h"
#include "text/syntax.h"

namespace teklind::scan {
namespace {

// The moment of a sample as one number, in the order of its day and then
// its seconds of day (below 2 to the 17th).
inline std::int64_t moment(std::int32_t day, std::int32_t seconds) {
  return std::int64_t{day} * (std::int64_t{1} << 17) + seconds;
}
static_assert(syntax::TIME_FIELDS[0].seconds * (syntax::TIME_FIELDS[0].highest + 1) <= 1 << 17);
// Below every moment: what the first sample of a group is held against.
constexpr std::int64_t EARLIEST = INT64_MIN;

// The samples of a group as a kernel takes them into the sample table,
// after those of the groups it closed. Its places are counted in a type no
// sample is stored as, so that the compiler may keep them in registers
// while samples are stored.
struct Samples {
  std::int32_t* days;
  std::int32_t* seconds;
  double* flows;
  std::ptrdiff_t capacity;
  std::ptrdiff_t first = 0;             // the group's first
  std::ptrdiff_t count = 0;             // in the table, the group's last of them
  std::int64_t last_moment = EARLIEST;  // of the last usable sample: the next must not be earlier

  explicit Samples(const Group& group)
      : days(group.days), seconds(group.seconds), flows(group.flows), capacity(group.capacity) {
    continue_from(group.first, group.count);
  }
  // Goes on after the group's `n` samples from `from`.
  void continue_from(std::int32_t from, std::int32_t n) {
    first = from;
    count = from + n;
    last_moment = n > 0 ? moment(days[count - 1], seconds[count - 1]) : EARLIEST;
  }
  // Starts the next group's samples after those in hand.
  void start_group() {
    first = count;
    last_moment = EARLIEST;
  }
  // At most the table's capacity, itself an int32_t.
  std::int32_t group_first() const { return static_cast<std::int32_t>(first); }
  std::int32_t group_count() const { return static_cast<std::int32_t>(count - first); }
  bool full() const { return count == capacity; }
  // Takes a sample, the one place where a kernel does; false, taking
  // nothing, when it is earlier than the one before, which the plain
  // reading warns of.
  bool take(std::int32_t day, std::int32_t seconds_of_day, double flow) {
    const std::int64_t when = moment(day, seconds_of_day);
    if (when < last_moment) return false;
    days[count] = day;
    seconds[count] = seconds_of_day;
    flows[count] = flow;
    ++count;
    last_moment = when;
    return true;
  }
};

// Where `written` falls among the places of the known sites.
inline std::size_t place_of(const WrittenText& written) {
  return static_cast<std::size_t>(
      ((written.low ^ (written.high * GOLDEN_MULTIPLIER)) * FINAL_MULTIPLIER) >>
      (64 - KnownSites::PLACE_BITS));
}
inline bool is_known_as(const KnownSite& known, const WrittenText& written) {
  return known.low == written.low && known.high == written.high && known.length == written.length;
}

// The site of `written`; false when it was not met lately.
inline bool find_site(KnownSites& known, const WrittenText& written, std::int32_t& site) {
  KnownSite* const place = known.places[place_of(written)];
  if (is_known_as(place[0], written)) {
    site = place[0].site;
    return true;
  }
  if (is_known_as(place[1], written)) {
    // Swapped by hand: std::swap would be a shared template emitted here.
    const KnownSite first = place[0];
    place[0] = place[1];
    place[1] = first;
    site = place[0].site;
    return true;
  }
  return false;
}
// Keeps `site` as the site of `written`, first at its place.
inline void learn_site(KnownSites& known, const WrittenText& written, std::int32_t site) {
  KnownSite* const place = known.places[place_of(written)];
  place[1] = place[0];
  place[0] = {written.low, written.high, written.length, site};
}

// The group in hand as a kernel keeps it while it reads.
struct InHand {
  WrittenText id;  // as written on its last line
  std::int32_t site;
  std::int64_t start_line;
  bool collecting() const { return site != NO_SITE; }
};

// Leaves the group in hand and its samples in `group`, for the rules or
// the next reading.
inline void put_back(const InHand& hand, const Samples& samples, Group& group) {
  hand.id.put(group.written);
  group.written_length = hand.id.length;
  group.site = hand.site;
  group.start_line = hand.start_line;
  group.first = samples.group_first();
  group.count = samples.group_count();
}

// Takes `written`, the identifier of the line `lines` lines into the
// reading, as the group's when its site is known: the group in hand goes
// on when that is its site, else it is closed for the rules and the site's
// group started. False when the site is not known, or no room is left for
// another closed group: the rules must decide.
inline bool take_known(const WrittenText& written, std::int64_t lines, InHand& hand,
                       Samples& samples, Group& group) {
  std::int32_t its_site = NO_SITE;
  if (group.known == nullptr || !find_site(*group.known, written, its_site)) return false;
  if (its_site != hand.site) {
    if (hand.collecting()) {
      if (group.closed_count == group.closed_capacity) return false;
      group.closed[group.closed_count++] = {hand.site, samples.group_first(), samples.group_count(),
                                            hand.start_line};
    }
    hand.site = its_site;
    hand.start_line = group.lines_before + lines + 1;
    samples.start_group();
  }
  hand.id = written;
  return true;
}

}  // namespace
}  // namespace teklind::scan
