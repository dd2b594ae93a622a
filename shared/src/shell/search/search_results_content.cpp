#include "shell/search/search_results_content.h"

#include <cmath>

namespace qim_app_shared::shell::search {

using ui_common::EventSearch;

bool search_results_content_step(SearchResultsContent& content, const EventSearch& search,
                                 const qim_app_shared::core::calendar_store::CalendarHandle& store,
                                 const std::optional<ResultsListLayout>& layout) {
  const ZoneRef zone = store.time_zone();
  std::vector<SearchResultEntry> built = search_result_entries(search.state->results_copy(), store);
  const bool zone_changed = content.zone != zone;
  content.zone = zone;
  const bool replaced = built != content.entries;
  if (replaced) content.entries = std::move(built);

  // The range follows the entries, and is set on the first frame the list has
  // a layout even when the entries did not change then.
  bool range_moved = false;
  if (layout) {
    const float visible = std::abs(layout->height);
    if (std::abs(visible - content.visible_length) > 1.1920929e-7f) content.visible_length = visible;
    const float extent =
        search_results_scroll_extent(content.entries.size(), layout->viewport_height_px, layout->scale, visible);
    range_moved = extent != content.scroll_extent;
    content.scroll_extent = extent;
  }
  return replaced || zone_changed || range_moved;
}

}  // namespace qim_app_shared::shell::search
