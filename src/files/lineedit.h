// Replies typed at a terminal, read with line editing: the editing keys, Tab
// completion of file names at the file prompts, and the replies given
// earlier in this run recalled with Up and Down. The history lives in memory
// only; nothing is written to disk.
//
// A build has one implementation of this header: lineedit_libedit.cpp where
// the editing library was found, lineedit_none.cpp elsewhere, whose prompts
// read plain lines as a piped run always does.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace teklind {

// What Tab offers while a reply is typed.
enum class Completion {
  none,        // the time-unit prompt
  file_names,  // names in the current directory, directories included
};

class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // Shows `prompt` (the editor writes it, so that it can redraw the line)
  // and reads one reply into `line`, without its line end. Returns false at
  // the end of the input.
  virtual bool read_line(std::string_view prompt, Completion completion, std::string& line) = 0;
};

// The editor of the terminal on standard input and output, or null where
// this build has none.
std::unique_ptr<LineEditor> make_terminal_editor();

}  // namespace teklind

namespace teklind {

// Whether this build reads a terminal's replies through the editor, so that
// the help tells of editing keys and Tab only where they work.
[[nodiscard]] bool line_editing_built_in();

}  // namespace teklind
