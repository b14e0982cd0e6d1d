// Reading the files agencies publish, as they are downloaded: USGS RDB files
// and delimited files with a header row and ISO 8601 times. One reader per
// form, behind one small interface that yields samples to the same group
// rules the native scan feeds. The native form is not read here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/linereader.h"
#include "timevol/isotime.h"
#include "timevol/zones.h"

namespace teklind::download {

enum class Form { native, rdb, delimited };

// The names of the forms as the user writes them (--form, form = ...).
[[nodiscard]] std::optional<Form> form_named(std::string_view name);
[[nodiscard]] std::string_view form_name(Form form);

// What the user chose where the usual column names do not settle it. Empty:
// chosen by name. A flow column may be named or given by its parameter code
// (00060, 00065), which picks the column ending in _00065 of every RDB block.
struct Choices {
  std::string flow_column;
  std::string time_column;
  std::string site_column;
  std::string site;  // the site of every row of a file with no site column
  // Whether the marks a report draws are wanted: a row's qualifier code and
  // what a row without a flow held. Only then is the qualifier column split
  // off each row.
  bool report_marks = false;
};

// One sample as the file has it: the moment as written, and the zone it was
// written in where the file says (a tz_cd code or an ISO offset).
struct Sample {
  std::string_view site;  // valid until the next sample is asked for
  // True only where the reader knows the site is written as the sample
  // before's was; false says nothing.
  bool site_as_before = false;
  Moment moment;
  std::optional<Zone> zone;
  double flow = 0;
  bool usable = false;  // false: no flow, a no-data code or a missing-value flow
  std::int64_t line = 0;
  // Where Choices::report_marks asks for them, both valid until the next
  // sample is asked for: the row's qualifier code (P, A, e, A:e ...) where
  // the file has a qualifier column, else empty; and, for a row that is not
  // usable, its flow field as written (Ice, Eqp, or empty).
  std::string_view qualifier;
  std::string_view no_flow;
};

// What stops a reading: the line and what is wrong there, worded to follow
// "line N of <file>: " and to say what to do.
struct Fault {
  std::int64_t line = 0;
  std::string what;
};

class SampleReader {
 public:
  virtual ~SampleReader() = default;
  // The next sample, or false at the end of the file or at a fault.
  virtual bool next(Sample& sample) = 0;
  // Why the last next() returned false, where it was not the end.
  const std::optional<Fault>& fault() const { return fault_; }

 protected:
  bool fail(std::int64_t line, std::string what) {
    fault_ = Fault{line, std::move(what)};
    return false;
  }

 private:
  std::optional<Fault> fault_;
};

// The form of a file from its first bytes: `head` holds its first lines
// (the whole file when it is short); `time_column` is the time column the
// user named, if any. Native where nothing marks a download:
// a file that reads today reads the same.
[[nodiscard]] Form recognise(std::string_view head, std::string_view time_column = {});

// A reader of `form` (not native) over the lines of `lines`.
[[nodiscard]] std::unique_ptr<SampleReader> make_reader(Form form, LineReader& lines,
                                                        const Choices& choices);

}  // namespace teklind::download
