#include "files/linereader.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "files/console.h"
#include "files/platform.h"
#include "text/runend.h"
#include "text/shown.h"

namespace teklind {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Bytes left as they come: the read buffer is written before it is read,
// and clearing 256 KiB costs a short run more than its whole dates file.
// (What std::make_unique_for_overwrite does, which not every standard
// library has yet.)
std::unique_ptr<char[]> uncleared_bytes(std::size_t count) {
  return std::unique_ptr<char[]>(new char[count]);
}

}  // namespace

LineReader::LineReader(int fd, bool owns_fd, std::string what)
    : fd_(fd),
      owns_fd_(owns_fd),
      what_(std::move(what)),
      buffer_(uncleared_bytes(BUFFER_SIZE + SLACK)),
      capacity_(BUFFER_SIZE) {
  clear_slack();
  long_line_.reserve(MAX_KEEP);
  // A plain file must be read to the size it had when opened (from where
  // reading stands, for standard input read in part before); one that ends
  // sooner was cut while being read, and what was read is not the whole
  // file. Pipes and terminals have no size to keep to.
  const std::optional<platform::FileFacts> facts = platform::facts_of(fd);
  if (facts && facts->regular) size_when_opened_ = facts->left;
}

std::unique_ptr<LineReader> LineReader::from_text(std::string_view text, std::string what) {
  std::unique_ptr<LineReader> reader(new LineReader());
  reader->what_ = std::move(what);
  reader->buffer_ = uncleared_bytes(text.size() + SLACK);
  // An empty text may have no bytes to copy from at all.
  if (!text.empty()) std::memcpy(reader->buffer_.get(), text.data(), text.size());
  reader->capacity_ = text.size();
  reader->end_ = text.size();
  reader->clear_slack();
  reader->bytes_read_ = text.size();
  reader->eof_ = true;
  reader->skip_byte_order_mark();
  reader->mark_checked_ = true;
  reader->check_line_ends(0);
  return reader;
}

LineReader::~LineReader() {
  if (owns_fd_ && fd_ >= 0) platform::close_file(fd_);
}

bool LineReader::read_failed(const std::string& reason) {
  std::string report = "teklind: cannot read " + shown_argument(what_) + ": " + reason;
  if (ends_run_on_failure_) {
    RunEnd end;
    end.exit_status = EXIT_INPUT_FAILED;
    end.error_report = std::move(report);
    throw end;
  }
  failure_ = std::move(report);
  eof_ = true;
  pos_ = end_;
  return false;
}

// Editors and spreadsheet exports on Windows start a UTF-8 text with the
// byte-order mark EF BB BF. It is no part of the first line: read as data it
// would turn the first site identifier or settings key into another one.
void LineReader::skip_byte_order_mark() {
  const std::string_view head(buffer_.get() + pos_, end_ - pos_);
  if (head.starts_with(BYTE_ORDER_MARK)) pos_ += BYTE_ORDER_MARK.size();
}

// A caller that looks at whole blocks of bytes may read the SLACK bytes
// after the last byte read: they hold zeros, never what a read left there
// before, nor bytes never written.
void LineReader::clear_slack() { std::memset(buffer_.get() + end_, 0, SLACK); }

bool LineReader::fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    clear_slack();
  }
  for (;;) {
    const std::ptrdiff_t n = platform::read_some(fd_, buffer_.get() + end_, capacity_ - end_);
    if (n < 0) return read_failed(platform::last_error_text());
    if (n == 0) {
      eof_ = true;
      if (size_when_opened_ && bytes_read_ < *size_when_opened_) {
        return read_failed("the file ended after " + std::to_string(bytes_read_) + " of its " +
                           std::to_string(*size_when_opened_) +
                           " bytes: it was cut short while being read");
      }
      return false;
    }
    const std::size_t fresh = end_;
    end_ += static_cast<std::size_t>(n);
    clear_slack();
    check_line_ends(fresh);
    bytes_read_ += static_cast<std::uint64_t>(n);
    if (observer_ != nullptr) observer_->bytes_read(bytes_read_);
    if (!mark_checked_) {
      // Nothing has been handed out yet: the buffer holds the file's start.
      const std::string_view head(buffer_.get(), end_);
      if (head.size() < BYTE_ORDER_MARK.size() && BYTE_ORDER_MARK.starts_with(head)) {
        continue;  // a mark split over the first reads of a pipe is gathered first
      }
      mark_checked_ = true;
      skip_byte_order_mark();
    }
    return true;
  }
}

