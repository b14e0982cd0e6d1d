// The zone of a tz_cd field, looked up once for each code met in a row:
// an RDB file repeats the same one or two codes on every line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "timevol/zones.h"

namespace teklind::download {

class ZoneCache {
 public:
  // The zone of `code`; none for an unknown code.
  const std::optional<Zone>& of(std::string_view code) {
    if (code != last_code_) {
      last_code_.assign(code);
      last_zone_ = zone_of_code(code);
    }
    return last_zone_;
  }

 private:
  std::string last_code_ = "\n";  // no code is a line feed
  std::optional<Zone> last_zone_;
};

}  // namespace teklind::download
