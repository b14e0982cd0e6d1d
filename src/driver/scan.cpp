#include "driver/scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "driver/samplefault.h"
#include "files/console.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "scan/groups.h"
#include "text/casetran.h"
#include "text/linsplit.h"
#include "text/num2char.h"
#include "text/runend.h"
#include "text/syntax.h"
#include "timevol/readrosl.h"
#include "timevol/volint.h"

namespace teklind {

namespace {

static_assert(scan::LINE_CUT == LINE_LENGTH, "the kernels cut a line where the plain reading does");
static_assert(LineReader::SLACK >= scan::READ_PAST_END,
              "the read buffer keeps readable what the kernels read past its end");

// Warnings of one kind shown one by one; past them only their total.
constexpr std::int64_t WARNINGS_SHOWN = 3;

void warn(const std::string& text) { console_warning(text); }

std::string number_text(std::int64_t n) { return std::to_string(n); }

class SiteSampleScan final : private scan::GroupRules, private LineTakers {
 public:
  SiteSampleScan(const FileName& name, double factor, RequestTable& table, SampleTable& samples,
                 std::optional<scan::Kernel> kernel, SettledGroups* settled, GroupWatch* watch)
      : name_(name),
        factor_(factor),
        table_(table),
        kernel_(kernel),
        settled_(settled),
        watch_(watch) {
    if (kernel_ && !scan::runs_here(*kernel_)) REPORT_CALL_ERROR("scan_site_sample_file");
    // Which requests name each site, in dates-file order: looked up once per
    // site group, so that files of many small groups cost no more per line.
    for (std::size_t j = 0; j < table_.requests.size(); ++j) {
      const std::string site(table_.requests[j].site.view());
      auto [place, added] = sites_.try_emplace(site);
      if (added) {
        place->second.number = static_cast<std::int32_t>(site_order_.size());
        site_order_.push_back(&place->second);
      }
      place->second.site = table_.requests[j].site;
      place->second.requests.push_back(j);
      if (settled_ != nullptr) {
        const auto [first, last] = settled_->shown(table_.requests[j]);
        place->second.shown_first = std::min(place->second.shown_first, first);
        place->second.shown_last = std::max(place->second.shown_last, last);
      }
    }
    if (settled_ != nullptr) marks_.excluded.reserve(GroupMarks::EXCLUDED_KEPT);
    group_.days = samples.days.get();
    group_.seconds = samples.seconds.get();
    group_.flows = samples.flows.get();
    group_.capacity = MAXSAMP;
    group_.closed = closed_.data();
    group_.closed_capacity = static_cast<std::int32_t>(closed_.size());
    group_.rules = this;
    group_.known = &known_;
    // The kernels check the lines marked x and drop them: a report, which
    // draws them, has them read the plain way.
    group_.marked_lines_plain = settled_ != nullptr;
  }

  // Each returns whether the file held a sample line at all.
  bool scan(LineReader& reader) {
    take_lines_by_turns(reader, kernel_, group_, *kernel_memory_, *this);
    finish();
    return sample_seen_;
  }

  bool scan_download(download::SampleReader& reader, std::optional<Zone>& zone) {
    // Two loops, so that a run without a report pays nothing for marks.
    download::Sample sample;
    if (settled_ != nullptr) {
      while (reader.next(sample)) {
        if (!zone && sample.zone) zone = standard_time(*sample.zone);
        take_downloaded<true>(sample, zone);
      }
    } else {
      while (reader.next(sample)) {
        if (!zone && sample.zone) zone = standard_time(*sample.zone);
        take_downloaded<false>(sample, zone);
      }
    }
    if (const std::optional<download::Fault>& fault = reader.fault()) {
      line_ = fault->line;
      compose_message({" Line ", line_text(), " of site sample file ", name_.trimmed(), ": ",
                       fault->what, "."});
      error_end();
    }
    finish();
    return sample_seen_;
  }

 private:
  void finish() {
    close_group();
    for (Site* site : site_order_) {
      if (site->single_pending)
        integrate(*site, 1, &site->single_day, &site->single_seconds, &site->single_flow,
                  GroupMarks{nullptr, 0, 0, site->single_code != 0 ? &site->single_code : nullptr,
                             &marks_.codes});
    }
    closing_warnings();
  }

