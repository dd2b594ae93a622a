/*
 * Builds sorted result entries from found events, looking up each calendar's colour in the store,
 * and computes from the number of entries how tall the list is and how far it scrolls.
 */
#include "shell/search/search_result_entries.h"

#include <algorithm>
#include <cmath>

#include "base/ascii_case.h"
#include "base/unicode_space.h"

namespace qim_app_shared::shell::search {

using ui_common::FoundEvent;

SearchResultEntry search_result_entry(const FoundEvent& found, std::optional<LinearRgb> calendar_colour) {
  const core::horlane::Event& event = found.event();
  SearchResultEntry e;
  e.event_id = event.id;
  e.title = event.title;
  e.secondary_text = event.location;
  e.start_ms = event.start_ms.value_or(0);
  e.end_ms = event.end_ms.value_or(e.start_ms);
  e.colour = calendar_colour.value_or(kDefaultResultColour);
  e.all_day = event.all_day;
  e.is_special_day = qim::ascii_iequals(qim::trim_unicode_space(event.kind), "special_day");
  return e;
}

std::vector<SearchResultEntry> search_result_entries(std::span<const FoundEvent> found,
                                                     const qim_app_shared::core::calendar_store::CalendarHandle& store) {
  std::vector<SearchResultEntry> entries;
  entries.reserve(found.size());
  for (const FoundEvent& event : found) {
    entries.push_back(search_result_entry(event, store.calendar_colour(event.event().calendar_id)));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SearchResultEntry& a, const SearchResultEntry& b) { return a.start_ms < b.start_ms; });
  return entries;
}

float search_results_content_height(std::size_t n) {
  // There is one gap fewer than rows: 3 rows give 24 + 144 + 16 = 184. The test for 0 keeps the
  // unsigned n - 1 from wrapping to a huge number.
  return 24.0f + 48.0f * float(n) + 8.0f * float(n > 0 ? n - 1 : 0);
}

float search_results_scroll_extent(std::size_t n, float viewport_height_px, float scale, float visible) {
  // The factor 2 puts pixels into window units: 184 at scale 1 in 800 px gives 0.46. The floor of
  // 1 px prevents a division by zero.
  const float content = search_results_content_height(n) * 2.0f * scale / std::max(viewport_height_px, 1.0f);
  return std::max(content - std::abs(visible), 0.0f);
}

}  // namespace qim_app_shared::shell::search
