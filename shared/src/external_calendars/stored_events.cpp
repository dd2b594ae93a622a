/*
 * Turns rows of the events table into ExternalEvent values, works out the instant a calendar day
 * begins in a zone, and runs write statements for the sync code. find_event and list_events both
 * select the columns of kEventColumns and pass their rows to read_external_event_row, which finds
 * each column by position. A bad column or date ends the whole read with an error; the row is not
 * skipped. window_bound_utc needs no database, and the sync run takes its UTC bounds from it.
 */
#include "external_calendars/stored_events.h"

#include <date/tz.h>

#include "core/civil_time/zone_time.h"

namespace qim_app_shared::external_calendars {
namespace {

// The order is a contract with read_external_event_row, which reads by offset: all_day sits at
// first + 5 and source_json at first + 11. Adding or moving a column means changing those offsets
// too.
constexpr const char* kEventColumns =
    "calendar_id, remote_id, title, description, location, all_day,\n"
    "start_date, end_date_exclusive, start_utc, end_utc,\n"
    "source_time_zone, source_json";

qim::Result<std::optional<std::string>> optional_read_text_column(const SqliteStatement& s, int index) {
  if (s.column_type(index) == SQLITE_NULL) return std::optional<std::string>{};
  auto text = read_text_column(s, index);
  if (!text) return tl::unexpected(text.error());
  return std::optional<std::string>(std::move(*text));
}

qim::Result<Date> stored_date(const std::optional<std::string>& text) {
  if (!text) return qim::fail("Missing external all day date");
  auto date = parse_date_text(*text);
  if (!date) return qim::fail("Invalid external all day date", std::nullopt, date.error().message);
  return *date;
}

qim::Result<UtcTime> stored_instant(const std::optional<std::string>& text) {
  if (!text) return qim::fail("Missing external time");
  return parse_rfc3339(*text);
}

}  // namespace

// Stops at the first error and leaves transactions to the caller, so a caller running several
// statements must roll back itself. Rows the statement yields are stepped over and dropped.
qim::Result<void> run_statement(SqliteConnection& db, std::string_view sql,
                                const std::vector<std::optional<std::string>>& params) {
  auto statement = db.prepare(sql);
  if (!statement) return tl::unexpected(statement.error());
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!params[i]) continue;  // unbound parameters are NULL
    // SQLite numbers parameters from 1, so params[0] goes to ?1.
    if (auto r = statement->bind_text(static_cast<int>(i + 1), *params[i]); !r) return r;
  }
  while (true) {
    auto more = statement->step();
    if (!more) return tl::unexpected(more.error());
    if (!*more) return {};
  }
}

// find_event passes 0 for first; list_events passes 1 because its query puts the id in column 0.
qim::Result<ExternalEvent> read_external_event_row(const SqliteStatement& s, int first, std::string id) {
  ExternalEvent event;
  event.id = std::move(id);
  std::string* texts[] = {&event.calendar_id, &event.remote_id, &event.title, &event.description, &event.location};
  for (int i = 0; i < 5; ++i) {
    auto text = read_text_column(s, first + i);
    if (!text) return tl::unexpected(text.error());
    *texts[i] = std::move(*text);
  }
  // SQLite would convert a text or NULL flag to a number, often 0, and the row would then pass for
  // a timed event.
  if (s.column_type(first + 5) != SQLITE_INTEGER) return qim::fail("Invalid column type at index " + std::to_string(first + 5));
  const bool all_day = s.column_int64(first + 5) != 0;
  // Slots 0 and 1 hold the dates, 2 and 3 the instants. A row needs just the pair its all_day flag
  // selects, so NULL is accepted here and the other pair is never parsed.
  std::optional<std::string> bounds[4];
  for (int i = 0; i < 4; ++i) {
    auto text = optional_read_text_column(s, first + 6 + i);
    if (!text) return tl::unexpected(text.error());
    bounds[i] = std::move(*text);
  }
  auto zone = read_text_column(s, first + 10);
  if (!zone) return tl::unexpected(zone.error());
  auto source = read_text_column(s, first + 11);
  if (!source) return tl::unexpected(source.error());
  event.source_json = std::move(*source);
  if (all_day) {
    auto start = stored_date(bounds[0]);
    if (!start) return tl::unexpected(start.error());
    auto end = stored_date(bounds[1]);
    if (!end) return tl::unexpected(end.error());
    event.time = AllDayTimes{*start, *end};
  } else {
    auto start = stored_instant(bounds[2]);
    if (!start) return tl::unexpected(start.error());
    auto end = stored_instant(bounds[3]);
    if (!end) return tl::unexpected(end.error());
    event.time = TimedTimes{*start, *end, std::move(*zone)};
  }
  return event;
}

