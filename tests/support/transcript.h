// Test support: the fixed texts of a console transcript, for the tests that
// compare what the built program printed.
#pragma once

#include <string>

namespace teklind::testing {

inline const std::string BANNER =
    "\n"
    " Program TEKLIND calculates the flow volume at different sites between \n"
    "   arbitrary times based on the information supplied in a site sample file.\n"
    "\n";
// Each prompt as a scripted run shows it: the line is ended after the reply.
inline const std::string SITE_PROMPT = " Enter name of site sample file: \n";
inline const std::string UNIT_PROMPT = " Enter time units used for flow in this file [s/m/h/d]: \n";
inline const std::string DATES_PROMPT = " Enter name of dates file: \n";
inline const std::string VOLUME_PROMPT = " Enter name for output volume file: \n";

inline std::string site_prompt_with(const std::string& default_name) {
  return " Enter name of site sample file [" + default_name + "]: \n";
}

inline std::string cannot_open(const std::string& name) {
  return " Cannot open file " + name + "  - try again.\n";
}

}  // namespace teklind::testing
