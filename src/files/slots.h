// File slots: every file the program opens is opened on a numbered slot from
// 10 to 100, and all of them are closed at the end of a run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/linereader.h"

namespace teklind {

inline constexpr std::int32_t FIRST_SLOT = 10;
inline constexpr std::int32_t LAST_SLOT = 100;

// The lowest slot without an open file. When all 91 are in use the run ends
// with a notice written straight to the console.
[[nodiscard]] std::int32_t FIND_FREE_SLOT();

// Closes every slot; a slot without a file is left alone.
void CLOSE_ALL_FILES();

// Opens an existing file for reading on `slot`. A directory does not count
// as a file unless `allow_directory` (its reads then fail). `what` names the
// file in read-failure reports. Returns false when the file cannot be opened.
[[nodiscard]] bool open_input_slot(std::int32_t slot, std::string_view name, std::string what,
                                   bool allow_directory = false);

// Opens `name` for writing on `slot`. A plain file, or a name that does not
// exist yet, is written as a new file beside it, which replaces it whole
// only in finish_output_slot(); at every other end of the run the new file is
// removed and the named one left as it was. A device or a FIFO is written
// directly. Returns false when the name cannot be written.
[[nodiscard]] bool open_output_slot(std::int32_t slot, std::string_view name);

// Why the last open_input_slot() or open_output_slot() failed, in the
// system's words.
[[nodiscard]] const std::string& last_open_failure();

void close_slot(std::int32_t slot);

// Closes an output slot whose writing is done and puts the file in place of
// the named one. Some file systems report a failed write only when the file
// is closed: that ends the run with an output error report naming the file,
// which is then left as it was.
void finish_output_slot(std::int32_t slot);
[[nodiscard]] bool slot_in_use(std::int32_t slot);

// The reader of an input slot.
LineReader& slot_reader(std::int32_t slot);

// Writes `text` to an output slot; slot_write_line adds the volume file's
// CR LF line end. A failed write ends the run with an output error report
// naming the file, which is left as it was (a device as it is).
void slot_write(std::int32_t slot, std::string_view text);
void slot_write_line(std::int32_t slot, std::string_view text);

// True when `name` leads to a file that is open on a slot in this run, or is
// guarded below: the same file, whatever the spelling, case or link that
// leads there.
[[nodiscard]] bool open_in_this_run(std::string_view name);

// The file open on `slot` stays counted as open for the rest of the run once
// the slot is closed (the settings files, which every run reads again).
void guard_after_close(std::int32_t slot);
// Standard input, whatever it is, and standard output and error where they
// are pipes or plain files, count as open for the whole run: the volume file
// must not be written into the replies being read or the transcript.
void guard_console_files();

// True when `name` leads to the file that standard output writes to, and
// this run reads no input from that file: the volume file may then be
// written to standard output, as for "-".
[[nodiscard]] bool names_standard_output(std::string_view name);

}  // namespace teklind

namespace teklind {

// Standard input on `slot`, read like an input file that `name` stands for in
// messages; `what` names it in read-failure reports. The stream itself stays
// open when the slot is closed. Returns false when it cannot be had.
[[nodiscard]] bool open_standard_input_slot(std::int32_t slot, std::string_view name,
                                            std::string what);
// Standard output on `slot`, written like an output file that `name` stands
// for in reports.
[[nodiscard]] bool open_standard_output_slot(std::int32_t slot, std::string_view name);

}  // namespace teklind
