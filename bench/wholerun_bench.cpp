// Whole-run benchmark: generates a large site sample file and two dates files,
// then times, on the same file, reading it with `wc -l` (the floor), a run of
// teklind with every site requested and a run with no site of the file
// requested. Prints sizes, rates, each run's ratio to the floor and its peak
// resident memory.
//
//   wholerun_bench [--lines N] [--sites S] [--dir D] [--teklind PATH] [--repeat R] [--keep]
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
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
  int repeat = 3;
  bool keep = false;
};

// Day-first date text of a day count from 1 January 2000.
std::string date_text(int day) {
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
  char text[48];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", day + 1, month + 1, year);
  return text;
}

std::string time_text(int seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string site_name(int i) {
  char text[48];
  std::snprintf(text, sizeof text, "GAUGE%04d", i);
  return text;
}

struct Generated {
  long long lines = 0;
  int samples_per_site = 0;
};

// Sites follow each other; each has samples at 15-minute steps from
// 1 January 2000, separated by blanks, commas or tabs, with some lines marked
// x and flows written in several number forms.
Generated generate_samples(const Options& options, const fs::path& path) {
  Generated g;
  g.samples_per_site =
      static_cast<int>(std::min<long long>(100000, options.lines / options.sites));
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> noise(0.0, 1.0);
  const char* separators[] = {" ", "  ", ",", "\t", ", "};
  for (int s = 0; s < options.sites; ++s) {
    const std::string site = site_name(s);
    const char* sep = separators[s % 5];
    int day = 0;
    int seconds = 0;
    std::string date = date_text(0);
    for (int k = 0; k < g.samples_per_site; ++k) {
      const double flow = 5.0 + 3.0 * noise(random) + 0.01 * (s % 17);
      char value[32];
      switch (k % 4) {
        case 0: std::snprintf(value, sizeof value, "%.3f", flow); break;
        case 1: std::snprintf(value, sizeof value, "%.6f", flow); break;
        case 2: std::snprintf(value, sizeof value, "%.4E", flow); break;
        default: std::snprintf(value, sizeof value, "%.1f", flow); break;
      }
      std::fprintf(out, "%s%s%s%s%s%s%s%s\n", site.c_str(), sep, date.c_str(), sep,
                   time_text(seconds).c_str(), sep, value, k % 997 == 996 ? " x" : "");
      ++g.lines;
      seconds += 900;
      if (seconds == 86400) {
        seconds = 0;
        date = date_text(++day);
      }
    }
  }
  std::fclose(out);
  return g;
}

// 1000 requests: with `present`, spread over every site of the file, some
// reaching outside the sampled period and some on sites that are absent;
// without, all on absent sites.
void generate_dates(const Options& options, const Generated& g, const fs::path& path,
                    bool present) {
  std::ofstream out(path);
  std::mt19937 random(777);
  const int span_days = g.samples_per_site / 96;
  std::uniform_int_distribution<int> day_of(0, std::max(1, span_days - 2));
  for (int r = 0; r < 1000; ++r) {
    std::string site = present ? site_name(r % options.sites) : "ABSENT" + std::to_string(r);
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

Timing best_of(int repeat, const std::vector<std::string>& argv, const fs::path& dir,
               const fs::path& input) {
  Timing best;
  best.seconds = 1e300;
  for (int i = 0; i < repeat; ++i) {
    const Timing t = run(argv, dir, input);
    if (t.status != 0) {
      std::fprintf(stderr, "%s exited with status %d\n", argv[0].c_str(), t.status);
      std::exit(1);
    }
    if (t.seconds < best.seconds) best = t;
  }
  return best;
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
    if (arg == "--lines") options.lines = std::stoll(value());
    else if (arg == "--sites") options.sites = std::stoi(value());
    else if (arg == "--dir") options.dir = value();
    else if (arg == "--teklind") options.teklind = value();
    else if (arg == "--repeat") options.repeat = std::stoi(value());
    else if (arg == "--keep") options.keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--lines N] [--sites S] [--dir D] [--teklind PATH] "
                   "[--repeat R] [--keep]\n", argv[0]);
      return 2;
    }
  }
  options.teklind = fs::absolute(options.teklind).string();
  fs::create_directories(options.dir);
  const fs::path samples = options.dir / "flows.txt";
  std::printf("generating %lld lines for %d sites in %s ...\n", options.lines, options.sites,
              options.dir.c_str());
  std::fflush(stdout);
  const Generated g = generate_samples(options, samples);
  generate_dates(options, g, options.dir / "all.txt", true);
  generate_dates(options, g, options.dir / "none.txt", false);
  std::ofstream(options.dir / "settings.fig") << "date = dd/mm/yyyy\n";
  std::ofstream(options.dir / "answers-all.txt") << "flows.txt\ns\nall.txt\nvolumes-all.txt\n";
  std::ofstream(options.dir / "answers-none.txt") << "flows.txt\ns\nnone.txt\nvolumes-none.txt\n";

  const double mb = static_cast<double>(fs::file_size(samples)) / 1e6;
  std::printf("site sample file: %.1f MB, %lld lines, %d samples per site\n", mb, g.lines,
              g.samples_per_site);
  run({"wc", "-l", "flows.txt"}, options.dir, {});  // bring the file into the page cache
  const Timing floor = best_of(options.repeat, {"wc", "-l", "flows.txt"}, options.dir, {});
  const Timing all = best_of(options.repeat, {options.teklind}, options.dir,
                             options.dir / "answers-all.txt");
  const Timing none = best_of(options.repeat, {options.teklind}, options.dir,
                              options.dir / "answers-none.txt");

  std::printf("\n%-28s %9s %14s %9s %9s %10s\n", "run (best of repeats)", "seconds",
              "lines/s", "MB/s", "x floor", "peak MB");
  auto row = [&](const char* name, const Timing& t) {
    std::printf("%-28s %9.3f %14.0f %9.1f %9.2f %10.1f\n", name, t.seconds,
                static_cast<double>(g.lines) / t.seconds, mb / t.seconds,
                t.seconds / floor.seconds, t.peak_mb);
  };
  row("wc -l (floor)", floor);
  row("teklind, every site", all);
  row("teklind, no site", none);
  if (!options.keep) fs::remove_all(options.dir);
  return 0;
}
