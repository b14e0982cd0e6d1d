#include "files/linereader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/runend.h"

namespace teklind {

LineReader::LineReader(int fd, bool owns_fd, std::string what)
    : fd_(fd),
      owns_fd_(owns_fd),
      what_(std::move(what)),
      buffer_(BUFFER_SIZE + SLACK),
      capacity_(BUFFER_SIZE) {
  long_line_.reserve(MAX_KEEP);
}

std::unique_ptr<LineReader> LineReader::from_text(std::string_view text, std::string what) {
  std::unique_ptr<LineReader> reader(new LineReader());
  reader->what_ = std::move(what);
  reader->buffer_.assign(text.begin(), text.end());
  reader->buffer_.resize(text.size() + SLACK);
  reader->capacity_ = text.size();
  reader->end_ = text.size();
  reader->bytes_read_ = text.size();
  reader->eof_ = true;
  return reader;
}

LineReader::~LineReader() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

void LineReader::read_failed(int error) const {
  RunEnd end;
  end.exit_status = EXIT_INPUT_FAILED;
  end.error_report = "teklind: cannot read " + what_ + ": " + std::strerror(error);
  throw end;
}

bool LineReader::fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + end_, capacity_ - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      bytes_read_ += static_cast<std::uint64_t>(n);
      if (observer_ != nullptr) observer_->bytes_read(bytes_read_);
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno != EINTR) read_failed(errno);
  }
}

bool LineReader::next_slow(std::string_view& line, std::size_t keep) {
  if (keep > MAX_KEEP) keep = MAX_KEEP;
  std::size_t searched = pos_;
  for (;;) {
    const char* base = buffer_.data();
    const void* lf =
        end_ > searched ? std::memchr(base + searched, '\n', end_ - searched) : nullptr;
    if (lf != nullptr) {
      const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
      std::size_t len = stop - pos_;
      if (len > 0 && base[stop - 1] == '\r') --len;
      line = std::string_view(base + pos_, len < keep ? len : keep);
      pos_ = stop + 1;
      return true;
    }
    if (eof_) {
      if (pos_ == end_) return false;
      // A last line without a line feed; a carriage return left at its end
      // is the remains of a CR LF terminator.
      std::size_t len = end_ - pos_;
      if (base[end_ - 1] == '\r') --len;
      line = std::string_view(base + pos_, len < keep ? len : keep);
      pos_ = end_;
      return true;
    }
    if (end_ - pos_ == capacity_) break;  // a line longer than the whole buffer
    const std::size_t scanned = end_ - pos_;
    fill();
    searched = pos_ + scanned;
  }
  // Keep the head of the overlong line and skip the rest of it.
  long_line_.assign(buffer_.data() + pos_, keep);
  pos_ = end_;
  for (;;) {
    if (!fill()) break;
    const void* lf = std::memchr(buffer_.data(), '\n', end_);
    if (lf != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1;
      break;
    }
    pos_ = end_;
  }
  line = long_line_;
  return true;
}

}  // namespace teklind
