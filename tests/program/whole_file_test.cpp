// The volume file through the built program: replaced whole by a run that
// succeeds, left exactly as it was by any other, never the console's own
// files, never a file a cut name happens to name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "support/one_day.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/transcript.h"

namespace teklind {
namespace {

using testing::one_day::FLOWS;
using testing::one_day::PREVIOUS;
using testing::one_day::REQUEST;
using testing::one_day::SETTINGS;
using testing::one_day::VOLUME;

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::ProgramSetup;

// What an earlier run left.

ProgramSetup setup_with(const std::string& flows, const std::string& dates,
                        const std::string& replies = "flows.txt\nd\ndates.txt\nvolumes.txt\n") {
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS},
                 {"flows.txt", flows},
                 {"dates.txt", dates},
                 {"volumes.txt", PREVIOUS}};
  setup.replies = replies;
  return setup;
}

// The run left every file it was given as it was, and no other file.
void expect_files_untouched(const ProgramSetup& setup, const ProgramRun& run,
                            const std::string& what) {
  EXPECT_EQ(run.files, setup.files) << what;
}

TEST(WholeFile, ARunThatFailsLeavesThePreviousFile) {
  struct Case {
    const char* what;
    std::string flows;
    std::string dates;
    std::string last_message;
  };
  const Case cases[] = {
      {"a message of the dates file", FLOWS, REQUEST + "B12 01/03/2001\n",
       " Insufficient items on line 2 of file dates.txt.\n"},
      {"the site sample line reader's own message", "B12 01/03/2001 00:00:00 ten\n", REQUEST,
       " Error: cannot read sample value at line 1 of site sample file flows.txt\n"},
      {"a message of the scan", FLOWS + "B12 01/03/2001\n", REQUEST,
       " Insufficient entries on line 4 of site sample file flows.txt.\n"},
  };
  for (const Case& c : cases) {
    const ProgramSetup setup = setup_with(c.flows, c.dates);
    const ProgramRun run = testing::run_program(setup);
    EXPECT_TRUE(run.out.ends_with(c.last_message)) << c.what << ":\n" << run.out;
    EXPECT_EQ(run.status, 0) << c.what;
    expect_files_untouched(setup, run, c.what);
  }
}

TEST(WholeFile, ARunThatSucceedsReplacesItWhole) {
  const ProgramSetup setup = setup_with(FLOWS, REQUEST);
  const ProgramRun run = testing::run_program(setup);
  EXPECT_TRUE(run.out.ends_with(" - file volumes.txt written ok.\n")) << run.out;
  std::map<std::string, std::string> expected = setup.files;
  expected["volumes.txt"] = VOLUME;
  EXPECT_EQ(run.files, expected);
}

TEST(WholeFile, AnExistingFileKeepsItsPermissions) {
  // The file lies outside the run directory, so that it can be looked at
  // once the run is over.
  const testing::TempDir outside;
  outside.write("volumes.txt", PREVIOUS);
  const fs::path volumes = outside.path() / "volumes.txt";
  const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(volumes, kept);
  if (fs::status(volumes).permissions() != kept) {
    GTEST_SKIP() << "this system does not keep such permissions";
  }
  ProgramSetup setup =
      setup_with(FLOWS, REQUEST, "flows.txt\nd\ndates.txt\n" + volumes.string() + "\n");
  setup.files.erase("volumes.txt");
  const ProgramRun run = testing::run_program(setup);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(outside.read("volumes.txt"), VOLUME);
  EXPECT_EQ(fs::status(volumes).permissions(), kept);
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
}