  // A sample of a download, to the same group rules as a plain line; its
  // moment moved onto the run's clock. `marking`: the marks a report draws
  // are kept too.
  template <bool marking>
  void take_downloaded(const download::Sample& sample, const std::optional<Zone>& zone) {
    sample_seen_ = true;
    line_ = sample.line;
    // Rows of one site follow each other: a site written as on the row
    // before is the group in hand. The reader mostly knows that already.
    if (!sample.site_as_before && sample.site != last_download_site_) {
      char written[16] = {};
      const std::size_t length = sample.site.copy(written, syntax::LONGEST_SITE_ID);
      identify(scan::WrittenText(written, static_cast<std::int32_t>(length)));
      last_download_site_.assign(sample.site);
    }
    if (group_.site == scan::NO_SITE) return;
    if (!sample.usable) {
      if constexpr (marking) keep_no_flow(sample, zone);
      return;
    }
    if (group_.count == MAXSAMP) {
      // A download's user cannot change the program, only the download.
      compose_message({" Line ", line_text(), " of site sample file ", name_.trimmed(), ": site ",
                       group_site().trimmed(), " has more than ", std::to_string(MAXSAMP),
                       " usable samples, more than a run holds for one site; download a shorter "
                       "period (at 15-minute steps, 100000 samples span about 2.8 years)."});
      error_end();
    }
    Moment moment = sample.moment;
    // Nearly every sample is written in the run's zone already.
    if (zone && sample.zone && sample.zone->minutes != zone->minutes) {
      moment = convert_moment(moment, sample.zone->minutes, zone->minutes);
    }
    const auto c = static_cast<std::size_t>(group_.count);
    group_.days[c] = moment.day;
    group_.seconds[c] = moment.seconds;
    group_.flows[c] = sample.flow;
    if constexpr (marking) {
      keep_qualifier(c, sample.qualifier);
      marks_.excluded_last = false;
    }
    warn_if_back_in_time(c);
    ++group_.count;
  }

  // A download's row without a flow, kept for the report as a mark on the
  // time axis with what its flow field held.
  [[gnu::noinline]] void keep_no_flow(const download::Sample& sample,
                                      const std::optional<Zone>& zone) {
    Moment moment = sample.moment;
    if (zone && sample.zone) moment = convert_moment(moment, sample.zone->minutes, zone->minutes);
    keep_excluded(moment.day, moment.seconds, std::numeric_limits<double>::quiet_NaN(),
                  code_of(sample.no_flow));
  }

  // An excluded sample of the group in hand, kept where a chart of its
  // site shows it and the group keeps fewer than EXCLUDED_KEPT.
  void keep_excluded(std::int32_t day, std::int32_t seconds, double flow, std::uint8_t code) {
    marks_for_group();
    const Site& site = *site_order_[static_cast<std::size_t>(group_.site)];
    const std::int64_t t = std::int64_t{day} * 86400 + seconds;
    const bool joined = marks_.excluded_last;
    marks_.excluded_last = false;
    if (t < site.shown_first || t > site.shown_last) return;
    if (marks_.excluded.size() == GroupMarks::EXCLUDED_KEPT) {
      ++marks_.not_kept;
      return;
    }
    marks_.excluded.push_back({day, seconds, flow, code, joined});
    marks_.excluded_last = true;
  }

  // The qualifier code of usable sample `c` of the group in hand. A group
  // that has met no code yet holds none: its table is filled once it does.
  void keep_qualifier(std::size_t c, std::string_view qualifier) {
    marks_for_group();
    const std::uint8_t code = code_of(qualifier);
    if (!marks_.coded) {
      if (code == 0) return;
      if (!marks_.qualifiers) marks_.qualifiers.reset(new std::uint8_t[MAXSAMP]);
      std::fill(marks_.qualifiers.get(), marks_.qualifiers.get() + c, std::uint8_t{0});
      marks_.coded = true;
    }
    marks_.qualifiers[c] = code;
  }

  // The marks kept are those of the group in hand, the one from the line
  // they were kept for: the kernel starts groups without the rules.
  void marks_for_group() {
    if (marks_.start_line == group_.start_line) return;
    marks_.start_line = group_.start_line;
    marks_.excluded.clear();
    marks_.excluded_last = false;
    marks_.not_kept = 0;
    marks_.coded = false;
  }

