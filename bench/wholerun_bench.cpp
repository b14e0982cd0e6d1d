// Whole-run benchmark: generates large site sample files of seven layouts
// (steady, mixed separators, interleaved sites, padded to 80 columns, an
// empty line after every sample line, empty lines only, and dates and times
// without leading zeros), and two downloads of 5 million sample lines at
// most (a USGS RDB file of a block per site, and a delimited file with ISO
// 8601 times and offsets), and their dates files, then
// times on each file, in turns, reading it with `wc -l` (the floor) and a run
// of teklind with every site requested; on the steady file also a run with no
// site of the file requested. Prints sizes, rates, the median of each run's
// ratio to the floor taken just before it, and peak resident memory.
// With --before, an earlier build runs in the same turns, and its median
// ratio is printed beside: ratios to `wc -l` differ from one machine to the
// next, so an earlier figure from another machine says little.
//
//   wholerun_bench [--lines N] [--sites S] [--dir D] [--teklind PATH] [--before PATH]
//                  [--repeat R] [--keep] [--layout NAME]...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
  long long lines = 20'000'000;
  int sites = 200;
  fs::path dir = fs::temp_directory_path() / "teklind-wholerun";
  std::string teklind = TEKLIND_BINARY;
  std::string before;  // an earlier build to run in the same turns; empty: none
  int repeat = 5;
  bool keep = false;
  std::vector<std::string> only;  // the layouts to run; none: all
};

struct CivilDate {
  int year, month, day;  // month and day from 1
};

// The date of a day count from 1 January 2000.
CivilDate civil_date(int day) {
  static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = 2000;
  for (;;) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length = leap ? 366 : 365;
    if (day < length) break;
    day -= length;
    ++year;
  }
  int month = 0;
  for (;; ++month) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length = month_days[month] + (month == 1 && leap ? 1 : 0);
    if (day < length) break;
    day -= length;
  }
  return {year, month + 1, day + 1};
}

// Day-first date text of a day count from 1 January 2000; with `zeros`
// false, day and month without leading zeros.
std::string date_text(int day, bool zeros = true) {
  const CivilDate date = civil_date(day);
  char text[48];
  std::snprintf(text, sizeof text, zeros ? "%02d/%02d/%04d" : "%d/%d/%04d", date.day, date.month,
                date.year);
  return text;
}