TEST(WholeFile, AWritableFileInADirectoryClosedToNewFilesIsWrittenInPlace) {
  // No file can be made beside it, so it cannot be replaced whole: the lines
  // are written in the temporary directory first, then copied into it, and
  // the user is told. A run that fails leaves it as it was.
  const testing::TempDir outside;
  outside.write("volumes.txt", PREVIOUS);
  const fs::path volumes = outside.path() / "volumes.txt";
  fs::permissions(outside.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const bool closed = !std::ofstream(outside.path() / "probe.txt").good();
  ProgramSetup setup =
      setup_with(FLOWS, REQUEST, "flows.txt\nd\ndates.txt\n" + volumes.string() + "\n");
  setup.files.erase("volumes.txt");
  ProgramSetup failing = setup;
  failing.files["dates.txt"] = REQUEST + "B12 01/03/2001\n";
  const ProgramRun failed = closed ? testing::run_program(failing) : ProgramRun{};
  const std::string after_failure = outside.read("volumes.txt");
  const ProgramRun run = closed ? testing::run_program(setup) : ProgramRun{};
  fs::permissions(outside.path(), fs::perms::owner_all);
  if (!closed) GTEST_SKIP() << "this user makes files in a directory without permissions";
  EXPECT_EQ(after_failure, PREVIOUS);
  // The failed run's note of the line at fault, and nothing of the file.
  EXPECT_EQ(failed.err,
            "teklind: dates.txt: line 2 holds 2 items; a request is SITE dd/mm/yyyy hh:mm:ss "
            "dd/mm/yyyy hh:mm:ss\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(outside.read("volumes.txt"), VOLUME);
  EXPECT_EQ(run.err, "teklind: warning: " + volumes.string() +
                         " was written over in place, not replaced whole (no new file can be "
                         "made beside it: Permission denied)\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
}

TEST(WholeFile, ALinkIsFollowedAndKept) {
  const testing::TempDir outside;
  outside.write("volumes.txt", PREVIOUS);
  const fs::path target = outside.path() / "volumes.txt";
  ProgramSetup setup = setup_with(FLOWS, REQUEST, "flows.txt\nd\ndates.txt\nlink.txt\n");
  setup.files.erase("volumes.txt");
  bool linked = true;
  setup.prepare = [&](const fs::path& dir) {
    std::error_code no_symlinks;
    fs::create_symlink(target, dir / "link.txt", no_symlinks);
    linked = !no_symlinks;
  };
  const ProgramRun run = testing::run_program(setup);
  if (!linked) GTEST_SKIP() << "this system lets no test make a symbolic link";
  EXPECT_TRUE(run.out.ends_with(" - file link.txt written ok.\n")) << run.out;
  // The link's target has the new lines; the link itself still leads there.
  EXPECT_EQ(outside.read("volumes.txt"), VOLUME);
  EXPECT_EQ(run.files.at("link.txt"), VOLUME);
  EXPECT_EQ(run.files.size(), setup.files.size() + 1);
}

TEST(WholeFile, TheNullDeviceIsWrittenDirectly) {
  const std::string null_device = fs::exists("/dev/null") ? "/dev/null" : "nul";
  const ProgramSetup setup =
      setup_with(FLOWS, REQUEST, "flows.txt\nd\ndates.txt\n" + null_device + "\n");
  const ProgramRun run = testing::run_program(setup);
  EXPECT_TRUE(run.out.ends_with(" - file " + null_device + " written ok.\n")) << run.out;
  EXPECT_EQ(run.err, "");
  expect_files_untouched(setup, run, null_device);
}

// A transcript with the lines of wrapped messages joined again.
std::string unwrapped(std::string text) {
  for (std::size_t at; (at = text.find("\n   ")) != std::string::npos;) text.erase(at, 4);
  return text;
}

TEST(WholeFile, ANameCutAt120CharactersIsNeverOpened) {
  // The cut name is that of an existing file, which the run must not touch.
  const std::string old_name = std::string(113, 'x') + "old.txt";
  const std::string long_name = old_name + ".new";
  const std::string told =
      "teklind: the name " + long_name + " is longer than 120 characters; it was not opened\n";
  struct Case {
    const char* prompt;
    std::string replies;
    std::string notice;
  };
  const Case cases[] = {
      {"site sample", long_name + "\nflows.txt\nd\ndates.txt\nvolumes.txt\n",
       testing::SITE_PROMPT + testing::cannot_open(old_name) + testing::SITE_PROMPT},
      {"dates", "flows.txt\nd\n" + long_name + "\ndates.txt\nvolumes.txt\n",
       testing::DATES_PROMPT + testing::cannot_open(old_name) + testing::DATES_PROMPT},
      {"volume", "flows.txt\nd\ndates.txt\n" + long_name + "\nvolumes.txt\n",
       testing::VOLUME_PROMPT + " Unable to open file " + old_name + " - try again.\n" +
           testing::VOLUME_PROMPT},
  };
  for (const Case& c : cases) {
    ProgramSetup setup = setup_with(FLOWS, REQUEST, c.replies);
    setup.files[old_name] = PREVIOUS;
    const ProgramRun run = testing::run_program(setup);
    EXPECT_NE(unwrapped(run.out).find(c.notice), std::string::npos) << c.prompt << ":\n" << run.out;
    EXPECT_TRUE(run.out.ends_with(" - file volumes.txt written ok.\n")) << c.prompt;
    EXPECT_EQ(run.err, told) << c.prompt;
    EXPECT_EQ(run.files.at(old_name), PREVIOUS) << c.prompt;
    EXPECT_EQ(run.files.count(long_name), 0u) << c.prompt;
  }
}

TEST(WholeFile, TheConsoleFilesAreNeverTheVolumeFile) {
  // Here standard input, output and error are plain files.
  if (!fs::exists("/dev/stdin")) GTEST_SKIP() << "no /dev/stdin on this system";
  for (const std::string name : {"/dev/stdin", "/dev/stdout", "/dev/stderr"}) {
    const ProgramSetup setup =
        setup_with(FLOWS, REQUEST, "flows.txt\nd\ndates.txt\n" + name + "\nvolumes.txt\n");
    const ProgramRun run = testing::run_program(setup);
    EXPECT_NE(run.out.find(" File " + name + " is already open  - try again.\n"), std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with(" - file volumes.txt written ok.\n")) << name;
  }
}

// The command-line run that writes `volumes` (a name outside the run
// directory, or a name in it).
ProgramSetup scripted_into(const std::string& volumes) {
  ProgramSetup setup;
  setup.files = {{"settings.fig", SETTINGS}, {"flows.txt", FLOWS}, {"dates.txt", REQUEST}};
  setup.args = {"-u", "d", "-d", "dates.txt", "-o", volumes, "flows.txt"};
  return setup;
}

// Runs a shell command of the system's tools (chmod, setfacl, mount); false
// where it fails or the tool is missing, and the test then skips.
bool shell(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// What a shell command prints, its last line end taken off.
std::string shell_output(const std::string& command, const fs::path& scratch) {
  const fs::path out = scratch / "shell.out";
  if (!shell(command + " > '" + out.string() + "'")) return "(failed)";
  std::ifstream in(out, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(out);
  if (text.ends_with('\n')) text.pop_back();
  return text;
}

TEST(WholeFile, AReplacedFileKeepsWhoMayUseIt) {
  // Each is set on the previous file; the new file must have it too, so
  // that nobody gains access by the run, and the file is replaced whole
  // without a word.
  struct Case {
    const char* what;
    std::string set;    // the command, with F for the file
    std::string check;  // the command whose output tells
    std::string kept;   // its output, before and after the run
  };
  const Case cases[] = {
      {"set-group-ID bit", "chmod 2664 F", "stat -c %a F", "2664"},
      {"access control list that denies", "setfacl -m u:nobody:--- F",
       "getfacl -pc F | grep nobody", "user:nobody:---"},
      {"extended attribute", "setfattr -n user.gauge -v B12 F",
       "getfattr --only-values -n user.gauge F", "B12"},
      {"owner and group, when the user may give them", "chown 1:100 F", "stat -c %u:%g F", "1:100"},
  };
  for (const Case& c : cases) {
    const testing::TempDir outside;
    outside.write("volumes.txt", PREVIOUS);
    const std::string file = "'" + (outside.path() / "volumes.txt").string() + "'";
    const auto with_file = [&](std::string command) {
      for (std::size_t at; (at = command.find(" F")) != std::string::npos;) {
        command.replace(at, 2, " " + file);
      }
      return command;
    };
    if (!shell(with_file(c.set)) || shell_output(with_file(c.check), outside.path()) != c.kept) {
      std::cout << "[ SKIPPED  ] " << c.what << ": cannot be set here\n";
      continue;
    }
    const ProgramRun run =
        testing::run_program(scripted_into((outside.path() / "volumes.txt").string()));
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(outside.read("volumes.txt"), VOLUME) << c.what;
    EXPECT_EQ(shell_output(with_file(c.check), outside.path()), c.kept) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1)
        << c.what;
  }
}

TEST(WholeFile, AFileThatCannotBeReplacedIsWrittenOverInPlace) {
  // A second name would keep the old lines; a file mounted on its own
  // cannot be renamed over. Each is written over in place, said in one line.
  struct Case {
    const char* what;
    std::string set;  // with F for the file and S for a second file
    std::string undo;
    std::string reason;
  };
  const Case cases[] = {
      {"a second name", "ln F S", "", "it has 2 names"},
      {"a file mounted on its own", "mount --bind S F", "umount F",
       "it cannot be renamed over: Device or resource busy"},
  };
  for (const Case& c : cases) {
    const testing::TempDir outside;
    outside.write("volumes.txt", PREVIOUS);
    const fs::path volumes = outside.path() / "volumes.txt";
    const fs::path second = outside.path() / "second.txt";
    if (c.undo.empty()) {
      fs::remove(second);
    } else {
      outside.write("second.txt", PREVIOUS);
    }
    const auto with_files = [&](std::string command) {
      for (std::size_t at; (at = command.find(" F")) != std::string::npos;) {
        command.replace(at, 2, " '" + volumes.string() + "'");
      }
      for (std::size_t at; (at = command.find(" S")) != std::string::npos;) {
        command.replace(at, 2, " '" + second.string() + "'");
      }
      return command;
    };
    if (!shell(with_files(c.set))) {
      std::cout << "[ SKIPPED  ] " << c.what << ": cannot be made here\n";
      continue;
    }
    const ProgramRun run = testing::run_program(scripted_into(volumes.string()));
    // Read before a mount is undone, which shows the file beneath again.
    const std::string named_lines = outside.read("volumes.txt");
    const std::string second_lines = outside.read("second.txt");
    if (!c.undo.empty()) shell(with_files(c.undo));
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.err, "teklind: warning: " + volumes.string() +
                           " was written over in place, not replaced whole (" + c.reason + ")\n")
        << c.what;
    EXPECT_EQ(named_lines, VOLUME) << c.what;
    EXPECT_EQ(second_lines, VOLUME) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 2)
        << c.what;
  }
}

TEST(WholeFile, AnotherUsersFileTheSystemProtectsIsNotWritten) {
  // The same directory with another user's own file in it: the shell's >
  // is refused it even as root, where the system protects such files.
  std::ifstream protection("/proc/sys/fs/protected_regular");
  std::string level;
  protection >> level;
  if (level != "1" && level != "2") {
    GTEST_SKIP() << "the system does not protect files in shared directories";
  }
  const testing::TempDir outside;
  const fs::path shared = outside.path() / "shared";
  fs::create_directory(shared);
  const std::string dir = "'" + shared.string() + "'";
  if (!shell("test \"$(id -u)\" = 0") ||
      !shell("chmod 1777 " + dir + " && echo 7 > " + dir + "/v.txt && chown 65534 " + dir +
             "/v.txt && chmod 666 " + dir + "/v.txt")) {
    GTEST_SKIP() << "only root can be given another user's file";
  }
  const ProgramRun run = testing::run_program(scripted_into((shared / "v.txt").string()));
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "teklind: cannot create volume file " + (shared / "v.txt").string() +
                         ": Permission denied\n");
  EXPECT_EQ(shell_output("cat " + dir + "/v.txt", outside.path()), "7");
}

TEST(WholeFile, ALinkTheSystemProtectsIsNeitherFollowedNorMade) {
  // Another user's link in a shared directory that any user may write in
  // with the sticky bit: the system refuses to follow it for root, as the
  // shell's > finds. Neither the file it leads to nor a new one is written.
  std::ifstream protection("/proc/sys/fs/protected_symlinks");
  std::string on;
  protection >> on;
  if (on != "1") GTEST_SKIP() << "the system does not protect links in shared directories";
  const testing::TempDir outside;
  outside.write("victim.txt", PREVIOUS);
  const fs::path shared = outside.path() / "shared";
  fs::create_directory(shared);
  const std::string dir = "'" + shared.string() + "'";
  if (!shell("chmod 1777 " + dir + " && ln -s ../victim.txt " + dir +
             "/v.txt && ln -s ../new.txt " + dir + "/d.txt && chown -h 65534 " + dir + "/v.txt " +
             dir + "/d.txt") ||
      !shell("test \"$(id -u)\" = 0")) {
    GTEST_SKIP() << "only root can be led by another user's link";
  }
  for (const std::string name : {"v.txt", "d.txt"}) {
    const ProgramRun run = testing::run_program(scripted_into((shared / name).string()));
    EXPECT_EQ(run.status, 3) << name;
    EXPECT_EQ(run.err, "teklind: cannot create volume file " + (shared / name).string() +
                           ": Permission denied\n");
    EXPECT_EQ(outside.read("victim.txt"), PREVIOUS);
    EXPECT_FALSE(fs::exists(outside.path() / "new.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 2);
  }
}

}  // namespace
}  // namespace teklind
