// Reads a download held in a text to its end, for the readers' tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "download/samples.h"

namespace teklind::download {

struct ReadSample {
  std::string site;
  Moment moment;
  std::optional<std::int32_t> zone_minutes;
  double flow = 0;
  bool usable = false;
  std::int64_t line = 0;
  bool operator==(const ReadSample&) const = default;
};

struct ReadAll {
  std::vector<ReadSample> samples;
  std::optional<Fault> fault;
};

inline ReadAll read_all(Form form, const std::string& text, const Choices& choices = {}) {
  const auto lines = LineReader::from_text(text, "test file");
  const auto reader = make_reader(form, *lines, choices);
  ReadAll all;
  Sample sample;
  while (reader->next(sample)) {
    all.samples.push_back(
        {std::string(sample.site), sample.moment,
         sample.zone ? std::optional<std::int32_t>(sample.zone->minutes) : std::nullopt,
         sample.usable ? sample.flow : 0, sample.usable, sample.line});
  }
  all.fault = reader->fault();
  return all;
}

// Each sample's qualifier code and, for a row without a flow, what its flow
// field held, joined by '|'.
inline std::vector<std::string> read_codes(Form form, const std::string& text,
                                           const Choices& choices) {
  const auto lines = LineReader::from_text(text, "test file");
  const auto reader = make_reader(form, *lines, choices);
  std::vector<std::string> codes;
  Sample sample;
  while (reader->next(sample)) {
    codes.push_back(std::string(sample.qualifier) + "|" +
                    (sample.usable ? "" : std::string(sample.no_flow)));
  }
  return codes;
}

// The fault's line and its words, or "" where the reading came to its end.
inline std::string fault_text(const ReadAll& all) {
  if (!all.fault) return "";
  return std::to_string(all.fault->line) + ": " + all.fault->what;
}

}  // namespace teklind::download