  // The number of a code in the run's table of codes, added where new:
  // blanks and quotes around it taken off, at most 16 characters kept.
  std::uint8_t code_of(std::string_view text) {
    text = trim_trailing(trim_leading(text));
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
      text = trim_trailing(trim_leading(text.substr(1, text.size() - 2)));
    }
    if (text.empty()) return 0;
    text = text.substr(0, 16);
    std::vector<std::string>& codes = marks_.codes;
    if (codes[marks_.last_code] == text) return marks_.last_code;
    std::size_t k = 1;
    while (k < codes.size() && codes[k] != text) ++k;
    if (k == codes.size()) {
      if (codes.size() == 255) codes.emplace_back("other");
      if (codes.size() == 256) return 255;
      codes.emplace_back(text);
    }
    marks_.last_code = static_cast<std::uint8_t>(k);
    return marks_.last_code;
  }

  // A site named by requests, and the groups of it seen so far.
  struct Site {
    SiteId site;
    std::int32_t number = 0;            // in site_order_
    std::vector<std::size_t> requests;  // in dates-file order
    std::int64_t groups = 0;
    std::int64_t last_start = 0;  // line where its last group starts
    // The sample of its last group when that had only one: its results
    // are worked out once no later group can replace them.
    bool single_pending = false;
    std::int32_t single_day = 0;
    std::int32_t single_seconds = 0;
    double single_flow = 0;
    std::uint8_t single_code = 0;
    // From the first moment a chart of its requests shows to the last, in
    // seconds from day 0: where a report is asked for.
    std::int64_t shown_first = std::numeric_limits<std::int64_t>::max();
    std::int64_t shown_last = std::numeric_limits<std::int64_t>::min();
  };

  void kernel_read(const char*, const scan::Reading&, std::int64_t) override { settle(); }
  void plain_line(std::string_view text, std::int64_t line) override {
    line_buffer = text;
    line_ = line;
    take_line();
  }
  void other_identifier(const char* id, std::int32_t length, std::int64_t lines) override {
    settle();
    // The kernel passes over blank lines alone: the first line it meets
    // that is not blank names a site none before it did, and comes here.
    sample_seen_ = true;
    line_ = group_.lines_before + lines + 1;
    identify(scan::WrittenText(id, length));
  }

  // Closes the groups the kernel closed, in turn, and moves the samples of
  // the group in hand to the start of the table: outside the kernel a
  // group's samples start there.
  void settle() {
    // The watch, where there is one, sees each group before it is closed:
    // looked for once a batch, not once a group, as interleaved sites close
    // a group on every line.
    if (watch_ != nullptr) {
      for (std::int32_t k = 0; k < group_.closed_count; ++k) {
        const scan::ClosedGroup& closed = closed_[static_cast<std::size_t>(k)];
        watched(closed.site, closed.start_line, closed.first, closed.count);
        close(closed.site, closed.start_line, closed.first, closed.count);
      }
    } else {
      for (std::int32_t k = 0; k < group_.closed_count; ++k) {
        const scan::ClosedGroup& closed = closed_[static_cast<std::size_t>(k)];
        close(closed.site, closed.start_line, closed.first, closed.count);
      }
    }
    group_.closed_count = 0;
    group_written_ = scan::WrittenText(group_.written, group_.written_length);
    if (group_.first > 0) {
      const auto from = static_cast<std::size_t>(group_.first);
      const auto n = static_cast<std::size_t>(group_.count);
      std::memmove(group_.days, group_.days + from, n * sizeof *group_.days);
      std::memmove(group_.seconds, group_.seconds + from, n * sizeof *group_.seconds);
      std::memmove(group_.flows, group_.flows + from, n * sizeof *group_.flows);
      group_.first = 0;
    }
  }

  std::string line_text() const {
    FixedText<10> text;
    line_number_text(line_, text);
    return std::string(text.trimmed());
  }

