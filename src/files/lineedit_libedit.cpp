// Line editing through libedit's readline interface.
#include <editline/readline.h>

#include <cstdio>
#include <cstdlib>

#include "files/lineedit.h"

namespace teklind {

namespace {

// A run asks a handful of questions; a person answering the same prompt
// over and over still needs no more than this many replies to go back to.
constexpr int HISTORY_LIMIT = 200;

// At the time-unit prompt Tab offers nothing: a file name is no answer there.
char** complete_nothing(const char*, int, int) {
  rl_attempted_completion_over = 1;
  return nullptr;
}

class LibeditEditor final : public LineEditor {
 public:
  LibeditEditor() {
    rl_readline_name = "teklind";
    rl_instream = stdin;
    rl_outstream = stdout;
    // A reply holds one name: a blank after a completed name serves nothing,
    // and after a directory's name it is in the way of the rest of the path.
    rl_completion_append_character = '\0';
    using_history();
    stifle_history(HISTORY_LIMIT);
  }
  ~LibeditEditor() override { clear_history(); }
  LibeditEditor(const LibeditEditor&) = delete;
  LibeditEditor& operator=(const LibeditEditor&) = delete;

  bool read_line(std::string_view prompt, Completion completion, std::string& line) override {
    // Without a completion function of its own the library completes file
    // names relative to the current directory.
    rl_attempted_completion_function =
        completion == Completion::file_names ? nullptr : complete_nothing;
    const std::string shown(prompt);
    char* typed = readline(shown.c_str());
    if (typed == nullptr) return false;
    line.assign(typed);
    // Blank replies are not worth recalling. The history is never saved:
    // write_history is not called, so no file appears beside the user's own.
    if (line.find_first_not_of(' ') != std::string::npos) add_history(typed);
    std::free(typed);
    return true;
  }
};

}  // namespace

std::unique_ptr<LineEditor> make_terminal_editor() { return std::make_unique<LibeditEditor>(); }

}  // namespace teklind