qim::Result<std::optional<ExternalEvent>> find_event(const ExternalCalendarStore& store, std::string_view id) {
  auto db = store.connection();
  auto statement = db->prepare(std::string("SELECT ") + kEventColumns + " FROM events WHERE id = ?1");
  if (!statement) return tl::unexpected(statement.error());
  if (auto r = statement->bind_text(1, id); !r) return tl::unexpected(r.error());
  auto more = statement->step();
  if (!more) return tl::unexpected(more.error());
  // No row is a success with an empty optional, which lets callers tell an absent id from a failed
  // read.
  if (!*more) return std::optional<ExternalEvent>{};
  auto event = read_external_event_row(*statement, 0, std::string(id));
  if (!event) return tl::unexpected(event.error());
  return std::optional<ExternalEvent>(std::move(*event));
}

qim::Result<std::vector<ExternalEvent>> list_events(const ExternalCalendarStore& store,
                                                    const std::optional<ExternalEventWindow>& window) {
  std::string sql = std::string("SELECT id, ") + kEventColumns + "\nFROM events ";
  if (window) {
    // Half-open overlap: with a window starting 2024-05-01, an all-day event whose exclusive end
    // is 2024-05-01 is left out, since the text is not greater than itself.
    sql += "WHERE (all_day = 1 AND start_date < ?1 AND end_date_exclusive > ?2)\n"
           "OR (all_day = 0 AND start_utc < ?3 AND end_utc > ?4)";
  }
  // A row with a start_date sorts by it, the others by start_utc. As text, 2024-05-01 comes before
  // 2024-05-01T09:00:00Z, so an all-day event leads the timed ones of that UTC day.
  sql += " ORDER BY COALESCE(start_date, start_utc), id";
  auto db = store.connection();
  auto statement = db->prepare(sql);
  if (!statement) return tl::unexpected(statement.error());
  if (window) {
    // Ends come before starts to match ?1 to ?4: an event's start is tested against the window's
    // end, and its end against the window's start.
    const std::string params[] = {date_text(window->end_date), date_text(window->start_date),
                                  utc_to_rfc3339(window->end_utc), utc_to_rfc3339(window->start_utc)};
    for (int i = 0; i < 4; ++i) {
      if (auto r = statement->bind_text(i + 1, params[i]); !r) return tl::unexpected(r.error());
    }
  }
  std::vector<ExternalEvent> events;
  while (true) {
    auto more = statement->step();
    if (!more) return tl::unexpected(more.error());
    if (!*more) break;
    auto id = read_text_column(*statement, 0);
    if (!id) return tl::unexpected(id.error());
    auto event = read_external_event_row(*statement, 1, std::move(*id));
    if (!event) return tl::unexpected(event.error());
    events.push_back(std::move(*event));
  }
  return events;
}

UtcTime window_bound_utc(const Date& date, std::string_view zone_name) {
  const UtcTime fallback = date_midnight_utc(date);
  const date::time_zone* zone = core::civil_time::find_zone(zone_name);
  if (!zone) return fallback;
  const date::local_days local_day{date::year_month_day{date::year{static_cast<int>(date.year())},
                                                        date::month{static_cast<unsigned>(date.month())},
                                                        date::day{static_cast<unsigned>(date.day())}}};
  // Clocks that jump forward at midnight leave 00:00 without an instant. In America/Sao_Paulo on
  // 2018-11-04 the loop skips hour 0 and takes 01:00, which at offset -02:00 is 03:00 UTC.
  for (int hour = 0; hour < 4; ++hour) {
    const auto local = local_day + std::chrono::hours(hour);
    const auto info = zone->get_info(local);
    if (info.result == date::local_info::nonexistent) continue;
    // Ambiguous: the first mapping is the earlier instant.
    const auto utc = date::sys_seconds{(local - info.first.offset).time_since_epoch()};
    return utc_time_clamped(utc);
  }
  return fallback;
}

}  // namespace qim_app_shared::external_calendars
