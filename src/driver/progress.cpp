#include "driver/progress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/options.h"
#include "files/platform.h"

namespace teklind {

namespace {

// The bytes left to read of the file open on `fd`, 0 when it is no plain
// file.
std::uint64_t file_size(int fd) {
  if (fd < 0) return 0;
  const auto facts = platform::facts_of(fd);
  return facts && facts->regular ? facts->left : 0;
}

std::string amount(double bytes) {
  char text[32];
  if (bytes < 1e3) {
    std::snprintf(text, sizeof text, "%.0f B", bytes);
  } else if (bytes < 1e6) {
    std::snprintf(text, sizeof text, "%.1f kB", bytes / 1e3);
  } else if (bytes < 1e9) {
    std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.2f GB", bytes / 1e9);
  }
  return text;
}

// The ending of `name` in at most `room` bytes, after "...", not starting
// inside a UTF-8 character.
std::string shortened(const std::string& name, std::size_t room) {
  if (name.size() <= room) return name;
  if (room < 4) return std::string(room, '.');
  std::size_t from = name.size() - (room - 3);
  while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) ++from;
  return "..." + name.substr(from);
}

// The time the rest of the file takes at the rate so far, rounded up:
// seconds below a minute, whole minutes below an hour, then hours and
// minutes. Empty where it cannot be estimated.
std::string time_left(std::uint64_t read, std::uint64_t total, double bytes_per_second) {
  if (total == 0 || read >= total || !(bytes_per_second > 0)) return {};
  const double seconds = std::ceil(static_cast<double>(total - read) / bytes_per_second);
  char text[48];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, ", %.0f s left", seconds);
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, ", %.0f min left", std::ceil(seconds / 60));
  } else if (seconds < 1e6 * 3600) {
    const double minutes = std::ceil(seconds / 60);
    std::snprintf(text, sizeof text, ", %.0f h %.0f min left", std::floor(minutes / 60),
                  std::fmod(minutes, 60));
  } else {
    return {};  // a rate so low says nothing of the time
  }
  return text;
}

}  // namespace

ProgressTiming progress_timing() {
  ProgressTiming timing;
  if (const char* delay = std::getenv("TEKLIND_PROGRESS_DELAY_MS")) {
    const char* const end = delay + std::strlen(delay);
    int ms = 0;
    const auto [stop, error] = std::from_chars(delay, end, ms);
    if (error == std::errc{} && stop == end && ms >= 0 && ms <= 60000) {
      timing.delay = std::chrono::milliseconds(ms);
    }
  }
  return timing;
}

std::string progress_text(std::string_view name, std::uint64_t read, std::uint64_t total,
                          double bytes_per_second, std::size_t columns) {
  const std::size_t width = (columns > 0 ? columns : DEFAULT_COLUMNS) - 1;
  // The facts, most wanted first: how far the scan is, the amounts, the rate.
  std::string share;
  std::string amounts;
  if (total > 0) {
    const std::uint64_t shown_read = read < total ? read : total;
    // The share is rounded down: 100% only once the whole file is read.
    const auto percent =
        static_cast<unsigned>(static_cast<double>(shown_read) * 100.0 / static_cast<double>(total));
    share = ": " + std::to_string(percent) + "%";
    amounts =
        ", " + amount(static_cast<double>(read)) + " of " + amount(static_cast<double>(total));
  } else {
    share = ": " + amount(static_cast<double>(read));
  }
  const std::string rate = bytes_per_second >= 0 ? ", " + amount(bytes_per_second) + "/s" : "";
  const std::string left = time_left(read, total, bytes_per_second);
  const std::string lead = " Reading ";
  // Fit for one line of the terminal, as an argument is shown.
  const std::string file = shown_argument(name);
  // A name cut shorter than this says too little: the facts give way first.
  const std::size_t least_name = std::min<std::size_t>(file.size(), 12);
  for (const std::string& facts :
       {share + amounts + rate + left, share + amounts + left, share + left, share}) {
    if (lead.size() + facts.size() + least_name <= width) {
      return lead + shortened(file, width - lead.size() - facts.size()) + facts;
    }
  }
  // A terminal too narrow even for that: the line cut at its width, never
  // inside a character.
  std::string text = lead + shortened(file, least_name) + share;
  if (text.size() > width) {
    std::size_t cut = width;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

ScanProgress::ScanProgress(std::string name, std::uint64_t total, std::uint64_t already_read,
                           std::ostream& out, ProgressTiming timing, Clock clock, Columns columns)
    : name_(std::move(name)),
      total_(total),
      start_bytes_(already_read),
      out_(out),
      timing_(timing),
      clock_(std::move(clock)),
      columns_(std::move(columns)),
      start_(clock_()) {}

std::size_t ScanProgress::line_room() const {
  const std::size_t columns = columns_ ? columns_() : 0;
  return (columns > 0 ? columns : DEFAULT_COLUMNS) - 1;
}

void ScanProgress::bytes_read(std::uint64_t total) {
  if (broken_) return;
  const auto now = clock_();
  if (now - start_ < timing_.delay) return;
  if (drawn_once_ && now - last_drawn_ < timing_.interval) return;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(total - start_bytes_) / seconds : -1.0;
  // Blanks, not a terminal's control sequence, cover the rest of the last
  // line drawn: every console understands a carriage return and a blank.
  const std::size_t room = line_room();
  const std::string text = progress_text(name_, total, total_, rate, room + 1);
  // The cover never reaches past the width either: a terminal made narrower
  // since the last line was drawn would wrap it onto a line of its own.
  const std::size_t wider = shown_ && drawn_width_ > text.size() ? drawn_width_ : text.size();
  const std::size_t cover = std::min(wider, room) - text.size();
  // Known before it is drawn, so that an interruption wipes it whole.
  platform::passing_line_width(text.size() + cover);
  out_ << '\r' << text << std::string(cover, ' ') << std::flush;
  if (!out_) {
    platform::passing_line_width(shown_ ? drawn_width_ : 0);
    out_.clear();  // the report of a later failure still gets its chance
    broken_ = true;
    return;
  }
  shown_ = true;
  drawn_width_ = text.size() + cover;
  drawn_once_ = true;
  last_drawn_ = now;
}

void ScanProgress::wipe() {
  if (!shown_) return;
  shown_ = false;
  platform::passing_line_width(0);
  out_ << '\r' << std::string(std::min(drawn_width_, line_room()), ' ') << '\r' << std::flush;
  if (!out_) out_.clear();
}

ScanProgressShown::ScanProgressShown(LineReader& reader, std::string_view name) : reader_(reader) {
  if (!console.err_is_terminal || console.err == nullptr || console.quiet) return;
  progress_ = std::make_unique<ScanProgress>(
      std::string(name), file_size(reader.fd()), reader.bytes_read(), *console.err,
      progress_timing(), std::chrono::steady_clock::now,
      [] { return platform::terminal_columns(platform::STDERR).value_or(0); });
  reader_.observe(progress_.get());
  console.passing = progress_.get();
}

ScanProgressShown::~ScanProgressShown() {
  if (!progress_) return;
  reader_.observe(nullptr);
  console.passing = nullptr;
  progress_->wipe();
}

}  // namespace teklind
