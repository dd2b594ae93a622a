#include "shell/search/search_result_entries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ascii_case.h"
#include "base/unicode_space.h"

namespace qim_app_shared::shell::search {

using ui_common::SearchRow;

namespace {

const std::string& column(const SearchRow& row, std::size_t i) {
  static const std::string empty;
  return i < row.size() ? row[i] : empty;
}

}  // namespace

std::optional<std::int64_t> parse_strict_i64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate towards the negative side, whose range is one larger.
  std::int64_t value = 0;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (negative) return value;
  if (value == kMin) return std::nullopt;
  return -value;
}

SearchResultEntry search_result_entry(const SearchRow& row, std::optional<LinearRgb> calendar_colour) {
  SearchResultEntry e;
  e.event_id = column(row, 0);
  e.title = column(row, 6);
  e.secondary_text = column(row, 8);
  e.start_ms = parse_strict_i64(column(row, 9)).value_or(0);
  e.end_ms = parse_strict_i64(column(row, 10)).value_or(e.start_ms);
  e.colour = calendar_colour.value_or(kDefaultResultColour);
  e.all_day = column(row, 11) == "1";
  e.is_special_day = qim::ascii_iequals(qim::trim_unicode_space(column(row, 5)), "special_day");
  return e;
}

std::vector<SearchResultEntry> search_result_entries(std::span<const SearchRow> rows,
                                                     const qim_app_shared::core::calendar_store::CalendarHandle& store) {
  std::vector<SearchResultEntry> entries;
  entries.reserve(rows.size());
  for (const SearchRow& row : rows) entries.push_back(search_result_entry(row, store.calendar_colour(column(row, 1))));
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SearchResultEntry& a, const SearchResultEntry& b) { return a.start_ms < b.start_ms; });
  return entries;
}

float search_results_content_height(std::size_t n) {
  return 24.0f + 48.0f * float(n) + 8.0f * float(n > 0 ? n - 1 : 0);
}

float search_results_scroll_extent(std::size_t n, float viewport_height_px, float scale, float visible) {
  const float content = search_results_content_height(n) * 2.0f * scale / std::max(viewport_height_px, 1.0f);
  return std::max(content - std::abs(visible), 0.0f);
}

}  // namespace qim_app_shared::shell::search
