#include "shell/search/search_result_entries.h"

#include <algorithm>
#include <cmath>

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "core/horlane/event.h"

namespace qim_app_shared::shell::search {

using ui_common::SearchRow;

SearchResultEntry search_result_entry(const SearchRow& row, std::optional<LinearRgb> calendar_colour) {
  core::horlane::Event event = core::horlane::decode_event(row);
  SearchResultEntry e;
  e.event_id = std::move(event.id);
  e.title = std::move(event.title);
  e.secondary_text = std::move(event.location);
  e.start_ms = event.start_ms.value_or(0);
  e.end_ms = event.end_ms.value_or(e.start_ms);
  e.colour = calendar_colour.value_or(kDefaultResultColour);
  e.all_day = event.all_day;
  e.is_special_day = qim::ascii_iequals(qim::trim_unicode_space(event.kind), "special_day");
  return e;
}

std::vector<SearchResultEntry> search_result_entries(std::span<const SearchRow> rows,
                                                     const qim_app_shared::core::calendar_store::CalendarHandle& store) {
  std::vector<SearchResultEntry> entries;
  entries.reserve(rows.size());
  for (const SearchRow& row : rows) entries.push_back(search_result_entry(row, store.calendar_colour(core::horlane::decode_event(row).calendar_id)));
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