  // The line in line_buffer, not blank, read the plain way.
  void take_line() {
    sample_seen_ = true;
    // Split once: a line of four items has no mark.
    std::int32_t item_count = 0;
    if (split_line(5, item_count) != 0 && item_count < 4) {
      compose_message({" Insufficient entries on line ", line_text(), " of site sample file ",
                       name_.trimmed(), "."});
      fault_end(insufficient_entries_detail(name_.trimmed(), line_));
    }
    if (item_end[1] - item_start[1] > 9) {
      compose_message({" Site identifier greater than 10 characters ", "in length at line ",
                       line_text(), " of file ", name_.trimmed(), "."});
      fault_end(item_fault(name_.view(), line_, 1, line_item(1), SITE_ID_EXPECTED));
    }
    // Copied first: the identifier may end near the end of line_buffer.
    char written[16] = {};
    line_item(1).copy(written, sizeof written);
    identify(scan::WrittenText(written, item_end[1] - item_start[1] + 1));
    // Lines of a site that no request names are not read any further.
    if (group_.site == scan::NO_SITE) return;
    if (group_.count == MAXSAMP) {
      compose_message({" Too many samples for site ", group_site().trimmed(),
                       ". Increase MAXSAMP and re-compile program."});
      // The words carried over name a limit the user cannot raise.
      fault_end({}, std::string(name_.trimmed()) + ": site " + std::string(group_site().trimmed()) +
                        " has more than " + number_text(MAXSAMP) +
                        " samples in its group from line " + number_text(group_.start_line) +
                        ", the most one run holds; split the file by time and run once for "
                        "each part");
    }
    read_sample(item_count);
  }

  // The group rules for a line whose identifier is `written`, at line_:
  // the same site as the line before, in any case, continues the group;
  // another site closes it and starts the next. Where no request names
  // either site, nothing is kept of them, and the group may as well go on.
  void identify(const scan::WrittenText& written) {
    if (written == group_written_) return;
    const std::int32_t site = site_of(written);
    group_written_ = written;
    written.put(group_.written);
    group_.written_length = written.length;
    if (site == group_.site) return;

    close_group();
    group_.site = site;
    group_.start_line = line_;
    group_.first = 0;
    group_.count = 0;
  }
  const SiteId& group_site() const {
    return site_order_[static_cast<std::size_t>(group_.site)]->site;
  }

  // The number of the site of an identifier as written, NO_SITE where no
  // request names it. A file of interleaved sites starts a group on every
  // line where the kernel is not used; a spelling met lately then needs no
  // case translation and no look-up, and the kernel takes it itself.
  std::int32_t site_of(const scan::WrittenText& written) {
    std::int32_t site = scan::NO_SITE;
    if (!scan::find_site(known_, written, site)) {
      site = look_up(written);
      scan::learn_site(known_, written, site);
    }
    return site;
  }
  // Kept apart from the look-up above, which runs on every line of a file
  // of interleaved sites, so that it stays short.
  [[gnu::noinline]] std::int32_t look_up(const scan::WrittenText& written) const {
    char text[16];
    written.put(text);
    SiteId site = std::string_view(text, static_cast<std::size_t>(written.length));
    CASETRANS(site, "hi");
    const auto found = sites_.find(std::string(site.view()));
    return found == sites_.end() ? scan::NO_SITE : found->second.number;
  }

  // Reads the line as the next sample of the group; a line marked x is
  // checked but not kept.
  void read_sample(std::int32_t item_count) {
    const auto c = static_cast<std::size_t>(group_.count);
    const SampleFault fault =
        READROSL(item_count, group_.days[c], group_.seconds[c], group_.flows[c]);
    if (fault != SampleFault::None) {
      const std::string detail = sample_fault_detail(fault, line_, name_.view());
      if (console.one_line_reports) fault_end(detail);
      console_note(Note::data_fault, detail);
      show_sample_fault(fault, line_, name_.view());
      plain_end();
    }
    if (item_count == 5) {
      if (settled_ != nullptr) keep_excluded(group_.days[c], group_.seconds[c], group_.flows[c], 0);
      return;
    }
    if (settled_ != nullptr) marks_.excluded_last = false;
    warn_if_back_in_time(c);
    ++group_.count;
  }

  void warn_if_back_in_time(std::size_t c) {
    if (c > 0 &&
        (group_.days[c] < group_.days[c - 1] ||
         (group_.days[c] == group_.days[c - 1] && group_.seconds[c] < group_.seconds[c - 1]))) {
      warn_back_in_time();
    }
  }
  // Kept apart from the test above, which runs on every sample.
  [[gnu::noinline]] void warn_back_in_time() {
    // Files kept in local time repeat an hour every autumn: the volumes
    // are then still calculated, but the user is told.
    if (++samples_back_in_time_ <= WARNINGS_SHOWN) {
      warn("sample of site " + std::string(group_site().trimmed()) + " at line " + line_text() +
           " of " + std::string(name_.trimmed()) + " is earlier than the one before it");
    }
  }

