// The volume file: one line per request, in dates-file order, in the fixed
// form the program has always written or as CSV.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/tables.h"
#include "timevol/volunits.h"

namespace teklind {

enum class VolumeForm { fixed, csv };

// The form's name as users write it ("fixed", "csv", any letter case).
[[nodiscard]] std::optional<VolumeForm> volume_form_named(std::string_view name);

// How the volumes are written: the form, the conversion from the flows'
// volume unit to the one reported (none: as integrated), and the offset
// from UTC, in seconds, of the zone the run's moments are in (none: a run
// without a zone, its moments written without an offset).
struct VolumeFileForm {
  VolumeForm form = VolumeForm::fixed;
  std::optional<VolumeConversion> conversion;
  std::optional<std::int32_t> offset_seconds;
};

// The word for a result below one of the thresholds; none for a volume.
[[nodiscard]] std::optional<std::string_view> result_word(double result);

// The result text of a request: the word for a result below one of the
// thresholds, otherwise the volume in the general number form; 30 columns.
std::string result_text(double result);

// One volume-file line without its line end: 89 columns.
std::string volume_line(const Request& request, const VolumeFileForm& form = {});

// One CSV row without its line end: site, start, end, volume, result.
std::string csv_row(const Request& request, const VolumeFileForm& form);

// The CSV form's first row.
inline constexpr std::string_view CSV_HEADER = "site,start,end,volume,result";

// The shortest decimal that reads back as the same double.
std::string shortest_decimal(double value);

// Writes the lines of every request to the volume file open on `slot`.
void write_volume_file(std::int32_t slot, const RequestTable& table,
                       const VolumeFileForm& form = {});

}  // namespace teklind
