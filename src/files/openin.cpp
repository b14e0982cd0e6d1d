/*
 * Runs the dialogue that names and opens an input file. ask_for_file_name prompts again until a
 * reply yields a name, taken out by GETFILE, that was not cut at 120 characters and is not already
 * open in this run. OPEN_INPUT_FILE then tries to open that name on a free slot. Each failure
 * composes a notice, and message_count, cleared at the start, makes the dialogue give up once it
 * passes OPEN_RETRY_LIMIT. inquire_binary_file and compose_open_failure only choose the wording of
 * that notice.
 */
#include "files/openin.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "files/console.h"
#include "files/getfile.h"
#include "files/platform.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/runend.h"

namespace teklind {

std::string prompt_named(std::string_view prompt) {
  std::string what = "\"";
  what += trim_leading(trim_trailing(prompt));
  what += '"';
  return what;
}

std::string_view read_reply(std::string_view what) {
  return console_reply(LineReader::MAX_KEEP, what);
}

// A reply only needs checking when it runs past 120 characters, since GETFILE then scans all of
// it; for example, a 130-character name found here differs from the 120 characters kept in name,
// so it is told as cut.
bool name_was_cut(std::string_view reply, std::string_view name) {
  if (reply.size() <= FILE_NAME_LENGTH) return false;
  const std::string whole(trim_leading(reply));
  std::string found(whole.size(), ' ');
  std::int32_t last = static_cast<std::int32_t>(trimmed_length(whole));
  if (GETFILE(whole, found, 1, last) != 0) return false;
  if (trim_trailing(found) == trim_trailing(name)) return false;
  console_note(Note::name_too_long, "the name " + std::string(trim_trailing(found)) +
                                        " is longer than 120 characters; it was not opened");
  return true;
}

void tell_open_failure(std::string_view name) {
  console_note(Note::open_failure,
               "cannot open " + std::string(trim_trailing(name)) + ": " + last_open_failure());
}

NameReply ask_for_file_name(std::string_view prompt, FileName& name, std::span<char> received) {
  std::string shown(trim_trailing(prompt));
  shown += ' ';
  const std::string what = prompt_named(prompt);
  for (;;) {
    console_prompt(shown, Completion::file_names);
    const std::string_view reply = read_reply(what);
    name.assign(reply);
    // A blank reply, or one in which GETFILE finds no name, is simply asked again: no notice is
    // written and nothing counts toward the retry limit.
    if (name.blank()) continue;
    name.left_adjust();
    if (is_escape_reply(name.view())) return NameReply::escape;
    std::int32_t last = static_cast<std::int32_t>(name.length());
    if (GETFILE(name.view(), received, 1, last) != 0) continue;
    // GETFILE leaves received blank-padded, so name now holds just the name, without its quotes or
    // whatever followed it.
    name.assign(std::string_view(received.data(), received.size()));
    if (name_was_cut(reply, name.view())) return NameReply::cut;
    // Opening a file twice would let the volume file replace the dates file
    // or the site sample file under another spelling of its name.
    if (open_in_this_run(name.trimmed())) {
      compose_message({" File ", name.trimmed(), " is already open  - try again."});
      WRITE_MESSAGE({.increment = 1});
      continue;
    }
    return NameReply::name;
  }
}

BinaryAnswer inquire_binary_file(std::string_view name) {
  const int fd = platform::open_file(name, platform::OpenMode::read_no_wait);
  if (fd < 0) return BinaryAnswer::unknown;
  BinaryAnswer answer = BinaryAnswer::unknown;
  const std::optional<platform::FileFacts> facts = platform::facts_of(fd);
  if (facts && facts->regular) {
    // Only the first read, at most 4096 bytes, is looked at; an empty file reads 0 bytes, finds no
    // NUL and so counts as text.
    std::array<char, 4096> block{};
    const std::ptrdiff_t n = platform::read_some(fd, block.data(), block.size());
    if (n >= 0) {
      const bool nul = std::memchr(block.data(), '\0', static_cast<std::size_t>(n)) != nullptr;
      answer = nul ? BinaryAnswer::yes : BinaryAnswer::no;
    }
  }
  platform::close_file(fd);
  return answer;
}

void compose_open_failure(std::string_view name, bool binary_wanted, BinaryAnswer answer) {
  const std::string_view shown = trim_trailing(name);
  if (!binary_wanted && answer == BinaryAnswer::yes) {
    compose_message({" File ", shown, " is an unformatted file  - try again."});
  } else if (binary_wanted && answer == BinaryAnswer::no) {
    compose_message({" File ", shown, " is a formatted file  - try again."});
  } else {
    compose_message({" Cannot open file ", shown, "  - try again."});
  }
}

std::int32_t OPEN_INPUT_FILE(std::string_view prompt, FileName& name, std::int32_t& slot,
                             std::optional<std::string_view> kind) {
  // Cleared here so that the retry limit counts only the notices of this dialogue.
  message_count = 0;
  for (;;) {
    FileName received;
    const NameReply reply = ask_for_file_name(prompt, name, {received.data(), received.size()});
    if (reply == NameReply::escape) {
      escape_flag = 1;
      return 0;
    }
    bool binary_wanted = false;
    if (kind && trim_trailing(*kind) == "unformatted") {
      binary_wanted = true;
    } else if (kind && trim_trailing(*kind) != "formatted") {
      REPORT_CALL_ERROR("OPEN_INPUT_FILE");
    }
    slot = FIND_FREE_SLOT();
    // Both forms are read through the same byte stream: a binary file is
    // opened exactly as a text file is, read-only and never created.
    std::string what = "input file ";
    what += name.trimmed();
    // A cut name is never opened: it gets the plain cannot-open notice, because its form is
    // unknown, and counts toward the limit like any failed open.
    if (reply == NameReply::cut) {
      if (message_count > OPEN_RETRY_LIMIT) return 1;
      compose_open_failure(name.view(), binary_wanted, BinaryAnswer::unknown);
      WRITE_MESSAGE({.increment = 1});
      continue;
    }
    if (open_input_slot(slot, name.trimmed(), std::move(what))) return 0;
    tell_open_failure(name.view());
    if (message_count > OPEN_RETRY_LIMIT) return 1;
    // The name is opened again only to choose the notice, so that a text file asked for as
    // unformatted, or a binary one asked for as formatted, is named as being of the wrong form.
    compose_open_failure(name.view(), binary_wanted, inquire_binary_file(name.trimmed()));
    WRITE_MESSAGE({.increment = 1});
  }
}

}  // namespace teklind