  void close_group() {
    if (group_.site == scan::NO_SITE) return;
    if (watch_ != nullptr) watched(group_.site, group_.start_line, group_.first, group_.count);
    close(group_.site, group_.start_line, group_.first, group_.count);
    group_.site = scan::NO_SITE;
  }

  // Calculates every request on a group's site from the group's samples,
  // the `count` from `first` in the table. A site seen again in a later
  // group is calculated again from that group.
  void close(std::int32_t number, std::int64_t start_line, std::int32_t first, std::int32_t count) {
    Site& site = *site_order_[static_cast<std::size_t>(number)];
    ++site.groups;
    site.last_start = start_line;
    const auto from = static_cast<std::size_t>(first);
    // Marks are kept by the plain reading, which sees the lines marked x
    // apart from the kernel's, and of the group in hand alone.
    GroupMarks marks;
    if (settled_ != nullptr && marks_.start_line == start_line) {
      marks = GroupMarks{marks_.excluded.data(), static_cast<std::int32_t>(marks_.excluded.size()),
                         marks_.not_kept, marks_.coded ? marks_.qualifiers.get() + from : nullptr,
                         &marks_.codes};
    }
    // A group of one sample cannot fail to integrate, so its results may
    // wait until no later group of its site replaces them: files of
    // interleaved sites then cost one integration per request, not one a
    // line. One with excluded samples for a report to draw is settled now.
    site.single_pending = count == 1 && marks.excluded_count == 0 && marks.excluded_not_kept == 0;
    if (site.single_pending) {
      site.single_day = group_.days[from];
      site.single_seconds = group_.seconds[from];
      site.single_flow = group_.flows[from];
      site.single_code = marks.qualifiers != nullptr ? marks.qualifiers[0] : 0;
      return;
    }
    integrate(site, count, group_.days + from, group_.seconds + from, group_.flows + from, marks);
  }

  // Shows the watch a group about to be closed.
  [[gnu::noinline]] void watched(std::int32_t number, std::int64_t start_line, std::int32_t first,
                                 std::int32_t count) const {
    const auto from = static_cast<std::size_t>(first);
    watch_->closed(site_order_[static_cast<std::size_t>(number)]->site, start_line, count,
                   group_.days + from, group_.seconds + from, group_.flows + from);
  }

  [[gnu::noinline]] void integrate(const Site& site, std::int32_t count, const std::int32_t* days,
                                   const std::int32_t* seconds, const double* flows,
                                   const GroupMarks& marks) {
    const SampleColumns columns{count, days, seconds, flows,
                                samples_in_time_order(count, days, seconds)};
    for (const std::size_t j : site.requests) {
      Request& request = table_.requests[j];
      if (count == 0) {
        request.result = NO_USABLE_SAMPLES;
        continue;
      }
      if (VOLINT(columns, request.first_day, request.first_seconds, request.second_day,
                 request.second_seconds, request.result, factor_) != 0) {
        const std::string detail =
            improper_group_detail(name_.trimmed(), site.site.trimmed(), site.last_start);
        compose_message({" File ", name_.trimmed(), " is an improper site sample file; ",
                         "check it with BORDMAK."});
        // The words carried over name a checking program the user may not
        // have: a run from the command line says what a group must be.
        fault_end(detail, detail + "; a site's sample lines, " + sample_line_form() +
                              ", must go forward in time");
      }
      if (settled_ != nullptr) settled_->settled(table_, j, site.last_start, columns, marks);
    }
  }

  // Only the last group of a site counts, which a file sorted by time with
  // its sites interleaved turns into a surprise; and the total of the
  // samples that went back in time.
  void closing_warnings() const {
    std::int64_t split_sites = 0;
    for (const Site* site : site_order_) {
      if (site->groups < 2) continue;
      if (++split_sites <= WARNINGS_SHOWN) {
        FixedText<10> start;
        line_number_text(site->last_start, start);
        warn("site " + std::string(site->site.trimmed()) + " is in " + number_text(site->groups) +
             " separate groups of " + std::string(name_.trimmed()) + "; only the last, from line " +
             std::string(start.trimmed()) + ", counts");
      }
    }
    if (split_sites > WARNINGS_SHOWN) {
      warn(number_text(split_sites) + " requested sites in all are in more than one group; " +
           "the first " + number_text(WARNINGS_SHOWN) + " are shown");
    }
    if (samples_back_in_time_ > WARNINGS_SHOWN) {
      warn(number_text(samples_back_in_time_) +
           " samples in all are earlier than the one before them; the first " +
           number_text(WARNINGS_SHOWN) + " are shown");
    }
  }

