// Line editing through libedit's readline interface.
#include <editline/readline.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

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

// A reply names one file, with or without quotes (blanks, commas and tabs
// separate names unless quoted), so the whole reply after an opening quote,
// blanks included, is the word to complete.
constexpr const char* WORD_BREAKS = "'\"";
constexpr std::string_view SEPARATORS = " ,\t";

char* copy_for_library(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

bool replace_match(char** matches, std::size_t i, const std::string& text) {
  char* copy = copy_for_library(text);
  if (copy == nullptr) return false;
  std::free(matches[i]);
  matches[i] = copy;
  return true;
}

// File names in the current directory, directories included. The first
// entry of the matches is what replaces the word typed; it is made what the
// reply must hold: a name with separators in it gets an opening quote, and
// when only one name fits, a directory's name is followed by its slash,
// ready for the rest of the path, and a quoted name by its closing quote.
char** complete_file_name(const char* text, int start, int) {
  rl_attempted_completion_over = 1;
  rl_completion_append_character = '\0';
  const std::string_view typed(text);
  // Separators before the name stay as they were typed.
  const std::size_t lead = std::min(typed.find_first_not_of(SEPARATORS), typed.size());
  const std::string before(typed.substr(0, lead));
  const std::string word(typed.substr(lead));
  char** matches = rl_completion_matches(word.c_str(), rl_filename_completion_function);
  if (matches == nullptr || matches[0] == nullptr) return matches;

  char quote = '\0';
  if (start > 0 && rl_line_buffer != nullptr) {
    const char c = rl_line_buffer[start - 1];
    if (c == '\'' || c == '"') quote = c;
  }
  std::string name = matches[0];
  std::string opening;
  if (quote == '\0' && name.find_first_of(SEPARATORS) != std::string::npos) {
    quote = name.find('\'') == std::string::npos ? '\'' : '"';
    opening = quote;
  }
  // The one name that fits stands in the first entry and, in this library,
  // also in the second.
  const bool single = matches[1] == nullptr || matches[2] == nullptr;
  if (single) {
    std::error_code failed;
    if (std::filesystem::is_directory(name, failed)) {
      name += '/';
    } else if (quote != '\0') {
      name += quote;
    }
  }
  const std::string replacement = before + opening + name;
  if (replace_match(matches, 0, replacement) && single && matches[1] != nullptr) {
    replace_match(matches, 1, replacement);
  }
  return matches;
}

class LibeditEditor final : public LineEditor {
 public:
  LibeditEditor() {
    rl_readline_name = "teklind";
    rl_instream = stdin;
    rl_outstream = stdout;
    rl_basic_word_break_characters = WORD_BREAKS;
    rl_completer_word_break_characters = const_cast<char*>(WORD_BREAKS);
    using_history();
    stifle_history(HISTORY_LIMIT);
  }
  ~LibeditEditor() override { clear_history(); }
  LibeditEditor(const LibeditEditor&) = delete;
  LibeditEditor& operator=(const LibeditEditor&) = delete;

  bool read_line(std::string_view prompt, Completion completion, std::string& line) override {
    rl_attempted_completion_function =
        completion == Completion::file_names ? complete_file_name : complete_nothing;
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

namespace teklind {

bool line_editing_built_in() { return true; }

}  // namespace teklind
