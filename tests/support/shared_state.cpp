/*
 * Puts the program's globals back to their starting values, and provides a console that reads
 * replies from a string and captures its output in string streams.
 */
#include "support/shared_state.h"

#include "files/console.h"
#include "files/openin.h"
#include "files/readset.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/dateorder.h"
#include "text/linsplit.h"

namespace teklind::testing {

void reset_shared_state() {
  CLOSE_ALL_FILES();
  message_buffer.clear();
  message_count = 0;
  escape_flag = 0;
  date_order = 0;
  download_keys = {};
  line_buffer.clear();
  item_start.fill(0);
  item_end.fill(0);
  console = Console{};
}

FakeConsole::FakeConsole(std::string_view replies)
    : in_(LineReader::from_text(replies, "the console")) {
  console.in = in_.get();
  console.out = &out_;
  console.err = &err_;
  console.end_line_after_reply = true;
  console.line_open = false;
}

// Only pointers still aimed at this fake's own streams are cleared; a reset or a different fake
// installed since is left alone.
FakeConsole::~FakeConsole() {
  if (console.in == in_.get()) console.in = nullptr;
  if (console.out == &out_) console.out = nullptr;
  if (console.err == &err_) console.err = nullptr;
}

}  // namespace teklind::testing
