// The progress of a long site sample scan: one line on standard error, when
// that is a terminal, redrawn in place a few times a second once the scan
// has run for half a second. A scan of a large file on a slow disk would
// otherwise leave the user looking at a silent prompt for a minute.
//
// The position is taken at each refill of the read buffer, never per line.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "files/console.h"
#include "files/linereader.h"

namespace teklind {

struct ProgressTiming {
  // A scan shorter than this shows nothing.
  std::chrono::milliseconds delay{500};
  // The line is redrawn at most once in this time.
  std::chrono::milliseconds interval{250};
};

// The timing of the program: the delay can be lowered through the
// environment variable TEKLIND_PROGRESS_DELAY_MS (0 to 60000), an aid for
// the tests of the terminal, which cannot wait for a file of gigabytes.
ProgressTiming progress_timing();

// The width of a terminal that cannot tell its own.
inline constexpr std::size_t DEFAULT_COLUMNS = 80;

// The progress line's text for `read` of `total` bytes (a total of 0: not
// known), read at `bytes_per_second` (negative: not known yet), for a
// terminal of `columns`; with both known, the time the rest of the file
// takes at that rate. It stays short of the last column, where the cursor
// would wrap and the next carriage return would leave the line standing: a
// long file name is shortened from its start, and in a narrow terminal the
// rate, then the amounts, then the time left give way before the name does.
std::string progress_text(std::string_view name, std::uint64_t read, std::uint64_t total,
                          double bytes_per_second, std::size_t columns = DEFAULT_COLUMNS);

class ScanProgress final : public ReadObserver, public PassingLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // The terminal's width now (it may change while the scan runs); 0 when
  // not known.
  using Columns = std::function<std::size_t()>;

  // `already_read`: the bytes read before the scan, left out of the rate.
  ScanProgress(std::string name, std::uint64_t total, std::uint64_t already_read, std::ostream& out,
               ProgressTiming timing, Clock clock, Columns columns = nullptr);

  void bytes_read(std::uint64_t total) override;
  // Removes the line, if one is shown.
  void wipe() override;

 private:
  // The longest line the terminal holds without wrapping.
  std::size_t line_room() const;

  std::string name_;
  std::uint64_t total_;
  std::uint64_t start_bytes_;
  std::ostream& out_;
  ProgressTiming timing_;
  Clock clock_;
  Columns columns_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_drawn_;
  bool shown_ = false;
  std::size_t drawn_width_ = 0;  // of the line shown
  bool drawn_once_ = false;
  bool broken_ = false;  // standard error could not be written: give up
};

// Shows the progress of the scan of `reader`, the site sample file `name`,
// while it lives, where standard error is a terminal; wipes the line and
// stops watching when it goes.
class ScanProgressShown {
 public:
  ScanProgressShown(LineReader& reader, std::string_view name);
  ~ScanProgressShown();
  ScanProgressShown(const ScanProgressShown&) = delete;
  ScanProgressShown& operator=(const ScanProgressShown&) = delete;

 private:
  LineReader& reader_;
  std::unique_ptr<ScanProgress> progress_;
};

}  // namespace teklind