std::string_view LineReader::look_ahead(std::size_t lines) {
  for (;;) {
    const std::string_view held(buffer_.get() + pos_, end_ - pos_);
    std::size_t feeds = 0;
    for (std::size_t at = held.find('\n'); at != std::string_view::npos && feeds < lines;
         at = held.find('\n', at + 1)) {
      ++feeds;
    }
    if (feeds >= lines || end_ - pos_ == capacity_ || !fill()) {
      return std::string_view(buffer_.get() + pos_, end_ - pos_);
    }
  }
}

bool LineReader::next_slow(std::string_view& line, std::size_t keep) {
  if (keep > MAX_KEEP) keep = MAX_KEEP;
  std::size_t searched = pos_;
  for (;;) {
    const char* base = buffer_.get();
    const void* lf =
        end_ > searched ? std::memchr(base + searched, '\n', end_ - searched) : nullptr;
    if (lf != nullptr) {
      const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
      return hand_out(stop, stop + 1, keep, line);
    }
    if (eof_) {
      if (pos_ == end_) return false;
      // A last line without a line feed; a carriage return left at its end
      // is the remains of a CR LF terminator.
      return hand_out(end_, end_, keep, line);
    }
    if (end_ - pos_ == capacity_) break;  // a line longer than the whole buffer
    const std::size_t scanned = end_ - pos_;
    fill();
    searched = pos_ + scanned;
  }
  // Keep the head of the overlong line and skip the rest of it.
  cut_ = true;
  cut_keep_ = keep;
  long_line_.assign(buffer_.get() + pos_, keep);
  pos_ = end_;
  for (;;) {
    if (!fill()) break;
    const void* lf = std::memchr(buffer_.get(), '\n', end_);
    if (lf != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.get()) + 1;
      break;
    }
    pos_ = end_;
  }
  if (!failure_.empty()) return false;
  line = long_line_;
  return true;
}

}  // namespace teklind

namespace teklind {

bool LineReader::cut_short(const char* at, std::size_t count, std::size_t keep) {
  cut_keep_ = keep;
  // Blanks and tabs past the cut only separate items that are not there, and
  // a CR left over from a doubled line end is no item either: nothing is
  // lost with them.
  for (std::size_t i = 0; i < count; ++i) {
    if (at[i] != ' ' && at[i] != '\t' && at[i] != '\r') return true;
  }
  return false;
}

void LineReader::warn_cut(std::int64_t line_number) const {
  console_note(Note::long_line, "line " + std::to_string(line_number) + " of " + what_ +
                                    " is longer than " + std::to_string(cut_keep_) +
                                    " characters; what follows column " +
                                    std::to_string(cut_keep_) + " is not read");
}

// Files from old Mac editors and some loggers end their lines in CR alone:
// read by line feeds, such lines run together into one. Every block read is
// looked at, whatever size the reads come in, until one such CR is found: a
// CR, or a run of them, followed by anything but a line feed. A CR that ends
// a block waits for the first byte of the next one; one that ends the input
// ends its last line.
void LineReader::check_line_ends(std::size_t from) {
  if (lone_cr_told_ || from >= end_) return;
  const char* const base = buffer_.get();
  if (cr_pending_ && base[from] != '\n' && base[from] != '\r') {
    tell_lone_cr();
    return;
  }
  // Eight bytes at a time, each beside the byte after it: the same place in
  // both words is one pair of neighbours whatever the byte order.
  const std::size_t last = end_ - 1;
  // A file with LF line ends costs one search for its first CR.
  const void* const first_cr = std::memchr(base + from, '\r', end_ - from);
  std::size_t i = first_cr == nullptr
                      ? last
                      : static_cast<std::size_t>(static_cast<const char*>(first_cr) - base);
  // Blocks of a fixed size with a test of each byte and its neighbour that
  // has no branch, which compilers turn into vector instructions.
  constexpr std::size_t BLOCK = 64;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(base);
  for (; i + BLOCK <= last; i += BLOCK) {
    unsigned found = 0;
    for (std::size_t k = i; k < i + BLOCK; ++k) {
      found |= static_cast<unsigned>(bytes[k] == '\r') &
               static_cast<unsigned>(bytes[k + 1] != '\n') &
               static_cast<unsigned>(bytes[k + 1] != '\r');
    }
    if (found != 0) {
      tell_lone_cr();
      return;
    }
  }
  for (; i < last; ++i) {
    if (base[i] == '\r' && base[i + 1] != '\n' && base[i + 1] != '\r') {
      tell_lone_cr();
      return;
    }
  }
  cr_pending_ = base[last] == '\r';
}

void LineReader::tell_lone_cr() {
  lone_cr_told_ = true;
  console_note(Note::cr_line_ends,
               what_ +
                   " has lines that end in CR alone; only a line feed ends a line, so "
                   "they are read as one");
}

}  // namespace teklind