  const FileName& name_;
  double factor_;
  RequestTable& table_;
  std::optional<scan::Kernel> kernel_;  // none: every line the plain way
  SettledGroups* settled_;
  GroupWatch* watch_;
  std::unordered_map<std::string, Site> sites_;
  std::vector<Site*> site_order_;  // in the order the dates file first names them

  // What a report is shown of the group in hand beyond its usable samples
  // (see GroupMarks): kept only where a report is asked for.
  struct Marks {
    std::vector<ExcludedSample> excluded;
    std::int64_t start_line = 0;  // of the group they are kept for; 0: none yet
    std::int64_t not_kept = 0;
    bool excluded_last = false;                  // the group's last row was an excluded sample kept
    std::unique_ptr<std::uint8_t[]> qualifiers;  // MAXSAMP, made at the first code
    bool coded = false;                          // the group has met a code
    std::vector<std::string> codes{""};
    std::uint8_t last_code = 0;
  } marks_;

  scan::Group group_;                // the group in hand and the sample table
  scan::WrittenText group_written_;  // the identifier as written on the group's last line
  // What the kernel remembers between readings: its tables are too large
  // for the stack, and are made by the kernel.
  std::unique_ptr<scan::KernelMemory> kernel_memory_{new scan::KernelMemory};
  std::array<scan::ClosedGroup, 1024> closed_{};  // the groups the kernel closed
  std::int64_t line_ = 0;
  scan::KnownSites known_{};  // shared with the kernel
  std::int64_t samples_back_in_time_ = 0;
  bool sample_seen_ = false;
  std::string last_download_site_ = "\n";  // no site is a line feed
};

}  // namespace

void take_lines_by_turns(LineReader& reader, std::optional<scan::Kernel> kernel, scan::Group& group,
                         scan::KernelMemory& memory, LineTakers& takers) {
  std::int64_t line = 0;
  // Where the kernel takes nothing, lines of a form it hands on follow one
  // another: the next ones go the plain way without asking it, up to 63
  // when it keeps taking nothing, so that such a file costs little more
  // than the plain reading alone.
  std::int32_t kernel_misses = 0;  // readings running that took no line
  std::int32_t plain_turns = 0;    // lines still to read the plain way before the next
  std::string_view text;
  for (;;) {
    if (kernel && --plain_turns < 0) {
      // The kernel takes the lines it can, up to the first line for the
      // plain reading; the group rules decide for it where a line's
      // identifier is written otherwise than the group's.
      const char* const from = reader.cursor();
      group.lines_before = line;
      const scan::Reading reading = scan::read_lines(*kernel, from, reader.limit(), group, memory);
      takers.kernel_read(from, reading, line);
      line += reading.lines;
      reader.advance_to(reading.next);
      kernel_misses = reading.lines > 0 ? 0 : std::min(2 * kernel_misses + 1, 63);
      plain_turns = kernel_misses;
    }
    if (!reader.next(text, LINE_LENGTH)) break;
    ++line;
    reader.warn_if_cut(line);
    if (trimmed_length(text) == 0) continue;
    takers.plain_line(text, line);
  }
}

bool scan_downloaded_samples(download::SampleReader& reader, const FileName& name, double factor,
                             RequestTable& table, SampleTable& samples, std::optional<Zone>& zone,
                             SettledGroups* settled) {
  return SiteSampleScan(name, factor, table, samples, std::nullopt, settled, nullptr)
      .scan_download(reader, zone);
}

bool scan_site_sample_file(std::int32_t slot, const FileName& name, double factor,
                           RequestTable& table, SampleTable& samples,
                           std::optional<scan::Kernel> kernel, SettledGroups* settled,
                           GroupWatch* watch) {
  return SiteSampleScan(name, factor, table, samples, kernel, settled, watch)
      .scan(slot_reader(slot));
}

}  // namespace teklind
