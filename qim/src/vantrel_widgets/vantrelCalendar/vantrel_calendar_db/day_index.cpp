// The derived tables of the store: calendar index, event index, day index and
// day digests, rebuilt whole after every change of the rows or the zone.

#include <algorithm>
#include <limits>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/event_placement.h"
#include "base/ascii_case.h"
#include "base/siphash.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/store_state.h"

namespace qim::vantrel_widgets::vantrel_calendar_db {
namespace {

// One malformed row must not file itself under hundreds of thousands of days
// and stall every rebuild: no event is shown over more than ten years.
constexpr DayNumber kMaxFiledDays = 3653;

}  // namespace

// At the largest value the counter stays put instead of wrapping to 0, so a later value is never
// smaller than an earlier one.
std::uint64_t saturating_increment(std::uint64_t v) {
  return v == std::numeric_limits<std::uint64_t>::max() ? v : v + 1;
}

// Copy on write: when another holder shares the list, it is cloned first, so that holder keeps its
// old rows. A reference to the list taken before this call may therefore point at the old copy
// afterwards.
std::vector<EventRow>& StoreState::events_for_write() {
  if (events.use_count() > 1) events = std::make_shared<std::vector<EventRow>>(*events);
  return *events;
}

void StoreState::advance_revision() { revision = saturating_increment(revision); }

// The state's own calendars win over those of `base`, which is searched only for ids missing here.
// The pointer leads into a vector, so it must not be kept across a change of the calendars.
const CalendarRow* StoreState::find_calendar(std::string_view id) const {
  if (auto it = calendar_index.find(std::string(id)); it != calendar_index.end()) {
    return &calendars[it->second];
  }
  if (auto it = base->calendar_index.find(std::string(id)); it != base->calendar_index.end()) {
    return &base->calendars[it->second];
  }
  return nullptr;
}

// The index stores positions, so it must be rebuilt whenever rows are added, removed or reordered.
// Rows without an id are skipped; of two rows with the same id the later one wins.
void rebuild_calendar_index(StoreState& state) {
  state.calendar_index.clear();
  for (std::size_t p = 0; p < state.calendars.size(); ++p) {
    const CalendarRow& row = state.calendars[p];
    if (!row.empty() && !row[0].empty()) state.calendar_index[row[0]] = p;
  }
}

// Both ends are inclusive, and a row whose end lies before its start has the two swapped. A longer
// range is cut at its far end: days 20000 to 30000 become 20000 to 23652, which is 3653 days. The
// difference is taken in 64 bits so that far apart days cannot overflow it.
std::optional<std::pair<DayNumber, DayNumber>> filed_day_range(const EventRow& row) {
  auto first = event_first_day(row);
  auto last = event_last_day(row);
  if (!first && !last) return std::nullopt;
  // A row with only one known end is filed under that day alone.
  const DayNumber a = day_number(first ? *first : *last);
  const DayNumber b = day_number(last ? *last : *first);
  const DayNumber lo = std::min(a, b);
  DayNumber hi = std::max(a, b);
  if (static_cast<std::int64_t>(hi) - lo >= kMaxFiledDays) hi = lo + kMaxFiledDays - 1;
  return std::pair{lo, hi};
}

// The column count and the 0xFF after each column keep the boundaries in the hash, so "ab", "c"
// and "a", "bc" differ. 0xFF never occurs in UTF-8 text. The row's zone is not hashed.
std::uint64_t event_row_digest(const EventRow& row) {
  SipHasher h;
  h.write_u64_le(row.columns.size());
  for (const std::string& c : row.columns) {
    h.write(c);
    h.write_u8(0xFF);
  }
  return h.finish();
}

std::shared_ptr<const DayTables> build_day_tables(const std::vector<EventRow>& events) {
  auto tables = std::make_shared<DayTables>();
  for (std::size_t p = 0; p < events.size(); ++p) {
    const EventRow& row = events[p];
    const std::string& id = row.column(event_column::id);
    if (id.empty() || row.column(event_column::status) == "cancelled") continue;
    // With a repeated id the later position wins here, while the day lists below may name the id
    // twice; the digests drop such repeats.
    tables->event_index[id] = p;
    if (auto range = filed_day_range(row)) {
      for (DayNumber d = range->first;; ++d) {
        tables->day_index[d].push_back(id);
        // Leaving on equality, before `++d`, files the last day too and never steps past it, even
        // at the top of the number range.
        if (d == range->second) break;
      }
    }
  }

  // An event filed under several days is hashed once and its digest reused for each of them.
  std::unordered_map<std::size_t, std::uint64_t> row_digests;
  auto digest_at = [&](std::size_t p) {
    auto [it, inserted] = row_digests.try_emplace(p, 0);
    if (inserted) it->second = event_row_digest(events[p]);
    return it->second;
  };
  std::vector<std::uint64_t> digests;
  for (const auto& [day, ids] : tables->day_index) {
    digests.clear();
    for (const std::string& id : ids) digests.push_back(digest_at(tables->event_index.at(id)));
    // Sorting and dropping repeats make a day's digest depend on which rows it holds, not on their
    // order in the list.
    std::sort(digests.begin(), digests.end());
    digests.erase(std::unique(digests.begin(), digests.end()), digests.end());
    SipHasher h;
    h.write_u64_le(digests.size());
    for (std::uint64_t d : digests) h.write_u64_le(d);
    tables->day_digests[day] = h.finish();
  }

  tables->day_digest_list.assign(tables->day_digests.begin(), tables->day_digests.end());
  std::sort(tables->day_digest_list.begin(), tables->day_digest_list.end());
  // Each digest in the list is replaced by the hash of all days up to and including its own, so a
  // change on one day alters that entry and those after it, while earlier entries stay equal. This
  // needs the list sorted by day; `day_digests` keeps the separate values.
  SipHasher running;
  for (auto& [day, digest] : tables->day_digest_list) {
    running.write_u32_le(static_cast<std::uint32_t>(day));
    running.write_u64_le(digest);
    digest = running.finish();
  }
  return tables;
}

// A row whose three texts are already empty needs nothing, so a masked row does not ask for
// masking again at the next rebuild. A row whose calendar is unknown is left as it is.
bool row_needs_masking(const EventRow& row,
                       const std::function<const CalendarRow*(std::string_view)>& calendar_of) {
  const std::string visibility = ascii_lower(trim_text(row.column(event_column::visibility)));
  if (visibility != "private" && visibility != "confidential") return false;
  if (row.column(event_column::title).empty() && row.column(event_column::description).empty() &&
      row.column(event_column::location).empty()) {
    return false;
  }
  const CalendarRow* calendar = calendar_of(row.column(event_column::calendar_id));
  return calendar != nullptr &&
         ascii_lower(trim_text(calendar_column_text(*calendar, calendar_column::role))) == "reader";
}

bool mask_private_details(std::vector<EventRow>& rows,
                          const std::function<const CalendarRow*(std::string_view)>& calendar_of) {
  bool changed = false;
  for (EventRow& row : rows) {
    if (!row_needs_masking(row, calendar_of)) continue;
    for (std::size_t c : {event_column::title, event_column::description, event_column::location}) {
      if (c < row.columns.size()) row.columns[c].clear();
    }
    changed = true;
  }
  return changed;
}

namespace {

bool needs_stamp_or_mask(const StoreState& state) {
  auto calendar_of = [&](std::string_view id) { return state.find_calendar(id); };
  return std::any_of(state.event_rows().begin(), state.event_rows().end(), [&](const EventRow& row) {
    return row.zone != state.time_zone || row_needs_masking(row, calendar_of);
  });
}

}  // namespace

// The calendar index must be current before this runs, because masking looks up each row's
// calendar through it. Rows get their zone before the tables are built, since the day an event
// falls on depends on it. The tables are replaced, not edited, so a holder of the old ones keeps
// them intact.
void rebuild_day_index(StoreState& state) {
  // Only take the list over (and copy it when shared) when a row must change.
  if (needs_stamp_or_mask(state)) {
    std::vector<EventRow>& rows = state.events_for_write();
    for (EventRow& row : rows) row.zone = state.time_zone;
    mask_private_details(rows, [&](std::string_view id) { return state.find_calendar(id); });
  }
  state.tables = build_day_tables(state.event_rows());
}

std::shared_ptr<const CalendarDbSnapshot> CalendarDbSnapshot::new_empty() {
  return std::make_shared<const CalendarDbSnapshot>();
}

// The snapshot counterpart of the store's rebuild: it looks in its own `calendar_index` alone,
// which must be filled first.
void CalendarDbSnapshot::rebuild_indexes(ZoneRef zone) {
  for (EventRow& row : events) row.zone = zone;
  mask_private_details(events, [&](std::string_view id) -> const CalendarRow* {
    auto it = calendar_index.find(std::string(id));
    return it == calendar_index.end() ? nullptr : &calendars[it->second];
  });
  tables = build_day_tables(events);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_db
