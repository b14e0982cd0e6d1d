// One buffered line reader for the console and every input file. Site sample
// files run to gigabytes, so lines are handed out as views into a large read
// buffer: no allocation and no copy per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/fixedtext.h"

namespace teklind {

// Told after each refill of a reader's buffer how many bytes the reader has
// read in all; a refill comes once per buffer, never per line, so an
// observer costs nothing on the path that hands out lines.
class ReadObserver {
 public:
  virtual void bytes_read(std::uint64_t total) = 0;

 protected:
  ~ReadObserver() = default;
};

class LineReader {
 public:
  static constexpr std::size_t BUFFER_SIZE = 1 << 18;
  // Longest part of a line a caller may ask to keep.
  static constexpr std::size_t MAX_KEEP = 4096;

  // Reads from an open descriptor, which the reader closes when `owns_fd`.
  // `what` names the input in the report made when a read fails.
  LineReader(int fd, bool owns_fd, std::string what);
  // Reads from a text held in memory (tests, and the console of in-process runs).
  static std::unique_ptr<LineReader> from_text(std::string_view text, std::string what);

  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Next line without its terminator (LF, or CR LF), cut to its first `keep`
  // characters; the rest of a longer line is skipped. A last line without a
  // terminator is a line like any other. Every other byte, NUL included, is
  // kept. Returns false at the end of the input. A failed read ends the run
  // (exit status 2) with a report naming the input, or only the input (see
  // end_input_on_failure). The view stays valid until the next call.
  bool next(std::string_view& line, std::size_t keep) {
    // The common case, a whole line in the buffer, is kept inline: it runs
    // once for every line of files of many millions.
    if (pos_ < end_ && keep <= MAX_KEEP) {
      const char* const base = buffer_.get();
      const void* lf = std::memchr(base + pos_, '\n', end_ - pos_);
      if (lf != nullptr) {
        const auto stop = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
        return hand_out(stop, stop + 1, keep, line);
      }
    }
    return next_slow(line, keep);
  }

  // Tells on standard error, as a warning naming the input and the line,
  // when the last line handed out was cut with more than blanks after the
  // cut: the items there are not read.
  void warn_if_cut(std::int64_t line_number) const {
    if (cut_) warn_cut(line_number);
  }

  // Reads the next line into a blank-padded text of N characters.
  template <std::size_t N>
  bool next_into(FixedText<N>& text) {
    std::string_view line;
    if (!next(line, N)) return false;
    text.assign(line);
    return true;
  }

  // The bytes read but not yet handed out, for a caller that takes many
  // lines at once straight from the buffer. At least SLACK bytes past
  // `limit()` can be read too (their content is of no meaning), so that a
  // caller may look at a whole block of bytes from any place before it.
  static constexpr std::size_t SLACK = 128;
  const char* cursor() const { return buffer_.get() + pos_; }
  const char* limit() const { return buffer_.get() + end_; }
  // Hands out every byte before `p`, a place from cursor() to limit().
  void advance_to(const char* p) { pos_ = static_cast<std::size_t>(p - buffer_.get()); }

  // The bytes not yet handed out, read on until they hold `lines` line
  // feeds, the buffer is full or the input ends; nothing is handed out. A
  // look at a file's first lines before they are read, to tell its form.
  std::string_view look_ahead(std::size_t lines);
  // Whether the input has ended: what look_ahead() shows is all there is.
  bool ended() const { return eof_; }
  // For an input the run can do without (the settings files): a failed read
  // ends the input, without the unfinished line it was in, instead of the
  // run; failure() then holds the report the run would have ended with.
  void end_input_on_failure() { ends_run_on_failure_ = false; }
  const std::string& failure() const { return failure_; }

  void describe(std::string what) { what_ = std::move(what); }
  int fd() const { return fd_; }

  // Installs an observer of the refills, or removes it (null).
  void observe(ReadObserver* observer) { observer_ = observer; }
  // Bytes read from the input so far, handed out or not.
  std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  LineReader() = default;
  bool next_slow(std::string_view& line, std::size_t keep);
  // Hands out the line from pos_ to `stop`, where its line feed stands or
  // the input ends, without a CR just before `stop`, cut to `keep`
  // characters; reading goes on from `next`. Returns true.
  bool hand_out(std::size_t stop, std::size_t next, std::size_t keep, std::string_view& line) {
    const char* const base = buffer_.get();
    std::size_t len = stop - pos_;
    if (len > 0 && base[stop - 1] == '\r') --len;
    cut_ = len > keep && cut_short(base + pos_ + keep, len - keep, keep);
    line = std::string_view(base + pos_, len < keep ? len : keep);
    pos_ = next;
    return true;
  }
  bool fill();  // false at the end of the input
  void clear_slack();
  void skip_byte_order_mark();
  // Ends the run, or the input; returns false for fill().
  bool read_failed(const std::string& reason);
  // Whether the `count` characters cut from a line at `at` hold more than
  // blanks; keeps `keep` for the warning. Runs only for a line that is cut.
  bool cut_short(const char* at, std::size_t count, std::size_t keep);
  void warn_cut(std::int64_t line_number) const;
  // Looks at the bytes read from `from` to the end for lines that end in
  // CR alone, and warns of the first.
  void check_line_ends(std::size_t from);
  void tell_lone_cr();

  int fd_ = -1;
  bool owns_fd_ = false;
  bool eof_ = false;
  bool ends_run_on_failure_ = true;
  std::string failure_;
  std::string what_;
  // The bytes read, then SLACK more, which are cleared after each read:
  // the rest is written before it is read, and is not cleared at the start
  // of a run that reads only a few lines.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;  // how many bytes a read may fill
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::string long_line_;      // the kept head of a line longer than the buffer
  bool mark_checked_ = false;  // the start has been looked at for a byte-order mark
  bool cr_pending_ = false;    // the last byte looked at was a CR
  bool lone_cr_told_ = false;  // a line ending in CR alone was warned of
  std::uint64_t bytes_read_ = 0;
  std::optional<std::uint64_t> size_when_opened_;  // plain files only
  ReadObserver* observer_ = nullptr;
  bool cut_ = false;          // the last line handed out was cut
  std::size_t cut_keep_ = 0;  // at how many characters
};

}  // namespace teklind
