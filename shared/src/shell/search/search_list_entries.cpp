/*
 * Turns found events into list entries and sorts them by start. The store is asked for each
 * event's calendar colour, while the other values come from the event itself, with fallbacks for a
 * missing start or end.
 */
#include "shell/search/search_list_entries.h"

#include <algorithm>

#include "base/unicode_space.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"

namespace qim_app_shared::shell::search {

namespace {

namespace db = qim_app_shared::core::calendar_store;

bool is_special_day(std::string_view kind) {
  const std::string_view t = qim::trim_unicode_space(kind);
  constexpr std::string_view kWord = "special_day";
  // The sizes are compared first because std::equal takes its length from t alone and would run
  // past a shorter kWord. Only ASCII capitals are folded, so " SPECIAL_Day " passes once trimmed.
  return t.size() == kWord.size() && std::equal(t.begin(), t.end(), kWord.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

}  // namespace

CalendarListEntry calendar_list_entry(const ui_common::FoundEvent& found, const db::CalendarHandle& store) {
  const core::horlane::Event& event = found.event();
  CalendarListEntry e;
  e.id = event.id;
  e.title = event.title;
  e.subtitle = event.location;
  e.start_ms = event.start_ms.value_or(0);
  // A missing end takes the start as defaulted above: start 25 without an end gives 25 to 25, and
  // neither gives 0 to 0.
  e.end_ms = event.end_ms.value_or(e.start_ms);
  const auto colour = store.calendar_colour(event.calendar_id);
  e.colour = colour ? std::array<float, 3>{colour->r, colour->g, colour->b} : kDefaultEntryColour;
  e.all_day = event.all_day;
  e.special_day = is_special_day(event.kind);
  return e;
}

std::vector<CalendarListEntry> search_list_entries(std::span<const ui_common::FoundEvent> found,
                                                   const db::CalendarHandle& store) {
  std::vector<CalendarListEntry> out;
  out.reserve(found.size());
  for (const auto& event : found) out.push_back(calendar_list_entry(event, store));
  std::stable_sort(out.begin(), out.end(),
                   [](const CalendarListEntry& a, const CalendarListEntry& b) { return a.start_ms < b.start_ms; });
  return out;
}

}  // namespace qim_app_shared::shell::search
