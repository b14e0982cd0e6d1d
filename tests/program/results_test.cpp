// The volume file as CSV and in reported units, through the built program:
// the same requests and results as the fixed form, read back by a careful
// CSV reader; settings.fig's keys, and the options that win over them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/one_day.h"
#include "support/run_program.h"
#include "support/sample_files.h"

namespace teklind {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;

using Files = std::map<std::string, std::string>;
using Row = std::vector<std::string>;

// Reads CSV as RFC 4180 writes it, strictly: every record ends with CR LF,
// a quoted field doubles its quotes, and a quote anywhere else is a fault.
std::vector<Row> read_csv(const std::string& text) {
  std::vector<Row> rows;
  Row row;
  std::string field;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) {
          ADD_FAILURE() << "a quoted field is not closed";
          return rows;
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += text[i];
        }
      }
    }
    while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
      if (text[i] == '"') ADD_FAILURE() << "a quote inside an unquoted field";
      field += text[i++];
    }
    if (i < text.size() && text[i] == ',') {
      row.push_back(field);
      field.clear();
      ++i;
      continue;
    }
    if (text.compare(i, 2, "\r\n") != 0) {
      ADD_FAILURE() << "a record does not end with CR LF at byte " << i;
      return rows;
    }
    i += 2;
    row.push_back(field);
    field.clear();
    rows.push_back(row);
    row.clear();
  }
  return rows;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A fixed-form date and time (day first, fields of any width) as ISO 8601.
std::string iso_of(const std::string& date, const std::string& time) {
  int day = 0, month = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
  EXPECT_EQ(std::sscanf(date.c_str(), "%d/%d/%d", &day, &month, &year), 3) << date;
  EXPECT_EQ(std::sscanf(time.c_str(), "%d:%d:%d", &hours, &minutes, &seconds), 3) << time;
  return testing::format("%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hours, minutes,
                         seconds);
}

// The CSV holds the fixed form's requests in its order, each result the
// same word or the same volume to within one unit of the fixed form's
// seventh significant digit.
void expect_csv_agrees_with_fixed(const std::string& csv, const std::string& fixed) {
  const std::vector<Row> rows = read_csv(csv);
  const std::vector<std::string> lines = lines_of(fixed);
  ASSERT_EQ(rows.size(), lines.size() + 1);
  EXPECT_EQ(rows[0], (Row{"site", "start", "end", "volume", "result"}));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    const Row& row = rows[k + 1];
    ASSERT_EQ(row.size(), 5u) << line;
    EXPECT_EQ(row[0], trimmed(line.substr(1, 10))) << line;
    EXPECT_EQ(row[1], iso_of(trimmed(line.substr(11, 12)), trimmed(line.substr(23, 12)))) << line;
    EXPECT_EQ(row[2], iso_of(trimmed(line.substr(35, 12)), trimmed(line.substr(47, 12)))) << line;
    const std::string result = trimmed(line.substr(59));
    if (result.find('_') != std::string::npos) {
      EXPECT_EQ(row[3], "") << line;
      EXPECT_EQ(row[4], result) << line;
      continue;
    }
    EXPECT_EQ(row[4], "ok") << line;
    const double volume = std::stod(row[3]);
    const double shown = std::stod(result);
    const double unit =
        volume == 0 ? 0 : std::pow(10.0, std::floor(std::log10(std::abs(volume))) - 6);
    EXPECT_LE(std::abs(volume - shown), unit) << line << " | " << row[3];
  }
}

