/*
 * Finds the columns of a download's header by normalized name and reads flow fields as numbers.
 * column_key trims blanks and one pair of surrounding double quotes, then lowercases ASCII
 * letters, so a requested name keys the same however it was written. choose_column and
 * choose_flow_column compare header names as given against such keys, so only header names already
 * in key form can match. Both end in one_of, which accepts exactly one match and otherwise returns
 * a message naming the candidates and the option that picks one.
 */
#include "download/columns.h"

#include <cstdint>

#include "text/decimal.h"
#include "text/fixedtext.h"
#include "text/syntax.h"

namespace teklind::download {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Joins with ", "; an empty list reads "(none)", so messages never end on a bare "among".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "(none)" : text;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// With found {2, 5} and what "flow" the problem reads "2 flow columns (a, b); choose one with
// --flow-column", a and b being those names.
ColumnChoice one_of(const std::vector<std::size_t>& found, const std::vector<std::string>& names,
                    std::string_view what, std::string_view option) {
  if (found.size() == 1) return {found[0], {}};
  std::string problem;
  if (found.empty()) {
    problem = "no " + std::string(what) + " column among " + listed(names);
  } else {
    std::vector<std::string> which;
    for (const std::size_t k : found) which.push_back(names[k]);
    problem =
        std::to_string(found.size()) + " " + std::string(what) + " columns (" + listed(which) + ")";
  }
  return {std::nullopt, problem + "; choose one with " + std::string(option)};
}

}  // namespace

std::string column_key(std::string_view name) {
  name = trim_trailing(trim_leading(name));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = trim_trailing(trim_leading(name.substr(1, name.size() - 2)));
  }
  std::string key(name);
  for (char& c : key) c = lower(c);
  return key;
}

ColumnChoice choose_column(const std::vector<std::string>& names, std::string_view chosen,
                           std::span<const std::string_view> usual, std::string_view what,
                           std::string_view option) {
  std::vector<std::size_t> found;
  const std::string wanted = column_key(chosen);
  for (std::size_t k = 0; k < names.size(); ++k) {
    // A chosen name overrides the usual ones entirely: only its exact key counts, even if nothing
    // matches it.
    if (!wanted.empty()) {
      if (names[k] == wanted) found.push_back(k);
      continue;
    }
    for (const std::string_view name : usual) {
      if (names[k] == column_key(name)) {
        found.push_back(k);
        break;
      }
    }
  }
  return one_of(found, names, what, option);
}

ColumnChoice choose_flow_column(const std::vector<std::string>& names, std::string_view chosen,
                                bool value_name) {
  std::vector<std::size_t> found;
  const std::string wanted = column_key(chosen);
  // A parameter code picks the column of that parameter in every block,
  // whose names carry the time series' number before it (121813_00060).
  const std::string ending = "_" + (wanted.empty() ? std::string("00060") : wanted);
  // Empty or all-digit choices match by suffix, so "00065" finds "121813_00065" in each block; any
  // other choice must equal the whole name.
  const bool by_code = wanted.empty() || all_digits(wanted);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    if (by_code) {
      if (name.ends_with(ending) || (wanted.empty() && value_name && name == "value")) {
        found.push_back(k);
      }
    } else if (name == wanted) {
      found.push_back(k);
    }
  }
  return one_of(found, names, "flow", "--flow-column");
}

bool read_flow_fully(std::string_view text, double& flow) {
  text = trim_trailing(trim_leading(text));
  if (text.empty()) return false;
  // from_chars takes no plus sign, which numbers in files may carry.
  if (text.front() == '+') text.remove_prefix(1);
  // The simple reader is tried first; only its failure leads to the character filter and the
  // general reader.
  if (read_simple_decimal(text, flow)) return true;
  // Only digits, a point, signs and an exponent: from_chars would also take
  // "nan" and "inf", which are no flows.
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return false;
    }
  }
  const char* const end = text.data() + text.size();
  const auto [stop, error] = read_decimal(text.data(), end, flow);
  // The whole field must be consumed, so "1e5e5" stops at its second e and is refused.
  return error == std::errc() && stop == end && flow >= syntax::LOWEST_SAMPLE_VALUE;
}

}  // namespace teklind::download
