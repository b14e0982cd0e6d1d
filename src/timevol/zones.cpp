/*
 * Maps the zone codes of agency files and user-written offsets to fixed offsets from UTC, and
 * writes a zone back as text. Codes are found by a case-blind linear search of one table, and a
 * returned code views the table's own string. Offsets are read by read_iso_time behind a time of
 * day, and the zones they give carry no code.
 */
#include "timevol/zones.h"

#include <array>
#include <cstdio>

#include "timevol/isotime.h"

namespace teklind {

namespace {

struct CodeRow {
  std::string_view code;
  std::int32_t hours;              // east of UTC
  std::string_view standard_code;  // the code of the same place's standard time
};

// The zone codes of the United States agencies' files, and UTC and GMT.
constexpr std::array<CodeRow, 13> CODES = {{
    {"EST", -5, "EST"},
    {"EDT", -4, "EST"},
    {"CST", -6, "CST"},
    {"CDT", -5, "CST"},
    {"MST", -7, "MST"},
    {"MDT", -6, "MST"},
    {"PST", -8, "PST"},
    {"PDT", -7, "PST"},
    {"AKST", -9, "AKST"},
    {"AKDT", -8, "AKST"},
    {"HST", -10, "HST"},
    {"UTC", 0, "UTC"},
    {"GMT", 0, "GMT"},
}};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the given text is raised to capitals; the table's codes already are, so "edt" matches EDT.
bool same_code(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != b[i]) return false;
  }
  return true;
}

const CodeRow* row_of(std::string_view code) {
  for (const CodeRow& row : CODES) {
    if (same_code(code, row.code)) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<Zone> zone_of_code(std::string_view code) {
  const CodeRow* row = row_of(code);
  if (row == nullptr) return std::nullopt;
  return Zone{row->hours * 60, row->code};
}

Zone standard_time(const Zone& zone) {
  const CodeRow* row = row_of(zone.code);
  if (row == nullptr) return zone;
  // Each standard_code in the table is itself a table code, so this lookup always finds a row.
  const CodeRow* standard = row_of(row->standard_code);
  return Zone{standard->hours * 60, standard->code};
}

std::optional<Zone> read_zone(std::string_view text) {
  if (text == "Z" || text == "z") return Zone{0, "UTC"};
  if (std::optional<Zone> coded = zone_of_code(text)) return coded;
  // An offset as an ISO time ends with one: read behind a time of day.
  if (text.empty() || (text[0] != '+' && text[0] != '-') || text.size() > 6) return std::nullopt;
  char time[16] = "00:00";
  text.copy(time + 5, text.size());
  IsoTime read;
  if (read_iso_time("1970-01-01", std::string_view(time, 5 + text.size()), read) !=
          IsoFault::None ||
      !read.offset_minutes) {
    return std::nullopt;
  }
  return Zone{*read.offset_minutes, {}};
}

std::string zone_text(const Zone& zone) {
  std::string text = "UTC";
  if (zone.minutes != 0) {
    const std::int32_t size = zone.minutes < 0 ? -zone.minutes : zone.minutes;
    char offset[16];
    std::snprintf(offset, sizeof offset, "%c%02d:%02d", zone.minutes < 0 ? '-' : '+',
                  static_cast<int>(size / 60), static_cast<int>(size % 60));
    text += offset;
  }
  // UTC already starts the text, so minutes -420 with MST give "UTC-07:00 (MST)" and GMT gives
  // "UTC (GMT)".
  if (!zone.code.empty() && zone.code != "UTC") text += " (" + std::string(zone.code) + ")";
  return text;
}

}  // namespace teklind
