/*
 * Swaps in new entries when they differ and, if the list has a known viewport and rectangle,
 * updates its scroll range at once, so a shorter result can't leave the offset past the end.
 */
#include "vantrel_widgets/vantrelCalendarList/search_results_list.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_calendar_list {

namespace {

constexpr float kTiny = 1.1920929e-7f;

}  // namespace

bool search_results_list_sync(VantrelCalendarList& list, std::vector<CalendarListEntry> entries,
                              calendar_time::ZoneRef zone) {
  const bool zone_changed = list.time_zone != zone;
  list.time_zone = zone;
  if (entries == list.items) return zone_changed;
  list.items = std::move(entries);
  if (list.last_viewport && list.last_rect) {
    // Logical pixels to window units: a height of 184 in an 800 pixel window at scale 1 becomes
    // 0.46.
    const float content = calendar_list_content_height(list.items.size()) * 2.0f * list.last_viewport->scale /
                          std::max(list.last_viewport->height, 1.0f);
    const float visible = std::fabs(list.last_rect->height);
    if (std::fabs(visible - list.scroll.visible_extent) > kTiny) list.scroll.visible_extent = visible;
    list.scroll.set_extent(content - visible);
  }
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_list