std::string read_example(const std::string& name) {
  std::ifstream in(std::filesystem::path(TEKLIND_TEST_EXAMPLES_DIR) / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Files example_files() {
  Files files;
  for (const char* name : {"settings.fig", "files.fig", "flows.txt", "dates.txt"}) {
    files[name] = read_example(name);
  }
  return files;
}

// Sites of hourly flows whose size runs from thousandths to millions, a few
// lines left out, and requests over windows of every length, some outside
// the samples.
Files generated_files(std::uint64_t seed) {
  testing::Random random(seed);
  Files files = {{"settings.fig", "date = dd/mm/yyyy\n"}};
  std::string flows;
  std::string dates;
  const std::int64_t start = 19358 * testing::DAY;  // 1 January 2023
  for (int s = 0; s < 6; ++s) {
    const std::string site = "S" + std::to_string(s) + (s == 3 ? "\"Q" : "");
    const double scale = std::pow(10.0, random.between(-3, 6));
    const int hours = random.between(2, 2000);
    for (int h = 0; h < hours; ++h) {
      const testing::Calendar c = testing::calendar(start + h * 3600);
      const double flow = scale * static_cast<double>(random.between(0, 1'000'000)) / 1e5;
      flows += testing::format("%s %02d/%02d/%04d %02d:00:00 %.6g%s\n", site.c_str(), c.day,
                               c.month, c.year, c.hour, flow, random.chance(0.02) ? " x" : "");
    }
    for (int r = 0; r < 15; ++r) {
      const std::int64_t first = start + random.between(-20, hours + 20) * 1800;
      const std::int64_t second = first + random.between(1, hours) * 1800;
      const testing::Calendar a = testing::calendar(first);
      const testing::Calendar b = testing::calendar(second);
      dates += testing::format("%s %d/%d/%04d %d:%02d:%02d %02d/%02d/%04d %02d:%02d:%02d\n",
                               site.c_str(), a.day, a.month, a.year, a.hour, a.minute, a.second,
                               b.day, b.month, b.year, b.hour, b.minute, b.second);
    }
  }
  dates += "NOWHERE 01/01/2023 00:00:00 02/01/2023 00:00:00\n";
  files["flows.txt"] = flows;
  files["dates.txt"] = dates;
  return files;
}

ProgramRun run_with(const Files& files, std::vector<std::string> args) {
  ProgramSetup setup;
  setup.files = files;
  setup.args = std::move(args);
  return testing::run_program(setup);
}

// One run in seconds with a report of its requests, and the same run without
// one: a report must change nothing else.
struct ReportedRun {
  ProgramRun with_report;
  ProgramRun without;
};

ReportedRun run_reported(const Files& files, const std::string& site_sample_file) {
  const std::vector<std::string> args = {"-u", "s", "-d", "dates.txt", "-o", "v.txt"};
  std::vector<std::string> reported = args;
  reported.insert(reported.end(), {"--report", "r.html", site_sample_file});
  std::vector<std::string> plain = args;
  plain.push_back(site_sample_file);
  return {run_with(files, reported), run_with(files, plain)};
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ResultsCsv, AgreesWithTheFixedFormOnTheExamplesAndGeneratedFiles) {
  std::vector<Files> trials = {example_files()};
  for (std::uint64_t seed = 1; seed <= 3; ++seed) trials.push_back(generated_files(seed));
  for (const Files& files : trials) {
    const ProgramRun fixed =
        run_with(files, {"-u", "s", "-d", "dates.txt", "-o", "v.txt", "flows.txt"});
    const ProgramRun csv = run_with(
        files, {"-u", "s", "--format", "csv", "-d", "dates.txt", "-o", "v.csv", "flows.txt"});
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.err, fixed.err);
    expect_csv_agrees_with_fixed(csv.files.at("v.csv"), fixed.files.at("v.txt"));
  }
}

// Volumes in the units asked for, in both forms: the same numbers as the
// flows' own volumes converted by the exact factor.
TEST(ResultsCsv, VolumesInTheUnitsAskedFor) {
  const Files files = example_files();
  const ProgramRun plain = run_with(
      files, {"--format=csv", "--flow-unit=cfs", "-d", "dates.txt", "-o", "v.csv", "flows.txt"});
  const ProgramRun acre_feet =
      run_with(files, {"--format=csv", "--flow-unit=cfs", "--volume-unit=acre-ft", "-u", "s", "-d",
                       "dates.txt", "-o", "v.csv", "flows.txt"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(acre_feet.status, 0) << acre_feet.err;
  const std::vector<Row> in_feet = read_csv(plain.files.at("v.csv"));
  const std::vector<Row> in_acre_feet = read_csv(acre_feet.files.at("v.csv"));
  ASSERT_EQ(in_feet.size(), in_acre_feet.size());
  int volumes = 0;
  for (std::size_t k = 1; k < in_feet.size(); ++k) {
    EXPECT_EQ(in_feet[k][4], in_acre_feet[k][4]);
    if (in_feet[k][3].empty()) {
      EXPECT_EQ(in_acre_feet[k][3], "");
      continue;
    }
    EXPECT_EQ(std::stod(in_acre_feet[k][3]), std::stod(in_feet[k][3]) / 43560) << in_feet[k][3];
    ++volumes;
  }
  EXPECT_EQ(volumes, 4);
}

// settings.fig's keys, for the dialogue and the options alike; an option
// wins over its key.
TEST(ResultsCsv, SettingsKeysAndTheOptionsThatWin) {
  using testing::one_day::FLOWS;
  using testing::one_day::REPLIES;
  using testing::one_day::REQUEST;
  using testing::one_day::VOLUME;
  const std::string csv =
      "site,start,end,volume,result\r\nB12,2001-03-01T06:00:00,2001-03-01T18:00:00,8.75,ok\r\n";
  // 8.75 ML as litres.
  const std::string csv_litres =
      "site,start,end,volume,result\r\nB12,2001-03-01T06:00:00,2001-03-01T18:00:00,8750000,ok\r\n";
  const std::string settings = "date = dd/mm/yyyy\nFormat = CSV\n";
  const Files files = {{"settings.fig", settings}, {"flows.txt", FLOWS}, {"dates.txt", REQUEST}};
  const std::vector<std::string> args = {"-u", "d",           "-d",       "dates.txt",
                                         "-o", "volumes.txt", "flows.txt"};

  EXPECT_EQ(testing::run_program(files, REPLIES).files.at("volumes.txt"), csv);
  EXPECT_EQ(run_with(files, args).files.at("volumes.txt"), csv);
  std::vector<std::string> fixed_args = args;
  fixed_args.push_back("--format=fixed");
  EXPECT_EQ(run_with(files, fixed_args).files.at("volumes.txt"), VOLUME);
  // With the date order given, settings.fig is read for its output keys
  // alone, and need not be there.
  std::vector<std::string> ordered = args;
  ordered.push_back("--date-order=dmy");
  EXPECT_EQ(run_with(files, ordered).files.at("volumes.txt"), csv);
  Files no_settings = files;
  no_settings.erase("settings.fig");
  EXPECT_EQ(run_with(no_settings, ordered).files.at("volumes.txt"), VOLUME);

  Files units = files;
  units["settings.fig"] = settings + "flow-unit = ML/d\nvolume-unit = l\n";
  EXPECT_EQ(testing::run_program(units, REPLIES).files.at("volumes.txt"), csv_litres);
  EXPECT_EQ(run_with(units, args).files.at("volumes.txt"), csv_litres);
  std::vector<std::string> in_megalitres = args;
  in_megalitres.insert(in_megalitres.end(), {"--flow-unit=ML/d", "--volume-unit=ML"});
  EXPECT_EQ(run_with(units, in_megalitres).files.at("volumes.txt"), csv);
}

TEST(ResultsCsv, SettingsKeysThatCannotBeFollowed) {
  using testing::one_day::FLOWS;
  using testing::one_day::REPLIES;
  using testing::one_day::REQUEST;
  struct Case {
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"format = tsv\n", "Cannot read volume file format from settings file settings.fig"},
      {"flow-unit = ml/d\n", "Cannot read flow unit from settings file settings.fig"},
      {"volume-unit = acre-feet\n", "Cannot read volume unit from settings file settings.fig"},
      {"volume-unit = m3\n",
       "Volume unit m3 needs the flow unit it converts from (flow-unit in settings.fig)."},
      {"flow-unit = cfs\n", "Flow unit cfs is per second, but the flows were said to be per day."},
  };
  for (const Case& c : cases) {
    const Files files = {{"settings.fig", std::string("date = dd/mm/yyyy\n") + c.keys},
                         {"flows.txt", FLOWS},
                         {"dates.txt", REQUEST}};
    const ProgramRun scripted =
        run_with(files, {"-u", "d", "-d", "dates.txt", "-o", "volumes.txt", "flows.txt"});
    EXPECT_EQ(scripted.status, 1) << c.keys;
    EXPECT_EQ(scripted.err, std::string("teklind: ") + c.message + "\n") << c.keys;
    EXPECT_FALSE(scripted.files.contains("volumes.txt")) << c.keys;
  }
  // The dialogue asks again for a time unit that is not the flow unit's.
  const Files files = {{"settings.fig", "date = dd/mm/yyyy\nflow-unit = ML/d\n"},
                       {"flows.txt", FLOWS},
                       {"dates.txt", REQUEST}};
  const ProgramRun asked = testing::run_program(files, "flows.txt\ns\nd\ndates.txt\nvolumes.txt\n");
  EXPECT_NE(asked.out.find(" Flows in ML/d (settings.fig) are per day: answer d.\n"),
            std::string::npos)
      << asked.out;
  EXPECT_EQ(asked.files.at("volumes.txt"), testing::one_day::VOLUME);
}

// The report beside the volume file: the volume file as without it; none
// left where the run fails; never in place of a file the run reads or
// writes.
TEST(Report, WrittenBesideTheVolumeFileOrNotAtAll) {
  using testing::one_day::FLOWS;
  using testing::one_day::REQUEST;
  using testing::one_day::SETTINGS;
  using testing::one_day::VOLUME;
  const Files files = {{"settings.fig", SETTINGS}, {"flows.txt", FLOWS}, {"dates.txt", REQUEST}};
  const std::vector<std::string> args = {"-u", "d", "-d", "dates.txt", "-o", "volumes.txt"};
  const auto with = [&args](std::vector<std::string> more) {
    std::vector<std::string> all = args;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };

  const ProgramRun run = run_with(files, with({"--report", "r.html", "flows.txt"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.files.at("volumes.txt"), VOLUME);
  const std::string& page = run.files.at("r.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << page.substr(0, 40);
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_EQ(count(page, "<figure"), 1u);
  EXPECT_NE(page.find("<td class=\"n\">8.750000</td>"), std::string::npos);
  EXPECT_EQ(page.find("http:"), page.find("http://www.w3.org/2000/svg"));

  Files bad = files;
  bad["dates.txt"] = REQUEST + "B12 01/03/2001\n";
  const ProgramRun failed = run_with(bad, with({"--report", "r.html", "flows.txt"}));
  EXPECT_EQ(failed.status, 1);
  EXPECT_FALSE(failed.files.contains("r.html"));

  const ProgramRun same = run_with(files, with({"--report", "flows.txt", "flows.txt"}));
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "teklind: File flows.txt is already open.\n");
  EXPECT_EQ(same.files.at("flows.txt"), FLOWS);
}

// Groups at the edges of what a site sample file may hold still give a
// chart each, and the same volume file as without the report: flows all
// zero, a few denormals apart, at the ends of the double range, a window of
// eleven thousand years, samples out of time order.
TEST(Report, ChartsOfGroupsAtTheEdges) {
  const Files files = {{"settings.fig", "date = dd/mm/yyyy\n"},
                       {"flows.txt",
                        "A 01/01/2000 00:00:00 0\nA 01/01/2000 01:00:00 0\n"
                        "C 01/01/2000 00:00:00 4.9E-324\nC 01/01/2000 01:00:00 1e-323\n"
                        "D 01/01/2000 00:00:00 1.7976931348623157E308\n"
                        "D 01/01/2000 01:00:00 -1.0E37\n"
                        "E 01/01/-999 00:00:00 1\nE 31/12/9999 23:00:00 2\n"
                        "F 01/01/2000 00:00:00 -3\nF 01/01/2000 00:30:00 -1\n"
                        "F 01/01/2000 00:10:00 2\n"},
                       {"dates.txt",
                        "A 01/01/2000 00:00:00 01/01/2000 01:00:00\n"
                        "C 01/01/2000 00:00:00 01/01/2000 01:00:00\n"
                        "D 01/01/2000 00:00:00 01/01/2000 01:00:00\n"
                        "E 01/01/-999 00:00:00 31/12/9999 23:00:00\n"
                        "E 01/01/2000 00:00:00 01/01/2000 00:00:01\n"
                        "F 01/01/2000 00:00:00 01/01/2000 00:30:00\n"}};
  const auto [with_report, without] = run_reported(files, "flows.txt");
  ASSERT_EQ(with_report.status, 0) << with_report.err;
  EXPECT_EQ(with_report.files.at("v.txt"), without.files.at("v.txt"));
  const std::string& page = with_report.files.at("r.html");
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_EQ(count(page, "<figure"), 6u);
  EXPECT_EQ(page.find(">nan<"), std::string::npos);
  EXPECT_EQ(page.find(">inf<"), std::string::npos);
  EXPECT_EQ(page.find("\"inf\""), std::string::npos);
  EXPECT_NE(page.find(">-0230-03-13<"), std::string::npos);  // a tick of the long window
}

// The figure of the chart with id `id`, or "" where there is none.
std::string figure(const std::string& page, const std::string& id) {
  const std::size_t start = page.find("<figure id=\"chart-" + id + "\"");
  if (start == std::string::npos) return "";
  return page.substr(start, page.find("</figure>", start) - start);
}

// Samples marked x drawn apart from the line and not integrated; a group
// with more of them near its requests than a chart keeps says how many it
// left out; a site's earlier group charted and marked superseded by the
// group that counts.
TEST(Report, ExcludedSamplesAndSupersededGroups) {
  std::string flows =
      "A 01/01/2000 00:00:00 1\nA 01/01/2000 01:00:00 2\nA 01/01/2000 02:00:00 50 x\n"
      "A 01/01/2000 03:00:00 3\nB 01/01/2000 00:00:00 1\nB 01/01/2000 05:00:00 1\n"
      "A 01/01/2000 00:00:00 7\nA 01/01/2000 02:30:00 40 x\nA 01/01/2000 05:00:00 7\n"
      "C 01/01/2000 00:00:00 1\n";
  // 5000 lines marked x in C's window, 4096 of which are kept, and three
  // far outside it, which are not counted.
  for (int k = 0; k < 5000; ++k) {
    flows += "C 01/01/2000 0" + std::to_string(1 + k / 720) + ":" + (k % 720 / 12 < 10 ? "0" : "") +
             std::to_string(k % 720 / 12) + ":" + (k % 12 * 5 < 10 ? "0" : "") +
             std::to_string(k % 12 * 5) + " " + std::to_string(k % 7) + " x\n";
  }
  flows +=
      "C 01/01/2000 10:00:00 2\nC 05/01/2000 00:00:00 9 x\nC 05/01/2000 00:00:05 9 x\n"
      "C 05/01/2000 00:00:10 9 x\n";
  const Files files = {
      {"settings.fig", "date = dd/mm/yyyy\n"},
      {"flows.txt", flows},
      {"dates.txt",
       "A 01/01/2000 00:30:00 01/01/2000 03:30:00\nB 01/01/2000 00:30:00 01/01/2000 03:30:00\n"
       "C 01/01/2000 00:00:00 01/01/2000 10:00:00\n"}};
  const auto [with_report, without] = run_reported(files, "flows.txt");
  ASSERT_EQ(with_report.status, 0) << with_report.err;
  EXPECT_EQ(with_report.files.at("v.txt"), without.files.at("v.txt"));
  EXPECT_EQ(with_report.err, without.err);
  const std::string& page = with_report.files.at("r.html");

  // A's first group: its one sample marked x, apart from the line, with
  // its legend; superseded by the group from line 7, which has one of its
  // own. The lines marked x are read the plain way and the others by the
  // kernel, which closes groups itself: each group has its own marks.
  const std::string first = figure(page, "1-1");
  EXPECT_EQ(count(first, "<circle class=\"excluded\" cx="), 1u) << first;
  EXPECT_NE(first.find("excluded (marked x), not integrated"), std::string::npos);
  EXPECT_NE(first.find("1 samples marked x, not integrated"), std::string::npos);
  EXPECT_NE(first.find("<span class=\"superseded\" hidden>"), std::string::npos);
  const std::string last = figure(page, "1-7");
  EXPECT_NE(last.find("It replaces the chart of the group from line 1 above"), std::string::npos);
  EXPECT_EQ(count(last, "<circle class=\"excluded\" cx="), 1u) << last;
  // B's group, between A's two, has none of their marks.
  const std::string between = figure(page, "2-5");
  ASSERT_NE(between, "");
  EXPECT_EQ(count(between, "class=\"excluded\""), 0u) << between;
  EXPECT_EQ(count(between, "class=\"legend\""), 0u);
  EXPECT_NE(page.find("figure[data-request=\"1\"]:not(#chart-1-7) .superseded{display:inline}"),
            std::string::npos);
  EXPECT_EQ(page.find("figure[data-request=\"2\"]"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#chart-1-7\">chart</a> (of the group from line 7; 1 earlier "
                      "superseded)"),
            std::string::npos);

  // C: 5000 marked x near its window, 4096 kept and the rest said; drawn
  // two a pixel column at most.
  const std::string crowded = figure(page, "3-10");
  EXPECT_NE(crowded.find("The group has 904 more excluded samples near its requests than a chart "
                         "keeps (4096); they are not drawn"),
            std::string::npos)
      << crowded.substr(crowded.find("<figcaption"));
  const std::size_t circles = count(crowded, "<circle class=\"excluded\" cx=");
  EXPECT_GT(circles, 100u);
  EXPECT_LE(circles, 2u * 665u);  // the lowest and highest of each column
}

// A download's qualifier codes as bands of equal code with their meanings
// in the legend, its estimated samples marked, and its rows without a flow
// as marks named by what the file wrote; the volumes as without the report.
TEST(Report, QualifierCodesAndRowsWithoutFlowOfADownload) {
  const Files files = {{"settings.fig", "date = dd/mm/yyyy\n"},
                       {"flows.rdb",
                        "# a download\n"
                        "agency_cd\tsite_no\tdatetime\ttz_cd\t01_00060\t01_00060_cd\n"
                        "5s\t15s\t20d\t6s\t14n\t10s\n"
                        "USGS\t01646500\t2016-05-09 00:00\tEST\t1.0\tA\n"
                        "USGS\t01646500\t2016-05-09 00:15\tEST\t1.5\tA\n"
                        "USGS\t01646500\t2016-05-09 00:30\tEST\t2.0\tA:e\n"
                        "USGS\t01646500\t2016-05-09 00:45\tEST\t2.5\tA:e\n"
                        "USGS\t01646500\t2016-05-09 01:00\tEST\t3.0\tP\n"
                        "USGS\t01646500\t2016-05-09 01:15\tEST\tIce\tP\n"
                        "USGS\t01646500\t2016-05-09 01:30\tEST\tIce\tP\n"
                        "USGS\t01646500\t2016-05-09 01:45\tEST\tEqp\tP\n"
                        "USGS\t01646500\t2016-05-09 02:00\tEST\t4.0\tP\n"},
                       {"dates.txt", "01646500 2016-05-09 00:00 2016-05-09 02:00\n"}};
  const auto [with_report, without] = run_reported(files, "flows.rdb");
  ASSERT_EQ(with_report.status, 0) << with_report.err;
  EXPECT_EQ(with_report.files.at("v.txt"), without.files.at("v.txt"));
  const std::string chart = figure(with_report.files.at("r.html"), "1-4");
  ASSERT_NE(chart, "");
  // One band for each run of equal code, in time order.
  const std::size_t a = chart.find("<g class=\"band\" data-code=\"A\">");
  const std::size_t ae = chart.find("<g class=\"band\" data-code=\"A:e\">");
  const std::size_t p = chart.find("<g class=\"band\" data-code=\"P\">");
  EXPECT_TRUE(a < ae && ae < p && p != std::string::npos) << chart;
  EXPECT_EQ(count(chart, "<g class=\"band\""), 3u);
  EXPECT_EQ(count(chart, "<circle class=\"estimated\" cx="), 2u);
  for (const std::string_view key : {">A approved<", ">A:e approved, estimated<", ">P provisional<",
                                     ">estimated<", ">no flow (the code"}) {
    EXPECT_NE(chart.find(key), std::string::npos) << key;
  }
  // The two rows of Ice one mark, the row of Eqp another.
  EXPECT_NE(chart.find("<title>2 rows without a flow: Ice</title>"), std::string::npos) << chart;
  EXPECT_NE(chart.find("<title>1 row without a flow: Eqp</title>"), std::string::npos);
  EXPECT_EQ(count(chart, "<g class=\"nodata\""), 2u);
}

}  // namespace
}  // namespace teklind
