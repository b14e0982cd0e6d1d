// The hydrograph report: one HTML page that shows, for every request with
// samples, the site's flows over its window and a margin either side, the
// area integrated, and the volume; then the table of every request and its
// result. It is written while the scan runs, a chart as soon as a group's
// volumes are settled, from the samples the scan holds for that group: the
// page costs the same memory for one request as for a thousand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/scan.h"
#include "driver/tables.h"
#include "driver/volfile.h"
#include "timevol/volunits.h"

namespace teklind {

// What the page's header says about the run.
struct ReportInputs {
  std::string site_sample_file;
  std::string dates_file;
  std::string volume_file;
  double factor = 86400;  // flow time units in one day
  std::optional<FlowUnit> flow_unit;
  std::optional<VolumeUnit> volume_unit;
  std::int32_t date_order = 0;
  std::optional<std::int32_t> offset_seconds;  // the run's zone, when it has one
  std::string version;
};

class Report final : public SettledGroups {
 public:
  // Writes the page's head and header to the output slot `slot`.
  Report(std::int32_t slot, const ReportInputs& inputs, const VolumeFileForm& form,
         std::size_t requests);

  // One chart, for request `number` of `table` on its site's group that
  // starts at `start_line`, from the group's samples in file order.
  void settled(const RequestTable& table, std::size_t number, std::int64_t start_line,
               const SampleColumns& samples, const GroupMarks& marks) override;
  [[nodiscard]] std::pair<std::int64_t, std::int64_t> shown(const Request& request) const override;

  // The table of results and the end of the page; the report is then
  // complete and put in place.
  void finish(const RequestTable& table);

 private:
  std::int32_t slot_;
  VolumeFileForm form_;
  std::string flow_label_;   // the flow axis's label
  std::string volume_unit_;  // what the volumes are in, for captions
  // The start line of the group each request was last charted from, 0
  // where none was: the table links to that chart, the one that counts.
  std::vector<std::int64_t> charted_;
  // How many charts each request has: more than one where its site is in
  // more than one group of the file, and all but the last are superseded.
  std::vector<std::int64_t> charts_;
};

}  // namespace teklind
