// The derived tables of the store built whole: calendar index, and the day
// tables after a change of the zone or of what may be shown; row changes
// keep the tables in step through table_editor.h instead.

#include <algorithm>
#include <limits>

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "core/calendar_store/event_placement.h"
#include "core/calendar_store/store_state.h"
#include "core/calendar_store/table_editor.h"

namespace qim_app_shared::core::calendar_store {

using qim::ascii_lower;
namespace {

// One malformed row must not file itself under hundreds of thousands of days
// and stall every rebuild: no event is shown over more than ten years.
constexpr DayNumber kMaxFiledDays = 3653;

}  // namespace

std::uint64_t saturating_increment(std::uint64_t v) {
  return v == std::numeric_limits<std::uint64_t>::max() ? v : v + 1;
}

EventList& StoreState::events_for_write() {
  if (events.use_count() > 1) events = std::make_shared<EventList>(*events);
  return *events;
}

void StoreState::advance_revision() { revision = saturating_increment(revision); }

const StoredEvent* StoreState::stored_event(const std::string& id) const {
  if (const std::size_t* slot = tables->event_index.find(id)) return events->slot(*slot);
  if (const std::size_t* slot = base->tables->event_index.find(id)) return base->events.slot(*slot);
  return nullptr;
}

const CalendarRow* StoreState::find_calendar(std::string_view id) const {
  if (auto it = calendar_index.find(std::string(id)); it != calendar_index.end()) {
    return &calendars[it->second];
  }
  if (auto it = base->calendar_index.find(std::string(id)); it != base->calendar_index.end()) {
    return &base->calendars[it->second];
  }
  return nullptr;
}

void rebuild_calendar_index(StoreState& state) {
  state.calendar_index.clear();
  for (std::size_t p = 0; p < state.calendars.size(); ++p) {
    const CalendarRow& row = state.calendars[p];
    if (!row.empty() && !row[calendar_column::id].empty()) state.calendar_index[row[calendar_column::id]] = p;
  }
}

std::optional<std::pair<DayNumber, DayNumber>> filed_day_range(const StoredEvent& row) {
  const RowDays days = event_row_days(row);
  if (!days.first && !days.last) return std::nullopt;
  // A row with only one known end is filed under that day alone.
  const DayNumber a = days.first ? *days.first : *days.last;
  const DayNumber b = days.last ? *days.last : *days.first;
  const DayNumber lo = std::min(a, b);
  DayNumber hi = std::max(a, b);
  if (static_cast<std::int64_t>(hi) - lo >= kMaxFiledDays) hi = lo + kMaxFiledDays - 1;
  return std::pair{lo, hi};
}

bool row_outgrows_filing(const StoredEvent& row) {
  const RowDays days = event_row_days(row);
  return days.first && days.last &&
         std::max(*days.first, *days.last) - static_cast<std::int64_t>(std::min(*days.first, *days.last)) >=
             kMaxFiledDays;
}

std::uint64_t event_row_digest(const StoredEvent& row) { return row.digest(); }

std::shared_ptr<const DayTables> build_day_tables(const EventList& events) {
  auto tables = std::make_shared<DayTables>();
  EventList list = events;  // shares every chunk; nothing is written
  TableEditor(list, *tables).file_all();
  return tables;
}

bool row_needs_masking(const StoredEvent& row,
                       const std::function<const CalendarRow*(std::string_view)>& calendar_of) {
  const Event& e = row.event();
  const std::string visibility = ascii_lower(qim::trim_unicode_space(e.visibility));
  if (visibility != "private" && visibility != "confidential") return false;
  if (e.title.empty() && e.description.empty() && e.location.empty()) return false;
  const CalendarRow* calendar = calendar_of(e.calendar_id);
  return calendar != nullptr &&
         ascii_lower(qim::trim_unicode_space(calendar_column_text(*calendar, calendar_column::role))) == "reader";
}

bool mask_private_row(StoredEvent& row,
                      const std::function<const CalendarRow*(std::string_view)>& calendar_of) {
  if (!row_needs_masking(row, calendar_of)) return false;
  row.edit_event([](Event& e) {
    e.title.clear();
    e.description.clear();
    e.location.clear();
  });
  return true;
}

namespace {

bool needs_stamp_or_mask(const EventList& rows, ZoneRef zone,
                         const std::function<const CalendarRow*(std::string_view)>& calendar_of) {
  return std::any_of(rows.begin(), rows.end(), [&](const StoredEvent& row) {
    return row.zone != zone || !row.days.known || row_needs_masking(row, calendar_of);
  });
}

/// The rows of `list` stamped with `zone`, placed and masked, without empty slots.
EventList stamped_rows(const EventList& list, ZoneRef zone,
                       const std::function<const CalendarRow*(std::string_view)>& calendar_of) {
  EventList out;
  for (const StoredEvent& row : list) {
    StoredEvent copy = row;
    place_event_row(copy, zone);
    mask_private_row(copy, calendar_of);
    out.push_back(std::move(copy));
  }
  return out;
}

}  // namespace

void rebuild_day_index(StoreState& state) {
  auto calendar_of = [&](std::string_view id) { return state.find_calendar(id); };
  // Only take the list over (and copy it when shared) when a row must change
  // or empty slots have piled up.
  if (state.events->slot_count() != state.events->size() ||
      needs_stamp_or_mask(*state.events, state.time_zone, calendar_of)) {
    state.events = std::make_shared<EventList>(stamped_rows(*state.events, state.time_zone, calendar_of));
  }
  state.tables = build_day_tables(state.event_rows());
}

void prepare_event_row(const StoreState& state, StoredEvent& row) {
  place_event_row(row, state.time_zone);
  mask_private_row(row, [&](std::string_view id) { return state.find_calendar(id); });
}

std::shared_ptr<const CalendarDbSnapshot> CalendarDbSnapshot::new_empty() {
  return std::make_shared<const CalendarDbSnapshot>();
}

void CalendarDbSnapshot::rebuild_indexes(ZoneRef zone) {
  events = stamped_rows(events, zone, [&](std::string_view id) -> const CalendarRow* {
    auto it = calendar_index.find(std::string(id));
    return it == calendar_index.end() ? nullptr : &calendars[it->second];
  });
  tables = build_day_tables(events);
}

}  // namespace qim_app_shared::core::calendar_store
