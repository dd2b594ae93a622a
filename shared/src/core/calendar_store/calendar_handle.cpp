/*
 * Implements the handle through which callers read and change one shared store guarded by a mutex.
 * Readers copy data out under the lock and decode it afterwards; writers tidy their input first,
 * change the state under the lock and then advance the revision. That revision lets a zone change
 * do its long rebuild off the lock and notice whether the store moved meanwhile. Methods that call
 * one another do so without holding the lock.
 */
#include "core/calendar_store/calendar_handle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "core/calendar_store/calendar_store_impl.h"
#include "core/calendar_store/density_upkeep.h"
#include "core/calendar_store/staged_rows.h"
#include "core/calendar_store/table_editor.h"

namespace qim_app_shared::core::calendar_store {

using qim::ascii_lower;
namespace {

// Accepts six hex digits with an optional leading '#', in either case and with outer spaces:
// "#1a2B3c" gives 26, 43, 60. Any other length, such as the three-digit short form, yields
// nothing.
std::optional<std::array<std::uint8_t, 3>> parse_hex_colour(std::string_view text) {
  text = qim::trim_unicode_space(text);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::array<std::uint8_t, 3> rgb{};
  for (int i = 0; i < 3; ++i) {
    const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one byte: "1a" is 1 * 16 + 10 = 26.
    rgb[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return rgb;
}

// The standard sRGB decoding curve, linear near black and a power above it. Byte 10 is 0.0392 and
// takes the linear part, giving about 0.0030; byte 11 is 0.0431 and takes the power; byte 255
// gives 1.
float srgb_to_linear(std::uint8_t byte) {
  const float v = std::min(static_cast<float>(byte) / 255.0f, 1.0f);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

std::optional<LinearRgb> row_colour(const CalendarRow& row) {
  auto rgb = parse_hex_colour(calendar_column_text(row, calendar_column::colour));
  if (!rgb) return std::nullopt;
  return LinearRgb{srgb_to_linear((*rgb)[0]), srgb_to_linear((*rgb)[1]), srgb_to_linear((*rgb)[2])};
}

bool starts_with_external(std::string_view id) { return id.starts_with("external:"); }

// A zone change rebuilt against a store that moved this many times in a row
// is made under the lock instead.
constexpr int kMaxZoneAttempts = 4;

// Compares calendar, then start, then end, so intervals that agree in all three end up side by
// side after sorting.
bool interval_less(const FreeBusyInterval& a, const FreeBusyInterval& b) {
  if (a.calendar_id != b.calendar_id) return a.calendar_id < b.calendar_id;
  if (a.start_ms != b.start_ms) return a.start_ms < b.start_ms;
  return a.end_ms < b.end_ms;
}

}  // namespace

// A null clock is replaced by a default one, so the other methods can dereference it unchecked. It
// is set before any handle to the store exists, which is why clock() and today() read it without
// the lock.
CalendarHandle CalendarHandle::create(std::shared_ptr<const calendar_time::CalendarClock> clock) {
  auto store = std::make_shared<Store>();
  store->clock = clock ? std::move(clock) : std::make_shared<const calendar_time::CalendarClock>();
  return CalendarHandle(std::move(store));
}

LockedStore CalendarHandle::lock() const {
  // The held lock moves into the returned object together with the state pointer, so the pointer
  // must not be used after that object is gone.
  return LockedStore(std::unique_lock(m_store->mutex), &m_store->state);
}

const calendar_time::CalendarClock& CalendarHandle::clock() const { return *m_store->clock; }

// The day depends on the store's zone: at 23:30 UTC a store set to Asia/Tokyo is already at 08:30
// on the next day. When no local date can be worked out, the UTC day is returned.
calendar_time::Date CalendarHandle::today() const {
  const UtcTime now = m_store->clock->utc_now();
  const std::int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const ZoneRef zone = time_zone();
  if (auto date = calendar_time::local_date_in_zone(zone, ms)) return *date;
  return calendar_time::Date{std::chrono::floor<std::chrono::days>(now)};
}

std::vector<CalendarRow> CalendarHandle::calendar_rows() const {
  std::lock_guard lock(m_store->mutex);
  return m_store->state.calendars;
}

ZoneRef CalendarHandle::time_zone() const {
  std::lock_guard lock(m_store->mutex);
  return m_store->state.time_zone;
}

std::uint64_t CalendarHandle::revision() const {
  std::lock_guard lock(m_store->mutex);
  return m_store->state.revision;
}

std::optional<CalendarRow> CalendarHandle::calendar_row(std::string_view calendar_id) const {
  std::lock_guard lock(m_store->mutex);
  // The row is copied before the lock is released, because the pointer leads into state that a
  // later writer may replace.
  if (const CalendarRow* row = m_store->state.find_calendar(calendar_id)) return *row;
  return std::nullopt;
}

std::vector<horlane::Calendar> CalendarHandle::calendars() const {
  // Decoding works on the copied rows, so the lock is not held during it.
  return horlane::decode_calendars(calendar_rows());
}

std::optional<horlane::Calendar> CalendarHandle::calendar(std::string_view calendar_id) const {
  if (auto row = calendar_row(calendar_id)) return horlane::decode_calendar(*row);
  return std::nullopt;
}

void CalendarHandle::set_calendars(const std::vector<horlane::Calendar>& calendars) {
  // Typed calendars are encoded to rows first, so the comparison and masking are written once, in
  // set_calendar_rows.
  set_calendar_rows(horlane::calendar_rows(calendars));
}

void CalendarHandle::apply_bootstrap_calendars(std::string_view zone_name,
                                               const std::vector<horlane::Calendar>& calendars,
                                               std::vector<EventRow> events, const calendar_time::Date& start, const calendar_time::Date& end,
                                               UtcTime loaded_at, std::string sync_token, std::string status) {
  apply_bootstrap_window(zone_name, horlane::calendar_rows(calendars), std::move(events), start, end, loaded_at,
                         std::move(sync_token), std::move(status));
}

PreparedSnapshot CalendarHandle::prepare_external_calendars(const std::vector<horlane::Calendar>& calendars,
                                                            std::vector<EventRow> events) const {
  return prepare_external_snapshot(horlane::calendar_rows(calendars), std::move(events));
}

std::optional<LinearRgb> CalendarHandle::calendar_colour(std::string_view calendar_id) const {
  auto row = calendar_row(calendar_id);
  if (!row) return std::nullopt;
  return row_colour(*row);
}

std::unordered_map<std::string, LinearRgb> CalendarHandle::calendar_colours() const {
  std::lock_guard lock(m_store->mutex);
  std::unordered_map<std::string, LinearRgb> colours;
  auto add = [&](const std::vector<CalendarRow>& rows) {
    for (const CalendarRow& row : rows) {
      // An empty row has no id column to index.
      if (row.empty()) continue;
      if (auto colour = row_colour(row)) colours[row[calendar_column::id]] = *colour;
    }
  };
  add(m_store->state.calendars);
  // Added second, so for an id present in both lists the base colour replaces the other. A row
  // whose colour cannot be read is skipped and leaves an earlier colour standing.
  add(m_store->state.base->calendars);
  return colours;
}

std::optional<EventRow> CalendarHandle::event_row(std::string_view event_id) const {
  std::lock_guard lock(m_store->mutex);
  const StoreState& s = m_store->state;
  const std::string id(event_id);
  if (const StoredEvent* stored = s.stored_event(id)) return stored->row();
  return std::nullopt;
}

std::optional<Event> CalendarHandle::event(std::string_view event_id) const {
  std::lock_guard lock(m_store->mutex);
  if (const StoredEvent* stored = m_store->state.stored_event(std::string(event_id))) return stored->event();
  return std::nullopt;
}

std::optional<horlane::SentEvent> CalendarHandle::sent_event(std::string_view event_id) const {
  auto row = event_row(event_id);
  if (!row) return std::nullopt;
  // event_row returned a copy, so its columns can be moved out without touching the store.
  return horlane::SentEvent(std::move(row->columns));
}

void CalendarHandle::put_event(const horlane::SentEvent& event, RowKind kind) {
  put_event_row(EventRow{event.row(), nullptr}, kind);
}

void CalendarHandle::put_event_row(EventRow row, RowKind kind) {
  // Built before the lock is taken, to keep the locked part short.
  StoredEvent stored(std::move(row));
  // A row without an id could not be found again by id, so it is dropped and the revision stays.
  if (stored.event().id.empty()) return;
  const bool confirmed = kind == RowKind::Confirmed;
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  std::vector<StoredEvent> rows;
  rows.push_back(std::move(stored));
  // A confirmed row replaces every row with its id and counts as settled; any other kind replaces
  // just the first and stays unsettled.
  put_staged_rows(s, std::move(rows), confirmed ? SameId::ReplaceAll : SameId::ReplaceFirst,
                  confirmed ? Settled::Yes : Settled::No);
  s.advance_revision();
}

// Clears out all the store keeps for one calendar: its row, events, free/busy intervals, loaded
// windows and hidden mark. The id is trimmed first, and a blank one does nothing.
void CalendarHandle::remove_calendar(std::string_view calendar_id) {
  const std::string id(qim::trim_unicode_space(calendar_id));
  if (id.empty()) return;
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  bool removed = std::erase_if(s.calendars, [&](const CalendarRow& r) {
                   return !r.empty() && r[calendar_column::id] == id;
                 }) > 0;
  // `|=` does not short-circuit, so each removal below runs even when an earlier one already found
  // something.
  removed |= remove_calendar_rows(s, id);
  removed |= std::erase_if(s.free_busy_intervals,
                           [&](const FreeBusyInterval& i) { return i.calendar_id == id; }) > 0;
  removed |= std::erase_if(s.loaded_windows, [&](const LoadedWindow& w) {
               const std::string_view wid = qim::trim_unicode_space(w.calendar_id);
               // A window with a blank id names no particular calendar, so it goes whichever
               // calendar is removed.
               return wid.empty() || wid == id;
             }) > 0;
  s.hidden_calendars.erase(id);
  if (removed) {
    // The index still describes the old calendar list and has to be rebuilt before others can look
    // up rows.
    rebuild_calendar_index(s);
    prune_density_entries(s);
    s.advance_revision();
  }
}

// Removes a calendar's events but keeps its row, visibility and free/busy intervals.
void CalendarHandle::drop_calendar_events(std::string_view calendar_id) {
  const std::string id(qim::trim_unicode_space(calendar_id));
  if (id.empty()) return;
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  if (auto it = s.density_entries.find(id); it != s.density_entries.end()) {
    // The density entry is kept, but without its token and with each day marked stale, so its old
    // figures are not taken as current.
    it->second.token.clear();
    for (auto& day : it->second.days) day.stale = true;
  }
  if (remove_calendar_rows(s, id)) s.advance_revision();
}

void CalendarHandle::set_calendar_rows(std::vector<CalendarRow> rows) {
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  // An identical list changes nothing and does not advance the revision.
  if (rows == s.calendars) return;
  // The role is compared trimmed and without regard to case. A null row is not a reader, so a
  // calendar the store did not know and that arrives as a reader counts as having just become one.
  auto is_reader = [](const CalendarRow* row) {
    return row && ascii_lower(qim::trim_unicode_space(calendar_column_text(*row, calendar_column::role))) == "reader";
  };
  // Rows were masked as they came in; only a calendar that has just become
  // a reader can hold private details still shown.
  std::unordered_set<std::string> became_reader;
  // Has to run before the new list is stored, because find_calendar must still return the old
  // role.
  for (const CalendarRow& row : rows) {
    const std::string& id = calendar_column_text(row, calendar_column::id);
    if (is_reader(&row) && !is_reader(s.find_calendar(id))) became_reader.insert(id);
  }
  s.calendars = std::move(rows);
  // Rebuilt before masking, since `calendar_of` below looks calendars up in the new list.
  rebuild_calendar_index(s);
  prune_density_entries(s);
  if (!became_reader.empty()) {
    auto calendar_of = [&](std::string_view id) { return s.find_calendar(id); };
    std::vector<std::size_t> slots;
    // Positions are gathered first and rows replaced afterwards, so the rows are not changed while
    // being walked, and no edit is opened when nothing needs masking.
    for (auto it = s.event_rows().begin(); it != s.event_rows().end(); ++it) {
      if (became_reader.count(it->event().calendar_id) && row_needs_masking(*it, calendar_of)) {
        slots.push_back(it.position());
      }
    }
    if (!slots.empty()) {
      StateRowEdit edit(s);
      for (std::size_t slot : slots) {
        // Masks a copy and then puts it in the same slot.
        StoredEvent row = s.event_rows().at(slot);
        mask_private_row(row, calendar_of);
        edit.rows().replace(slot, std::move(row));
      }
      edit.commit();
    }
  }
  s.advance_revision();
}

void CalendarHandle::set_row_labels(std::string busy, std::string untitled, std::string waiting) {
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  if (s.busy_label == busy && s.untitled_label == untitled && s.waiting_label == waiting) return;
  s.busy_label = std::move(busy);
  s.untitled_label = std::move(untitled);
  s.waiting_label = std::move(waiting);
  s.advance_revision();
}

// Works optimistically: copy the state under the lock, rebuild the copy without it, then publish
// if the revision is still the noted one. If the copy was taken at 41 and the store is now at 42,
// the work is thrown away and repeated, at most four times before the rebuild is done under the
// lock.
void CalendarHandle::set_time_zone(std::string_view name) {
  const ZoneRef zone = calendar_time::find_zone(qim::trim_unicode_space(name));
  auto restamp = [zone](StoreState& s) {
    s.time_zone = zone;
    rebuild_day_index(s);
    // A copied state shares the base snapshot with the live store. Rebuilding in place would
    // change data others are reading without the lock, so a new snapshot is made.
    auto rebuilt = std::make_shared<CalendarDbSnapshot>(*s.base);
    rebuilt->rebuild_indexes(zone);
    s.base = std::move(rebuilt);
  };
  // Every row moves: built on a copy off the lock, swapped in when nothing
  // changed meanwhile.
  for (int attempt = 0; attempt < kMaxZoneAttempts; ++attempt) {
    // Declared before the second lock, so it is destroyed after that lock is released, along with
    // the old data swapped into it.
    StoreState copy;
    {
      std::lock_guard lock(m_store->mutex);
      if (zone == m_store->state.time_zone) return;
      copy = m_store->state;
    }
    const std::uint64_t noted_revision = copy.revision;
    restamp(copy);
    std::lock_guard lock(m_store->mutex);
    StoreState& live = m_store->state;
    if (live.revision != noted_revision) continue;
    live.time_zone = zone;
    // Only the parts that depend on the zone are swapped. The equal revision vouches for the rest
    // of the live state.
    std::swap(live.events, copy.events);  // the old ones are freed after the lock
    std::swap(live.tables, copy.tables);
    std::swap(live.base, copy.base);
    prune_density_entries(live);
    live.advance_revision();
    return;
  }
  // A store that keeps changing gets its zone under the lock.
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  // Checked again, because another caller may have set the same zone since the last attempt.
  if (zone == s.time_zone) return;
  restamp(s);
  prune_density_entries(s);
  s.advance_revision();
}

bool CalendarHandle::set_calendar_visible(std::string_view calendar_id,
                                          CalendarVisibility visibility) {
  const std::string id(qim::trim_unicode_space(calendar_id));
  if (id.empty()) return false;
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  // Only hidden ids are stored, so showing a calendar erases its id and hiding inserts it. Both
  // report whether the set changed: hiding the same calendar twice returns true, then false.
  const bool changed = visibility == CalendarVisibility::Visible
                           ? s.hidden_calendars.erase(id) > 0
                           : s.hidden_calendars.insert(id).second;
  if (changed) s.advance_revision();
  return changed;
}

bool CalendarHandle::is_calendar_visible(std::string_view calendar_id) const {
  const std::string id(qim::trim_unicode_space(calendar_id));
  if (id.empty()) return false;
  std::lock_guard lock(m_store->mutex);
  // An id the store has never seen counts as visible; only a blank one does not.
  return m_store->state.hidden_calendars.count(id) == 0;
}

void CalendarHandle::set_free_busy_intervals(std::vector<FreeBusyInterval> intervals) {
  // Intervals without a calendar or without length are dropped: one from 1000 to 1000 goes, one
  // from 1000 to 1001 stays.
  std::erase_if(intervals, [](const FreeBusyInterval& i) {
    return qim::trim_unicode_space(i.calendar_id).empty() || i.end_ms <= i.start_ms;
  });
  // Sorting makes duplicates adjacent for std::unique and gives the list one fixed order, so the
  // same intervals delivered in another order compare equal below and do not advance the revision.
  std::sort(intervals.begin(), intervals.end(), interval_less);
  intervals.erase(std::unique(intervals.begin(), intervals.end()), intervals.end());
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  if (intervals == s.free_busy_intervals) return;
  s.free_busy_intervals = std::move(intervals);
  s.advance_revision();
}

// Starts from a fresh state and carries over only what is copied here: the base snapshot, hidden
// marks of external calendars, the labels and the two counters. Everything else returns to its
// default.
void CalendarHandle::reset_service_data() {
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  StoreState fresh;
  fresh.base = s.base;
  for (const std::string& id : s.hidden_calendars) {
    if (starts_with_external(id)) fresh.hidden_calendars.insert(id);
  }
  // The counters go on instead of restarting, so work that noted revision 41 before the reset
  // finds 42 and knows its copy is out of date. A restart could bring a noted number back.
  fresh.revision = saturating_increment(s.revision);
  fresh.mutation_epoch = saturating_increment(s.mutation_epoch);
  // The labels follow the UI language, not the account.
  fresh.busy_label = std::move(s.busy_label);
  fresh.untitled_label = std::move(s.untitled_label);
  fresh.waiting_label = std::move(s.waiting_label);
  s = std::move(fresh);
}

// Collects the event with this id and those that name it as their series, in stored order. It
// takes no lock, so the caller must hold it or pass its own copy of the state.
std::vector<EventRow> series_rows(const StoreState& state, std::string_view id) {
  std::vector<EventRow> out;
  for (const StoredEvent& row : state.event_rows()) {
    if (row.event().id == id || row.event().series_id == id) {
      out.push_back(row.row());
    }
  }
  return out;
}

// Gives milliseconds with two decimals: 1,234,567 ns becomes "1.23". A negative duration is shown
// as "0.00".
std::string format_ms(std::chrono::steady_clock::duration d) {
  const double ms = std::chrono::duration<double, std::milli>(d).count();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", ms < 0 ? 0.0 : ms);
  return buf;
}

}  // namespace qim_app_shared::core::calendar_store
