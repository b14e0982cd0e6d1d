/*
 * Drives READ_FILE_DEFAULTS against a files.fig written into the temporary working directory and
 * checks which of the five default names it fills. read_all trims and joins all five outputs with
 * '|', so an empty field means no default was found. Every test also checks that the slot used to
 * read files.fig is free again, whether the file was missing, unreadable, or read to the end. The
 * other tests cover omitted outputs and the choice of slot.
 */
#include "files/readfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dialog_fixture.h"
#include "files/slots.h"

namespace teklind::testing {
namespace {

class ReadFileDefaults : public InTempDir {
 protected:
  // The five names as "grid|bore coordinates|site sample|bore pumping|pilot
  // points", each without its padding.
  static std::string read_all() {
    // Seeding with "stale" shows that every output passed is overwritten, and left blank when no
    // default is found; the no-file row still yields "||||".
    FileName out[5] = {"stale", "stale", "stale", "stale", "stale"};
    // The first output goes by reference and the other four by pointer, so a caller can pass
    // nullptr or fewer arguments for names it does not want.
    READ_FILE_DEFAULTS(out[0], &out[1], &out[2], &out[3], &out[4]);
    std::string joined;
    for (const FileName& name : out) {
      // The first element is recognised by its address, so each later name gets one separator
      // before it and the result always holds four bars.
      if (&name != &out[0]) joined += '|';
      joined += name.trimmed();
    }
    return joined;
  }
};

struct Row {
  std::optional<std::string> files_fig;  // no files.fig when absent
  std::string expected;
};

TEST_F(ReadFileDefaults, TakesNamesFromTheLinesOfFilesFig) {
  // At 150 characters this name is longer than a FileName holds, and the row built from it expects
  // only its first 120 characters back.
  const std::string long_name(150, 'n');
  const Row rows[] = {
      {std::nullopt, "||||"},
      {"", "||||"},
      {"site_sample = flows.txt\n", "||flows.txt||"},
      {"SITE_SAMPLE=Flows.TXT\n", "||Flows.TXT||"},
      {"Site_Sampl=X\n", "||X||"},
      {"site=flows.txt\n", "||||"},
      {"site_sample = 'my flows.txt'\n", "||my flows.txt||"},
      {"site_sample = a.txt b.txt\n", "||a.txt||"},
      {"site_sample = , \"x,y.txt\"\n", "||x,y.txt||"},
      {"site_sample = ABC=Def\n", "||ABC=Def||"},
      {"   site_sample = a.txt\n", "||a.txt||"},
      {"\tsite_sample = a.txt\n", "||||"},
      {"site_sample = a.txt\r\nbore_coordinates = b.txt\r\n", "|b.txt|a.txt||"},
      {"site_sample = a.txt\nsite_sample = b.txt\n", "||b.txt||"},
      {"site_sample = a.txt\nsite_sample = ''\n", "||a.txt||"},
      {"grid_specification = g.spc\nbore_coordinates=b.crd\nsite_sample_file=s.txt\n"
       "bore_pumping=p.txt\npilot_points_file=pp.txt\n",
       "g.spc|b.crd|s.txt|p.txt|pp.txt"},
      {"pilot_poin = x.txt\n", "||||"},
      {"bore_pumpi=p\ngrid_speci=g\n", "g|||p|"},
      // Lines that carry no name are passed over.
      {"= x.txt\nsite_sample = a.txt\n", "||a.txt||"},
      {"  =x\nsite_sample a.txt\nsite_sample = a.txt\n", "||a.txt||"},
      {"site_sample = ,,\nsite_sample = b.txt\n", "||b.txt||"},
      {"site_sample = 'open\nbore_coordinates = b.txt\n", "|b.txt|||"},
      // A key with nothing after its "=" ends the reading.
      {"notes =\nsite_sample = x.txt\n", "||||"},
      {"site_sample = a.txt\nbore_coordinates =   \nsite_sample = b.txt\n", "||a.txt||"},
      {"site_sample = " + long_name + "\n", "||" + long_name.substr(0, 120) + "||"},
      // Only the first 300 characters of a line count: a name past them is
      // not there, and the line ends the reading.
      {"site_sample =" + std::string(290, ' ') + "x.txt\nbore_coordinates = b.txt\n", "||||"},
      {std::string("site_sample = a\0b.txt\n", 22), std::string("||a\0b.txt||", 11)},
  };
  for (const Row& row : rows) {
    // Removing files.fig first makes a nullopt row really run without the file; remove on a
    // missing path just returns false.
    std::filesystem::remove("files.fig");
    if (row.files_fig) write_file("files.fig", *row.files_fig);
    EXPECT_EQ(read_all(), row.expected) << row.files_fig.value_or("(no files.fig)");
    // A free FIRST_SLOT after each row shows that files.fig was closed on every path, including
    // the rows where a bare "=" ends the reading early.
    EXPECT_FALSE(slot_in_use(FIRST_SLOT)) << "files.fig left open";
  }
}

TEST_F(ReadFileDefaults, FillsOnlyTheOutputsPassed) {
  write_file("files.fig", "grid_speci = g\nsite_sample = s\npilot_points = p\n");
  FileName grid("stale");
  FileName site("stale");
  // nullptr skips the second output and the missing fourth and fifth arguments skip those names,
  // so only grid and site sample are written.
  READ_FILE_DEFAULTS(grid, nullptr, &site);
  EXPECT_EQ(grid.trimmed(), "g");
  EXPECT_EQ(site.trimmed(), "s");
  READ_FILE_DEFAULTS(grid);
  EXPECT_EQ(grid.trimmed(), "g");
}

TEST_F(ReadFileDefaults, AFilesFigThatCannotBeReadGivesNoDefaults) {
  // A directory opens for reading but every read of it fails, so this checks that a read error
  // gives blank defaults and still frees the slot.
  std::filesystem::create_directory("files.fig");
  EXPECT_EQ(read_all(), "||||");
  EXPECT_FALSE(slot_in_use(FIRST_SLOT));
}

TEST_F(ReadFileDefaults, AFilesFigWhoseEveryReadFailsGivesNoDefaults) {
  // The reading must stop, not retry forever nor end the run.
  std::error_code no_link;
  // On Linux, reads of /proc/self/mem from offset 0 fail, so the link gives a file that opens but
  // never yields a byte; the error_code overload keeps a failed link from throwing.
  std::filesystem::create_symlink("/proc/self/mem", "files.fig", no_link);
  if (no_link || !std::filesystem::exists("/proc/self/mem")) {
    GTEST_SKIP() << "no file here whose every read fails";
  }
  EXPECT_EQ(read_all(), "||||");
  EXPECT_FALSE(slot_in_use(FIRST_SLOT));
}

TEST_F(ReadFileDefaults, TakesTheLowestFreeSlot) {
  // With FIRST_SLOT already holding an output, files.fig must use the next slot, and that slot
  // must be free again afterwards while FIRST_SLOT stays taken.
  ASSERT_TRUE(open_output_slot(FIRST_SLOT, "other.txt"));
  write_file("files.fig", "site_sample = s.txt\n");
  EXPECT_EQ(read_all(), "||s.txt||");
  EXPECT_TRUE(slot_in_use(FIRST_SLOT));
  EXPECT_FALSE(slot_in_use(FIRST_SLOT + 1));
}

}  // namespace
}  // namespace teklind::testing