// yyyy-mm-dd of a day count from 1 January 2000.
std::string iso_date_text(int day) {
  const CivilDate date = civil_date(day);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// hh:mm:ss; with `zeros` false, the hour without a leading zero.
std::string time_text(int seconds, bool zeros = true) {
  char text[48];
  std::snprintf(text, sizeof text, zeros ? "%02d:%02d:%02d" : "%d:%02d:%02d", seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return text;
}

std::string site_name(int i) {
  char text[48];
  std::snprintf(text, sizeof text, "GAUGE%04d", i);
  return text;
}

struct Generated {
  long long lines = 0;
  int sites = 0;
  int samples_per_site = 0;
};

enum class Layout {
  Steady,
  Mixed,
  Interleaved,
  Padded,
  DoubleSpaced,
  EmptyOnly,
  Unzeroed,
  Rdb,
  IsoDelimited
};

// The downloads are as large as a download gets: one site's years of
// 15-minute values, or a few hundred sites' months.
constexpr long long DOWNLOAD_LINES = 5'000'000;

// A download of the sites, each with samples at 15-minute steps from 1
// January 2000 in UTC, written on the wall clock of US Eastern time: EST,
// and EDT from day 92 to day 302 of 2000, so that the hour after 01:00 comes
// twice in autumn. Rdb: a USGS RDB file with a block of comments, header
// and format row per site, the zone in a tz_cd column and a qualifier
// column; every 500th value a no-data code. IsoDelimited: a comma-separated
// file with a header row, ISO 8601 times with their offset, and a quality
// column.
Generated generate_download(const Options& options, Layout layout, std::FILE* out) {
  Generated g;
  g.sites = options.sites;
  g.samples_per_site = static_cast<int>(
      std::min<long long>(100000, std::min(options.lines, DOWNLOAD_LINES) / options.sites));
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> noise(0.0, 1.0);
  constexpr int EDT_FROM = 92 * 96 + 7 * 4;  // in 15-minute steps of UTC
  constexpr int EDT_TO = 302 * 96 + 6 * 4;
  if (layout == Layout::Rdb) {
    std::fputs("# U.S. Geological Survey\n# Data generated for the benchmark\n#\n", out);
  } else {
    std::fputs("site,timestamp,value,quality\n", out);
  }
  for (int s = 0; s < g.sites; ++s) {
    if (layout == Layout::Rdb) {
      std::fprintf(out,
                   "#\n# Data provided for site %s\n#    TS   parameter     Description\n"
                   "#  %d   00060     Discharge, cubic feet per second\n#\n"
                   "agency_cd\tsite_no\tdatetime\ttz_cd\t%d_00060\t%d_00060_cd\n"
                   "5s\t15s\t20d\t6s\t14n\t10s\n",
                   site_name(s).c_str(), 100000 + s, 100000 + s, 100000 + s);
    }
    for (int k = 0; k < g.samples_per_site; ++k) {
      const bool daylight = k >= EDT_FROM && k < EDT_TO;
      const int local = k * 900 + (daylight ? -4 : -5) * 3600 + 5 * 3600;  // from midnight EST
      const int day = local / 86400;
      const int seconds = local % 86400;
      const double flow = 5.0 + 3.0 * noise(random) + 0.01 * (s % 17);
      char value[32];
      if (k % 500 == 499) {
        std::snprintf(value, sizeof value, "%s", layout == Layout::Rdb ? "Ice" : "");
      } else {
        std::snprintf(value, sizeof value, "%.2f", flow);
      }
      if (layout == Layout::Rdb) {
        std::fprintf(out, "USGS\t%s\t%s %02d:%02d\t%s\t%s\tP\n", site_name(s).c_str(),
                     iso_date_text(day).c_str(), seconds / 3600, seconds / 60 % 60,
                     daylight ? "EDT" : "EST", value);
      } else {
        std::fprintf(out, "%s,%sT%02d:%02d:00%s,%s,%s\n", site_name(s).c_str(),
                     iso_date_text(day).c_str(), seconds / 3600, seconds / 60 % 60,
                     daylight ? "-04:00" : "-05:00", value, *value ? "GOOD" : "MISSING");
      }
      ++g.lines;
    }
  }
  return g;
}

// Sites follow each other, or with Interleaved take turns line by line; each
// has samples at 15-minute steps from 1 January 2000. Steady: one blank
// between items and the same widths on every line. Mixed: separators mixed
// per item, flows in several number forms, every 997th line marked x.
// Interleaved: 20 sites in time order, so that every line starts a group.
// Padded: steady, every line padded with blanks to 80 columns (a
// fixed-record export). DoubleSpaced: steady, an empty line after every
// sample line. EmptyOnly: twice as many empty lines, and no sample.
// Unzeroed: steady, day, month and hour written without leading zeros.
Generated generate_samples(const Options& options, Layout layout, const fs::path& path) {
  Generated g;
  if (layout == Layout::EmptyOnly) {
    g.sites = options.sites;
    g.samples_per_site =
        static_cast<int>(std::min<long long>(100000, options.lines / options.sites));
    const std::string empty(1 << 20, '\n');
    std::ofstream out(path, std::ios::binary);
    for (long long left = 2 * options.lines; left > 0;) {
      const auto n = static_cast<std::streamsize>(std::min<long long>(left, 1 << 20));
      out.write(empty.data(), n);
      left -= n;
      g.lines += n;
    }
    return g;
  }
  const int sites = layout == Layout::Interleaved ? 20 : options.sites;
  g.sites = sites;
  g.samples_per_site = static_cast<int>(layout == Layout::Interleaved
                                            ? options.lines / sites
                                            : std::min<long long>(100000, options.lines / sites));
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  if (layout == Layout::Rdb || layout == Layout::IsoDelimited) {
    g = generate_download(options, layout, out);
    std::fclose(out);
    return g;
  }
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> noise(0.0, 1.0);
  const char* separators[] = {" ", "  ", ",", ", ", "\t", " \t"};
  const auto sample = [&](int s, int k, const std::string& date, int seconds) {
    const double flow = 5.0 + 3.0 * noise(random) + 0.01 * (s % 17);
    char value[32];
    if (layout != Layout::Mixed) {
      const bool zeros = layout != Layout::Unzeroed;
      std::snprintf(value, sizeof value, "%.3f", flow);
      const int width = std::fprintf(out, "%s %s %s %s", site_name(s).c_str(), date.c_str(),
                                     time_text(seconds, zeros).c_str(), value);
      if (layout == Layout::Padded) std::fprintf(out, "%*s", 80 - width, "");
      std::fputs(layout == Layout::DoubleSpaced ? "\n\n" : "\n", out);
    } else {
      switch (k % 4) {
        case 0:
          std::snprintf(value, sizeof value, "%.3f", flow);
          break;
        case 1:
          std::snprintf(value, sizeof value, "%.6f", flow);
          break;
        case 2:
          std::snprintf(value, sizeof value, "%.4E", flow);
          break;
        default:
          std::snprintf(value, sizeof value, "%.1f", flow);
          break;
      }
      std::fprintf(out, "%s%s%s%s%s%s%s%s\n", site_name(s).c_str(), separators[random() % 6],
                   date.c_str(), separators[random() % 6], time_text(seconds).c_str(),
                   separators[random() % 6], value, k % 997 == 996 ? " x" : "");
    }
    ++g.lines;
  };
  if (layout == Layout::Interleaved) {
    for (int k = 0; k < g.samples_per_site; ++k) {
      const std::string date = date_text(k / 96);
      for (int s = 0; s < sites; ++s) sample(s, k, date, k % 96 * 900);
    }
  } else {
    for (int s = 0; s < sites; ++s) {
      for (int k = 0; k < g.samples_per_site; ++k) {
        sample(s, k, date_text(k / 96, layout != Layout::Unzeroed), k % 96 * 900);
      }
    }
  }
  std::fclose(out);
  return g;
}

// 1000 requests: with `present`, spread over every site of the file, some
// reaching outside the sampled period and some on sites that are absent;
// without, all on absent sites.
void generate_dates(const Generated& g, const fs::path& path, bool present) {
  std::ofstream out(path);
  std::mt19937 random(777);
  const int span_days = g.samples_per_site / 96;
  std::uniform_int_distribution<int> day_of(0, std::max(1, span_days - 2));
  for (int r = 0; r < 1000; ++r) {
    std::string site = present ? site_name(r % g.sites) : "ABSENT" + std::to_string(r);
    if (present && r % 50 == 49) site = "NOSITE" + std::to_string(r);
    int first = day_of(random);
    int last = first + 1 + static_cast<int>(random() % 30);
    if (present && r % 40 == 39) last = span_days + 5;  // beyond the last sample
    last = std::min(last, present && r % 40 == 39 ? last : span_days);
    if (last <= first) last = first + 1;
    out << site << " " << date_text(first) << " 06:00:00 " << date_text(last) << " 18:30:00\n";
  }
}

struct Timing {
  double seconds = 0;
  double peak_mb = 0;
  int status = 0;
};

Timing run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& input) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const auto stop = std::chrono::steady_clock::now();
  Timing t;
  t.seconds = std::chrono::duration<double>(stop - start).count();
  t.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  t.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return t;
}

