// A build without the line-editing library: replies at a terminal are read as
// plain lines, exactly as they are from a pipe.
#include "files/lineedit.h"

namespace teklind {

std::unique_ptr<LineEditor> make_terminal_editor() { return nullptr; }

}  // namespace teklind

namespace teklind {

bool line_editing_built_in() { return false; }

}  // namespace teklind
