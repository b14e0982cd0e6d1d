// The required settings.fig, which says how dates are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace teklind {

inline constexpr std::int32_t SETTINGS_NOT_FOUND = 1;
inline constexpr std::int32_t SETTINGS_READ_ERROR = 2;

// The keys of settings.fig that say how to read downloads, each named as
// the option it stands for (flow_column, or flow-column, for --flow-column);
// their values in
// lower case, as the file is read, and empty where the file has none.
struct DownloadKeys {
  std::string form;
  std::string zone;
  std::string flow_column;
  std::string time_column;
  std::string site_column;
  std::string site;
};
inline DownloadKeys download_keys;

// The keys of settings.fig that say how a run writes its results, each the
// value of the last line that names it ("format = csv", "flow_unit = cfs",
// "volume_unit = acre-ft"; '-' joins the words of a key as well as '_'), without its surrounding
// blanks and in its own letter case (ML is not ml); empty where no line names it.
struct OutputSettings {
  std::string format;
  std::string flow_unit;
  std::string volume_unit;
};

// Reads settings.fig in the current directory and sets date_order from its
// date lines, download_keys from its download keys, and `output`, when given,
// from its output keys. Returns 0
// when the file was read to its end, 1 when it cannot be opened, 2 when
// reading it failed. bad_format becomes 1 when a date line holds a value
// that is neither day first nor month first.
[[nodiscard]] std::int32_t READ_SETTINGS(std::int32_t& bad_format,
                                         OutputSettings* output = nullptr);

// The output and download keys alone, for a run told its date order some other way:
// settings.fig is then not needed, and one that cannot be opened or read
// gives no keys and no message.
void read_output_settings(OutputSettings& output);

// For the settings files, whose faults the program's messages do not word
// or do not tell at all: on standard error, why the file `name`, which is
// there, could not be opened (nothing when it is not there); why reading it
// failed, from the report of the failed read.
void tell_if_there(std::string_view name);
void tell_read_failure(std::string_view report);

}  // namespace teklind
