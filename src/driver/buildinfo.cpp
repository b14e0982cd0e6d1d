#include "driver/buildinfo.h"

namespace teklind {

std::string version_text(std::string_view version, std::string_view commit,
                         std::string_view line_editor) {
  std::string text = "teklind " + std::string(version) + "\n";
  // A build between releases names its commit, so that a report of a fault
  // can be tied to the code that made it.
  if (!commit.empty()) text += "commit: " + std::string(commit) + "\n";
  text += "line editing: " + std::string(line_editor) + "\n";
  return text;
}

}  // namespace teklind
