// Where the lines of the read buffer end: their line feeds found 64
// columns at a time, runs of empty lines passed over, and a line's length
// without its carriage return.
//
// Internal linkage throughout, as in every header of the kernels (words.h).
#pragma once

#include <cstdint>

#include "scan/words.h"

namespace teklind::scan {
namespace {

// The line feeds from a place in the read buffer on, found 64 columns at a
// time. Each line's end is then known without waiting for the line before
// it to be split, so that the processor can work on several lines at once.
template <class Ops>
struct FeedScan {
  const Ops& ops;
  const char* block;
  const char* end;
  std::uint64_t feeds;

  FeedScan(const Ops& c, const char* p, const char* limit)
      : ops(c), block(p), end(limit), feeds(c.feeds(p) & columns_before(limit - p)) {}
  // Starts again from p, a line's start, after lines taken without it.
  void restart(const char* p) {
    block = p;
    feeds = p < end ? ops.feeds(p) & columns_before(end - p) : 0;
  }
  // The next line feed before `end`, or null.
  const char* next() {
    while (feeds == 0) {
      block += 64;
      if (block >= end) return nullptr;
      feeds = ops.feeds(block) & columns_before(end - block);
    }
    const char* const feed = block + first_of(feeds);
    feeds = drop_first(feeds);
    return feed;
  }
};

// Passes over the empty lines from p, a line feed, 64 columns at a time:
// the line feeds that follow one another. Returns the first line that is
// not empty, or `end`.
template <class Ops>
const char* past_line_feeds(const Ops& ops, const char* p, const char* end, std::int64_t& lines) {
  for (;;) {
    // The line feeds in a row from p: the first column that is none. (The
    // compiler's builtin, not std::countr_one, a shared template.)
    const std::uint64_t not_feeds = ~(ops.feeds(p) & columns_before(end - p));
    const int empty = not_feeds == 0 ? 64 : first_of(not_feeds);
    p += empty;
    lines += empty;
    if (empty < 64 || p >= end) return p;
  }
}

// Passes over the empty lines (LF or CR LF) from `line`, within the bytes
// read: files written with an empty line after every sample line keep the
// runs of lines alike going.
inline const char* past_empty_lines(const char* line, const char* end, std::int64_t& lines) {
  // A line that is not empty mostly starts above the carriage return: one
  // test. The byte at `end` is readable.
  while (static_cast<unsigned char>(*line) <= '\r') {
    if (line < end && line[0] == '\n') {
      line += 1;
    } else if (line + 1 < end && line[0] == '\r' && line[1] == '\n') {
      line += 2;
    } else {
      break;
    }
    ++lines;
  }
  return line;
}

// The line's length without the carriage return of a CR LF end.
inline int line_length(const char* p, const char* line_end) {
  const auto feed = static_cast<int>(line_end - p);
  return feed > 0 && p[feed - 1] == '\r' ? feed - 1 : feed;
}

}  // namespace
}  // namespace teklind::scan
