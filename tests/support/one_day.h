// Test support: the smallest whole run. One site's flows over one day, one
// request from 06:00 to 18:00, the volume line it gives, and the line a
// run before it left in the volume file.
#pragma once

#include <string>

namespace teklind::testing::one_day {

inline const std::string SETTINGS = "date = dd/mm/yyyy\n";
inline const std::string FLOWS =
    "B12 01/03/2001 00:00:00 10\n"
    "B12 01/03/2001 12:00:00 20\n"
    "B12 02/03/2001 00:00:00 10\n";
inline const std::string REQUEST = "B12 01/03/2001 06:00:00 01/03/2001 18:00:00\n";
// Flows in units a day: 10 rising to 20 by noon and back, over 06:00 to 18:00.
inline const std::string VOLUME =
    " B12       01/03/2001  06:00:00    01/03/2001  18:00:00      8.750000                    \r\n";
inline const std::string PREVIOUS =
    " B12       01/03/2001  06:00:00    01/03/2001  18:00:00    7\r\n";
// The dialogue's answers for these files, flows in units a day.
inline const std::string REPLIES = "flows.txt\nd\ndates.txt\nvolumes.txt\n";

}  // namespace teklind::testing::one_day
