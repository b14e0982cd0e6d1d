#include "files/openout.h"

#include "files/console.h"
#include "files/slots.h"
#include "files/writmess.h"

namespace teklind {

std::int32_t OPEN_OUTPUT_FILE(std::string_view prompt, FileName& name, std::int32_t& slot) {
  message_count = 0;
  for (;;) {
    FixedText<200> received;
    const NameReply reply = ask_for_file_name(prompt, name, {received.data(), received.size()});
    if (reply == NameReply::escape) {
      escape_flag = 1;
      return 0;
    }
    slot = FIND_FREE_SLOT();
    // A new file is created and an existing one replaced without a
    // question: the volume file is the run's product. The replacing is
    // done by write_volume_file, once every line is written.
    if (reply == NameReply::name) {
      if (open_output_slot(slot, name.trimmed())) return 0;
      tell_open_failure(name.view());
    }
    if (message_count > OPEN_RETRY_LIMIT) return 1;
    compose_message({" Unable to open file ", name.trimmed(), " - try again."});
    WRITE_MESSAGE({.increment = 1});
  }
}

}  // namespace teklind
