// The fast reading of a site sample file's sample lines, straight from the
// read buffer: "read the sample lines of this group that you can into the
// sample table, and say where and why you stopped". The scan keeps the group rules
// and the messages; every line a kernel does not take it reads the plain
// way, line by line.
//
// A kernel splits, checks and converts a line from one pass of column masks
// over it, whatever its separators and widths, and reads once what lines
// repeat: their layouts, date, time and flow forms, and the shape of lines
// alike. Where a line names a site whose identifier the rules have already
// placed in the same reading, the kernel itself closes the group in hand and
// starts that site's, and hands the closed groups to the rules a batch at a
// time. There is one kernel for each instruction set (portable, SSE2,
// AVX2), all giving the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace teklind::scan {

enum class Kernel : std::uint8_t { Portable, SSE2, AVX2 };

// The scan's group rules, for a kernel that meets a line whose identifier is
// written otherwise than the group's, as it has not met it before in the
// same reading.
class GroupRules {
 public:
  // The line `lines` lines after the first line given to read_lines has
  // its identifier, `length` (1 to 10) characters with 16 readable, at
  // `id`. Settles the groups the kernel closed, then updates the group as
  // the rules say (it may start another, or end the run), and keeps the
  // identifier's site among the known sites (Group::known); the kernel then
  // takes the line as a line of that group.
  virtual void other_identifier(const char* id, std::int32_t length, std::int64_t lines) = 0;

 protected:
  ~GroupRules() = default;
};

// The plain reading cuts a line after this many columns.
constexpr std::int32_t LINE_CUT = 300;

// No site that a request names.
constexpr std::int32_t NO_SITE = -1;

// An identifier as written, as two words with zero bytes after it, and
// the number the group rules gave its site.
struct KnownSite {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::int32_t length = 0;  // 0: none
  std::int32_t site = NO_SITE;
};
// The sites of the identifiers met lately, by the identifier as written:
// kept by the group rules, and looked up by them and by the kernels. A line
// that names one of them again needs no case translation and no look-up of
// its site, and a kernel closes the group in hand and starts that site's
// itself. A file of interleaved sites starts a group on every line. Two a
// place, the one met last first, so that two sites of such a file that
// fall on the same place do not keep pushing each other out.
struct KnownSites {
  static constexpr int PLACE_BITS = 6;
  KnownSite places[std::size_t{1} << PLACE_BITS][2];
};

// A group that a kernel closed itself, on meeting an identifier of another
// site it had met before in the same reading: where sites are interleaved,
// every line closes a group, and the rules see them a batch at a time.
struct ClosedGroup {
  std::int32_t site;        // the site's number, as the rules gave it
  std::int32_t first;       // where its samples start in the sample table
  std::int32_t count;       // its usable samples
  std::int64_t start_line;  // its first line
};

// The group in hand, as the scan's group rules left it, and the sample
// table its samples go to.
struct Group {
  char written[16] = {};  // the identifier as written on the group's last line, zero bytes after
  std::int32_t written_length = 0;  // 0 before the first line
  // The number the rules give the group's site, or NO_SITE: a request names
  // the site when it has one, and the group's lines are then samples.
  std::int32_t site = NO_SITE;
  std::int64_t start_line = 0;    // the group's first line
  std::int64_t lines_before = 0;  // lines of the file before the first given to read_lines
  std::int32_t* days = nullptr;
  std::int32_t* seconds = nullptr;
  double* flows = nullptr;
  // The group's usable samples are the `count` from `first` in the table:
  // the samples of the groups a kernel closes come before them.
  std::int32_t first = 0;
  std::int32_t count = 0;
  std::int32_t capacity = 0;  // usable samples the table holds
  // The groups a kernel closed, for the rules to settle; a kernel that
  // finds no room left calls the rules instead.
  ClosedGroup* closed = nullptr;
  std::int32_t closed_count = 0;
  std::int32_t closed_capacity = 0;
  GroupRules* rules = nullptr;  // none: stop at a line of another identifier
  // Lines marked x are left to the plain reading, which keeps them for a
  // report, rather than checked and dropped.
  bool marked_lines_plain = false;
  KnownSites* known = nullptr;  // none: no identifier is known
};

// All a kernel remembers from one reading to the next, so that a line
// handed to the plain reading costs that line only. Each scan holds one for
// its kernel; the plain reading keeps none.
struct KernelMemory {
  // The last date read afresh, with its day number: samples a quarter of
  // an hour apart mostly share their date with the line before.
  char date[16] = {};            // the date as written, zero bytes after
  std::int32_t date_length = 0;  // 0: none yet
  std::int32_t day = 0;
  // The layouts, shapes, and time and flow forms the kernel has met, in
  // its own form: the kernel that `owner` names laid them out (none yet:
  // null), and another starts them afresh. The kernel makes them itself,
  // so that no code of it is compiled outside its own file.
  const void* owner = nullptr;
  static constexpr std::size_t TABLES_SIZE = std::size_t{1} << 17;
  alignas(64) unsigned char tables[TABLES_SIZE];
};

enum class Stop : std::uint8_t {
  // The line's identifier is not written as the group's, and the group
  // has no rules to decide whether it starts another.
  OtherIdentifier,
  // The line is for the plain reading: it may bring a message or a
  // warning, it has an item past column 64 or other separators than
  // blanks in its padding, the table is full, or no whole line is left in
  // the bytes read.
  HandedOn,
};

struct Reading {
  const char* next = nullptr;  // the first line not taken
  std::int64_t lines = 0;      // lines taken
  Stop stop = Stop::HandedOn;
  // OtherIdentifier: the column where the line's identifier starts, and
  // its length (1 to 10).
  std::int32_t id_column = 0;
  std::int32_t id_length = 0;
};

// The bytes after the end of the bytes read that a kernel may read: it
// looks at whole blocks of columns from any place before the end.
constexpr std::size_t READ_PAST_END = 128;

// Takes the lines from p on while it can take them as lines of the group; `end`
// is the end of the bytes read, and READ_PAST_END bytes after it must be
// readable.
Reading read_lines(Kernel kernel, const char* p, const char* end, Group& group,
                   KernelMemory& memory);

// The kernels this build holds, whether or not this processor runs them,
// slowest first.
std::span<const Kernel> built_kernels();
// Whether this build holds the kernel and this processor runs it.
bool runs_here(Kernel kernel);
// The kernel a scan uses: the one forced, else the fastest that runs here.
Kernel chosen_kernel();
// Makes chosen_kernel give `kernel`, which must run here, for the rest of
// the process: a user or a test comparing the kernels on a real file.
void force_kernel(Kernel kernel);
const char* kernel_name(Kernel kernel);
// The kernel of that name, in either case (avx2 is AVX2), whether or not
// this build holds it; none for a name no kernel has.
std::optional<Kernel> kernel_named(std::string_view name);

}  // namespace teklind::scan
