/*
 * Works out, from the calendar's rows and the reminder definitions, which person is to be reminded
 * of which occurrence and when. reminder_schedules builds the whole list anew on each call and
 * keeps no state, so ids that must stay the same between calls are derived from names by
 * name_uuid. effective_reminder_row lays one of these schedules out as a row of text columns.
 */
#include "testing/local_services/reminder_schedules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <optional>

#include "testing/fake_calendar/fake_row_columns.h"

namespace tavik::testing {
namespace {

// Rows may be shorter than the column asked for; such a column reads as empty. The static string
// keeps the returned reference valid.
const std::string& text(const FakeTexts& row, std::size_t i) {
  static const std::string empty;
  return i < row.size() ? row[i] : empty;
}

std::optional<std::int64_t> number(const std::string& s) {
  std::int64_t v = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text has to be a number in range: "12x", an empty string and an overflowing value
  // all give nothing.
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// FNV-1a over the bytes, from `basis`.
std::uint64_t fnv(const std::string& bytes, std::uint64_t basis) {
  std::uint64_t h = basis;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

}  // namespace

std::string name_uuid(const std::string& name) {
  const std::uint64_t hi = fnv(name, 0xcbf29ce484222325ULL);
  // The second half starts from a basis mixed with the first hash, so the two halves differ though
  // they hash the same bytes.
  std::uint64_t lo = fnv(name, 0x84222325cbf29ce4ULL ^ hi);
  // Version 8 (made by this program), RFC variant.
  const std::uint64_t versioned = (hi & ~0xf000ULL) | 0x8000ULL;
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
  lo = (lo & ~(0xc000ULL << 48)) | (0x8000ULL << 48);
  // 32 hex digits, 4 hyphens and the closing null.
  char out[37];
  std::snprintf(out, sizeof out, "%08x-%04x-%04x-%04x-%012llx", unsigned(versioned >> 32),
                unsigned((versioned >> 16) & 0xffff), unsigned(versioned & 0xffff), unsigned(lo >> 48),
                static_cast<unsigned long long>(lo & 0xffffffffffffULL));
  return out;
}

std::vector<ReminderSchedule> reminder_schedules(const FakeCalendarService& calendar, const FakeCalendarSeries& series,
                                                 const CalendarReaders& readers) {
  std::vector<ReminderSchedule> out;
  // Only the rows of events and series that have definitions are copied:
  // the rest of the calendars, thousands of imported events among them,
  // remind no one.
  const std::map<std::string, FakeRows> defined = series.all_reminder_definitions();
  if (defined.empty()) return out;
  const auto definitions_of = [&](const std::string& id) {
    const auto found = defined.find(id);
    // An empty list counts as no definitions, so an occurrence with an empty list of its own falls
    // back to its series.
    return found == defined.end() || found->second.empty() ? nullptr : &found->second;
  };
  std::set<std::string> ids;
  for (const auto& [id, rows] : defined) {
    if (!rows.empty()) ids.insert(id);
  }
  for (const auto& [id, row] : calendar.events_of(ids)) {
    if (text(row, event_column::status) == "cancelled") continue;
    const std::string& series_id = text(row, event_column::series_id);
    // An occurrence of a series keeps the series' reminders unless it has its own.
    const FakeRows* own = definitions_of(id);
    const FakeRows* kept = !own && !series_id.empty() && series_id != id ? definitions_of(series_id) : nullptr;
    const FakeRows definitions = own ? *own : kept ? *kept : FakeRows{};
    const auto start = number(text(row, event_column::start));
    const auto version = number(text(row, event_column::version));
    if (definitions.empty() || !start) continue;
    for (const auto& definition : definitions) {
      const auto offset = number(text(definition, 4));
      if (!offset) continue;  // a special day's reminder names a local day and minute: not served here
      ReminderSchedule s;
      s.definition_id = text(definition, 0);
      s.audience = text(definition, 2);
      s.delivery = text(definition, 3);
      // Built from the definition and the occurrence, so it is the same on each rebuild. Reminder
      // delivery relies on that to recognise what it has already delivered.
      s.schedule_id = name_uuid(s.definition_id + "/" + id);
      // The event row's version serves as the revision, so an edit that raises it lets a moved
      // reminder fire again.
      s.revision = version.value_or(0);
      // The offset counts back from the start: a start of 3,600,000 and an offset of 600,000 fire
      // at 3,000,000. A negative offset fires after the start.
      s.fire_at_ms = *start - *offset;
      s.event_id = series_id.empty() ? id : series_id;
      s.occurrence_id = id;
      s.calendar_id = text(row, event_column::calendar_id);
      s.title = text(row, event_column::title);
      s.occurrence_start_ms = *start;
      // Without a readable end the occurrence ends as it starts.
      s.occurrence_end_ms = number(text(row, event_column::end)).value_or(*start);
      // A group definition yields one schedule for each reader of the calendar, any other just
      // one, for the person in its column 8.
      const std::vector<std::string> recipients =
          s.audience == "group" ? readers(s.calendar_id) : std::vector<std::string>{text(definition, 8)};
      for (const auto& recipient : recipients) {
        if (recipient.empty()) continue;
        s.recipient = recipient;
        out.push_back(s);
      }
    }
  }
  // Stable, so schedules with the same fire time keep the order they were built in.
  std::stable_sort(out.begin(), out.end(),
                   [](const ReminderSchedule& a, const ReminderSchedule& b) { return a.fire_at_ms < b.fire_at_ms; });
  return out;
}

FakeTexts effective_reminder_row(const ReminderSchedule& s) {
  namespace column = effective_reminder_column;
  // Columns not set below stay empty strings.
  FakeTexts row(15);
  row[column::schedule_id] = s.schedule_id;
  row[column::text_1] = s.definition_id;
  // The listing names the event by a UUID; the services' own ids are not ones.
  row[column::subject_id] = name_uuid("event/" + s.event_id);
  row[column::calendar_id] = s.calendar_id;
  row[column::event_id] = s.occurrence_id;
  row[column::delivery] = s.delivery;
  row[column::revision] = std::to_string(s.revision);
  row[column::fire_at] = std::to_string(s.fire_at_ms);
  row[column::occurrence_start] = std::to_string(s.occurrence_start_ms);
  row[column::number_13] = "0";
  row[column::audience] = s.audience;
  return row;
}

}  // namespace tavik::testing
