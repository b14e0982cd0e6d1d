// Replies read through a line editor reach the dialogue exactly as typed
// lines do; the editor shows each prompt once, the console writes none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialog_fixture.h"
#include "driver/teklind.h"
#include "files/console.h"
#include "files/lineedit.h"
#include "text/runend.h"

namespace teklind::testing {
namespace {

class ScriptedEditor final : public LineEditor {
 public:
  explicit ScriptedEditor(std::vector<std::string> replies) : replies_(std::move(replies)) {}

  bool read_line(std::string_view prompt, Completion completion, std::string& line) override {
    asked.emplace_back(prompt, completion);
    if (next_ == replies_.size()) return false;
    line = replies_[next_++];
    return true;
  }

  std::vector<std::pair<std::string, Completion>> asked;

 private:
  std::vector<std::string> replies_;
  std::size_t next_ = 0;
};

class EditedReplies : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    write_file("settings.fig", "date = dd/mm/yyyy\n");
    write_file("flows.txt",
               "B12 01/03/2001 00:00:00 1.0\nB12 01/03/2001 12:00:00 3.0\n"
               "B12 02/03/2001 00:00:00 5.0\n");
    write_file("dates.txt", "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n");
  }

  // A whole run with the replies typed at the editor; returns the exit
  // status, and the console output in `out`.
  int run_edited(ScriptedEditor& editor, std::string& out, std::string& err) {
    reset_shared_state();
    FakeConsole io;
    console.editor = &editor;
    const int status = run_teklind();
    out = io.out();
    err = io.err();
    return status;
  }

  // The same run with the replies piped.
  std::string run_piped(const std::vector<std::string>& replies) {
    reset_shared_state();
    std::string text;
    for (const std::string& reply : replies) text += reply + "\n";
    FakeConsole io(text);
    EXPECT_EQ(run_teklind(), EXIT_NORMAL);
    return read_file("vol.txt");
  }
};

TEST_F(EditedReplies, RunTheDialogueAsTypedLines) {
  // Quotes, a trailing item, a capital unit, a reply cut at 120 characters.
  const std::vector<std::string> replies = {std::string(120, 'a') + "b", "'flows.txt'", "S",
                                            "dates.txt, extra", "vol.txt"};
  ScriptedEditor editor(replies);
  std::string out;
  std::string err;
  ASSERT_EQ(run_edited(editor, out, err), EXIT_NORMAL) << err;
  const std::string volumes = read_file("vol.txt");

  const std::string site = " Enter name of site sample file: ";
  const std::vector<std::pair<std::string, Completion>> asked = {
      {site, Completion::file_names},
      {site, Completion::file_names},
      {" Enter time units used for flow in this file [s/m/h/d]: ", Completion::none},
      {" Enter name of dates file: ", Completion::file_names},
      {" Enter name for output volume file: ", Completion::file_names},
  };
  EXPECT_EQ(editor.asked, asked);
  EXPECT_EQ(out.find("Enter"), std::string::npos) << "a prompt written twice:\n" << out;
  // The 121st character of the first reply was cut off.
  const std::size_t notice = out.find(" Cannot open file ");
  ASSERT_NE(notice, std::string::npos) << out;
  const std::size_t from = notice + std::string_view(" Cannot open file ").size();
  const std::string name = out.substr(from, out.find("  - try again.\n") - from);
  EXPECT_EQ(std::count(name.begin(), name.end(), 'a'), 120) << out;
  EXPECT_EQ(name.find('b'), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\n\n - file vol.txt written ok.\n")) << out;
  EXPECT_EQ(volumes, run_piped(replies));
  EXPECT_FALSE(volumes.empty());
}

TEST_F(EditedReplies, EndOfInputAtTheEditorEndsTheRunAsAtAPipe) {
  ScriptedEditor editor({"flows.txt", "s"});
  std::string out;
  std::string err;
  EXPECT_EQ(run_edited(editor, out, err), EXIT_INPUT_FAILED);
  EXPECT_EQ(err, "teklind: no reply to \"Enter name of dates file:\"; nothing was written\n");
  // The prompt's line, left open by the editor, is ended.
  EXPECT_TRUE(out.ends_with("\n\n")) << out;
}

TEST_F(EditedReplies, PassingLineIsWipedBeforeAnyConsoleOutput) {
  struct Recorder final : PassingLine {
    std::ostringstream* out = nullptr;
    std::string seen_at_wipe;
    int wipes = 0;
    void wipe() override {
      ++wipes;
      seen_at_wipe = out->str();
    }
  };
  std::ostringstream out;
  console.out = &out;
  Recorder recorder;
  recorder.out = &out;
  console.passing = &recorder;
  console_line("first", EXIT_OUTPUT_FAILED);
  EXPECT_EQ(recorder.seen_at_wipe, "");
  console_prompt(" Enter name of dates file: ");
  EXPECT_EQ(recorder.seen_at_wipe, "first\n");
  EXPECT_EQ(recorder.wipes, 2);
  console = Console{};
}

}  // namespace
}  // namespace teklind::testing
