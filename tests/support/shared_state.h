// Test support: the process-wide state of the program, reset between tests,
// and an in-process console.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "files/linereader.h"

namespace teklind::testing {

// Puts every piece of shared state back as it is at the start of a run and
// closes every file slot.
void reset_shared_state();

// A console whose replies come from a string and whose output is captured.
// Installs itself on construction, restores nothing (every test resets).
class FakeConsole {
 public:
  explicit FakeConsole(std::string_view replies = {});
  // The console no longer points at streams that are gone: a line written
  // after the fake is dropped (as with no console) rather than written into
  // freed memory.
  ~FakeConsole();
  FakeConsole(const FakeConsole&) = delete;
  FakeConsole& operator=(const FakeConsole&) = delete;
  std::string out() const { return out_.str(); }
  std::string err() const { return err_.str(); }

 private:
  std::unique_ptr<LineReader> in_;
  std::ostringstream out_;
  std::ostringstream err_;
};

}  // namespace teklind::testing
