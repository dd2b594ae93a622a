#pragma once
// What the results list shows of a search: one entry per found event,
// ordered by start, and the height the list needs for them. The list is
// rebuilt only when the built entries differ from the shown ones, compared
// field by field.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_store/calendar_handle.h"
#include "ui_common/event_search_state.h"

namespace qim_app_shared::shell::search {

using qim_app_shared::core::calendar_store::LinearRgb;

/// The colour of an event whose calendar has none.
inline constexpr LinearRgb kDefaultResultColour{0.31f, 0.47f, 0.77f};

struct SearchResultEntry {
  std::string event_id;
  std::string title;
  std::string secondary_text;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  LinearRgb colour = kDefaultResultColour;
  bool all_day = false;
  bool is_special_day = false;

  bool operator==(const SearchResultEntry&) const = default;
};

/// One entry from one found event; `calendar_colour` is its calendar's colour, if any.
SearchResultEntry search_result_entry(const ui_common::FoundEvent& found, std::optional<LinearRgb> calendar_colour);

/// The entries of `found`, each coloured by its calendar in `store`, sorted
/// by start (rows with the same start keep their order).
std::vector<SearchResultEntry> search_result_entries(std::span<const ui_common::FoundEvent> found,
                                                     const qim_app_shared::core::calendar_store::CalendarHandle& store);

/// Logical height of the list with `n` entries: rows 48 high, 8 apart, plus 24.
float search_results_content_height(std::size_t n);

/// The list's scroll extent in the controller's units: content height less
/// the list's own height `visible` (window height 2), never below 0.
float search_results_scroll_extent(std::size_t n, float viewport_height_px, float scale, float visible);

}  // namespace qim_app_shared::shell::search
