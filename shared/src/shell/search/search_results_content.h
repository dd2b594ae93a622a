#pragma once
// What the search panel's results list holds of the search, kept by the list
// widget and brought in step once per frame: the entries (replaced only when
// they differ), the display zone (the store's, followed every frame), and
// the scroll range from the content height once the list has been laid out.

#include <optional>
#include <vector>

#include "shell/search/search_result_entries.h"

namespace qim_app_shared::shell::search {

using qim_app_shared::core::calendar_store::ZoneRef;

struct SearchResultsContent {
  std::vector<SearchResultEntry> entries;
  ZoneRef zone = nullptr;
  /// The list's own height in window units, as recorded for its scroll range.
  float visible_length = 0.0f;
  /// How far the list scrolls (window units).
  float scroll_extent = 0.0f;
};

/// The list's last layout: the window's pixel height and scale, and the list's height in window units.
struct ResultsListLayout {
  float viewport_height_px = 1.0f;
  float scale = 1.0f;
  float height = 0.0f;
};

/// One frame's step; true when the list must be invalidated (its entries,
/// zone or scroll range changed).
bool search_results_content_step(SearchResultsContent& content, const ui_common::EventSearch& search,
                                 const qim_app_shared::core::calendar_store::CalendarHandle& store,
                                 const std::optional<ResultsListLayout>& layout);

}  // namespace qim_app_shared::shell::search