// Runs the floor, the command and the earlier build (when `before` is
// given) in turns, `repeat` times: the median of each run's ratio to the
// floor run just before it, and the median times.
struct Compared {
  double floor_seconds = 0;
  Timing run;
  double ratio = 0;
  double ratio_before = 0;
};
Compared compare_with_floor(int repeat, const std::string& file, const std::string& command,
                            const std::string& before, const fs::path& dir, const fs::path& input) {
  std::vector<double> floors, seconds, ratios, ratios_before;
  Timing last;
  const auto timed = [&](const std::string& program) {
    const Timing t = run({program}, dir, input);
    if (t.status != 0) {
      std::fprintf(stderr, "%s exited with status %d\n", program.c_str(), t.status);
      std::exit(1);
    }
    return t;
  };
  for (int i = 0; i < repeat; ++i) {
    const Timing floor = run({"wc", "-l", file}, dir, {});
    const Timing t = timed(command);
    floors.push_back(floor.seconds);
    seconds.push_back(t.seconds);
    ratios.push_back(t.seconds / floor.seconds);
    last.peak_mb = std::max(last.peak_mb, t.peak_mb);
    if (!before.empty()) ratios_before.push_back(timed(before).seconds / floor.seconds);
  }
  const auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  last.seconds = median(seconds);
  return {median(floors), last, median(ratios), median(ratios_before)};
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--lines")
      options.lines = std::stoll(value());
    else if (arg == "--sites")
      options.sites = std::stoi(value());
    else if (arg == "--dir")
      options.dir = value();
    else if (arg == "--teklind")
      options.teklind = value();
    else if (arg == "--before")
      options.before = value();
    else if (arg == "--repeat")
      options.repeat = std::stoi(value());
    else if (arg == "--keep")
      options.keep = true;
    else if (arg == "--layout")
      options.only.push_back(value());
    else {
      std::fprintf(stderr,
                   "usage: %s [--lines N] [--sites S] [--dir D] [--teklind PATH] "
                   "[--before PATH] [--repeat R] [--keep] [--layout NAME]...\n",
                   argv[0]);
      return 2;
    }
  }
  options.teklind = fs::absolute(options.teklind).string();
  if (!options.before.empty()) options.before = fs::absolute(options.before).string();
  fs::create_directories(options.dir);
  std::ofstream(options.dir / "settings.fig") << "date = dd/mm/yyyy\n";
  std::printf("%-24s %8s %9s %9s %12s %8s %9s %8s%s\n", "layout, requests", "MB", "wc -l s",
              "teklind s", "lines/s", "MB/s", "x wc -l", "peak MB",
              options.before.empty() ? "" : "  before x wc -l");
  const struct {
    const char* name;
    Layout layout;
  } layouts[] = {{"steady", Layout::Steady},
                 {"mixed", Layout::Mixed},
                 {"interleaved", Layout::Interleaved},
                 {"padded80", Layout::Padded},
                 {"doublespaced", Layout::DoubleSpaced},
                 {"emptyonly", Layout::EmptyOnly},
                 {"unzeroed", Layout::Unzeroed},
                 {"rdb", Layout::Rdb},
                 {"isodelimited", Layout::IsoDelimited}};
  // A mistyped name would otherwise run nothing and print an empty table.
  for (const std::string& wanted : options.only) {
    if (std::none_of(std::begin(layouts), std::end(layouts),
                     [&](const auto& known) { return wanted == known.name; })) {
      std::fprintf(stderr, "no layout named %s\n", wanted.c_str());
      return 2;
    }
  }
  for (const auto& [name, layout] : layouts) {
    if (!options.only.empty() &&
        std::find(options.only.begin(), options.only.end(), name) == options.only.end()) {
      continue;
    }
    const std::string file = std::string(name) + ".txt";
    const Generated g = generate_samples(options, layout, options.dir / file);
    generate_dates(g, options.dir / "all.txt", true);
    generate_dates(g, options.dir / "none.txt", false);
    const double mb = static_cast<double>(fs::file_size(options.dir / file)) / 1e6;
    run({"wc", "-l", file}, options.dir, {});  // bring the file into the page cache
    for (const bool every_site : {true, false}) {
      if (!every_site && layout != Layout::Steady) continue;
      const std::string answers = every_site ? "answers-all.txt" : "answers-none.txt";
      std::ofstream(options.dir / answers)
          << file << "\ns\n"
          << (every_site ? "all.txt" : "none.txt") << "\nvolumes.txt\n";
      const Compared c = compare_with_floor(options.repeat, file, options.teklind, options.before,
                                            options.dir, options.dir / answers);
      std::printf("%-24s %8.1f %9.3f %9.3f %12.0f %8.1f %9.2f %8.1f",
                  (std::string(name) + (every_site ? ", every site" : ", no site")).c_str(), mb,
                  c.floor_seconds, c.run.seconds, static_cast<double>(g.lines) / c.run.seconds,
                  mb / c.run.seconds, c.ratio, c.run.peak_mb);
      if (!options.before.empty()) std::printf("  %15.2f", c.ratio_before);
      std::printf("\n");
      std::fflush(stdout);
    }
    if (!options.keep) fs::remove(options.dir / file);
  }
  if (!options.keep) fs::remove_all(options.dir);
  return 0;
}
