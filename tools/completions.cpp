// Writes the completion script of one shell, made from the option table, to
// a file: run at build time for bash, zsh and fish.
//
//   teklind_completions bash teklind.bash
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "driver/completions.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: teklind_completions bash|zsh|fish OUTPUT\n";
    return 64;
  }
  const std::optional<std::string> script = teklind::completion_script(argv[1]);
  if (!script) {
    std::cerr << "teklind_completions: no completions for the shell '" << argv[1] << "'\n";
    return 64;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << *script;
  out.close();
  if (!out) {
    std::cerr << "teklind_completions: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
