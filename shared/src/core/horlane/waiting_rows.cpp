/*
 * Turns journal records of changes into the 36-column rows the calendar pages show. The record's
 * api name decides which request fields are read, and a record whose api a function does not
 * handle yields an empty result. `waiting_event_row` builds the row of one event, while
 * `waiting_series_row` takes one loaded row of a series and relies on `waiting_change_series_id`
 * to tell whether the change concerns that series. Results are copies: neither the journal nor the
 * loaded rows are altered here.
 */
#include "core/horlane/waiting_rows.h"

#include "core/horlane/event_version.h"
#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane {
namespace {

namespace column = qim_app_shared::core::horlane::event_column;

constexpr std::string_view kWaitingPrefix = "waiting:";
constexpr std::size_t kRowColumns = 36;

const std::string& field(const Texts& fields, std::size_t i) { return text_at(fields, i); }

// An empty request value means "not given" here, so the loaded value stays. The row must already
// reach column `at`, since the index is not checked.
void set_if_given(Texts& row, std::size_t at, const std::string& value) {
  if (!value.empty()) row[at] = value;
}

// Whether a patch is made to every event of a series rather than to one event.
bool patches_series(const Texts& fields) { return !field(fields, 10).empty() || !field(fields, 23).empty(); }

}  // namespace

std::string waiting_event_id(const HorlaneMutationRecord& record) {
  return std::string(kWaitingPrefix) + record.request_uuid;
}

bool is_waiting_event_id(const std::string& event_id) { return event_id.starts_with(kWaitingPrefix); }

// Undoes `waiting_event_id`: "waiting:ab" gives "ab", and an id without the prefix gives an empty
// text.
std::string waiting_request_id(const std::string& event_id) {
  return is_waiting_event_id(event_id) ? event_id.substr(kWaitingPrefix.size()) : std::string();
}

// Looks the request up afresh among the owner's waiting records, so the answer holds only for the
// moment of the call. A record no longer in that list counts as not changeable.
bool waiting_event_changeable(const std::string& owner, const std::string& event_id) {
  const std::string request_id = waiting_request_id(event_id);
  for (const auto& record : waiting_horlane_mutations(owner)) {
    if (record.request_uuid == request_id) return !record.sent;
  }
  return false;
}

// A new event has no id from the services yet and goes by its request id; the other three requests
// carry the event's id as their first field.
std::string waiting_change_event_id(const HorlaneMutationRecord& record) {
  if (record.api == "HAPI_CreateEvent") return waiting_event_id(record);
  if (record.api == "HAPI_PatchEvent" || record.api == "HAPI_SetEventReminders" || record.api == "HAPI_DeleteEvent") {
    return field(record.fields, 0);
  }
  return {};
}

std::optional<SentEvent> answered_event(const HorlaneMutationRecord& record) {
  if (record.api != "HAPI_CreateEvent" && record.api != "HAPI_PatchEvent") return std::nullopt;
  // Only a reply of exactly 36 texts is taken for an event row; any other size counts as no
  // answer.
  if (!record.response || record.response->p3.size() != kRowColumns) return std::nullopt;
  const Texts& row = record.response->p3;
  // A series comes back as its master row; its occurrences come with a load.
  if (text_at(row, column::kind) == "recurrence_master" || !text_at(row, column::repeat_rule).empty()) {
    return std::nullopt;
  }
  return SentEvent(row);
}

// The create and patch requests place the same value at different fields: the title is field 1 of
// a create but 2 of a patch, the zone 20 and 22. The two lists below must be kept apart.
std::optional<Texts> waiting_event_row(const HorlaneMutationRecord& record, const std::optional<Texts>& current) {
  const Texts& f = record.fields;
  Texts row;
  if (record.api == "HAPI_CreateEvent") {
    row.assign(kRowColumns, std::string());
    row[column::id] = waiting_event_id(record);
    row[column::calendar_id] = field(f, 0);
    row[column::title] = field(f, 1);
    row[column::description] = field(f, 2);
    row[column::location] = field(f, 3);
    row[column::start] = field(f, 4);
    row[column::end] = field(f, 5);
    row[column::all_day] = field(f, 6);
    row[column::visibility] = field(f, 7);
    row[column::transparency] = field(f, 8);
    row[column::repeat_rule] = field(f, 9);
    row[column::kind] = field(f, 15);
    row[column::local_start] = field(f, 16);
    row[column::local_end] = field(f, 17);
    row[column::first_date] = field(f, 18);
    row[column::end_date] = field(f, 19);
    row[column::zone] = field(f, 20);
    // A new event has no earlier version, so its version is worked out from "0".
    row[column::version] = next_event_version_text("0");
  } else if (record.api == "HAPI_PatchEvent") {
    // An edit holds only part of a row, so it needs the loaded row of the very event it names;
    // without it there is nothing to apply the edit to.
    if (!current || current->empty() || text_at(*current, column::id) != field(f, 0)) return std::nullopt;
    row = *current;
    // A shorter loaded row is padded with empty texts so the column writes below stay in range; a
    // longer one keeps its extra columns.
    if (row.size() < kRowColumns) row.resize(kRowColumns);
    // These words are written even when empty, so a description the user cleared shows as cleared.
    // Times, dates and zone go through `set_if_given` and keep the loaded value when the request
    // leaves them empty.
    row[column::title] = field(f, 2);
    row[column::description] = field(f, 3);
    row[column::location] = field(f, 4);
    set_if_given(row, column::start, field(f, 5));
    set_if_given(row, column::end, field(f, 6));
    row[column::all_day] = field(f, 7);
    row[column::transparency] = field(f, 9);
    row[column::repeat_rule] = field(f, 10);
    set_if_given(row, column::local_start, field(f, 15));
    set_if_given(row, column::local_end, field(f, 16));
    set_if_given(row, column::first_date, field(f, 17));
    set_if_given(row, column::end_date, field(f, 18));
    set_if_given(row, column::zone, field(f, 22));
    // The version the services give the event once they take the edit, so
    // that a second edit made meanwhile is made against it.
    row[column::version] = next_event_version_text(field(f, 13));
  } else if (record.api == "HAPI_SetEventReminders") {
    // The event as it was, waiting for its reminders, at the version the
    // services give it once they take them.
    if (!current || current->empty() || text_at(*current, column::id) != field(f, 0)) return std::nullopt;
    row = *current;
    if (row.size() < kRowColumns) row.resize(kRowColumns);
    row[column::version] = next_event_version_text(field(f, 1));
  } else {
    return std::nullopt;
  }
  // Set last for all three kinds of change, replacing the status copied from a loaded row.
  row[column::status] = column::waiting_status;
  return row;
}

// An exception or a split names its series in field 1. A patch names it in field 0, as the event's
// own id, and counts only when `patches_series` holds; a patch of a plain event gives an empty
// text.
std::string waiting_change_series_id(const HorlaneMutationRecord& record) {
  if (record.api == "HAPI_CreateRecurrenceException" || record.api == "HAPI_SplitRecurringSeries") {
    return field(record.fields, 1);
  }
  if (record.api == "HAPI_PatchEvent" && patches_series(record.fields)) return field(record.fields, 0);
  return {};
}

std::optional<Texts> waiting_series_row(const HorlaneMutationRecord& record, const Texts& current) {
  const Texts& f = record.fields;
  const std::string series = waiting_change_series_id(record);
  // The empty check must come first: a row with an empty series id would otherwise match a change
  // that concerns no series.
  if (series.empty() || text_at(current, column::series_id) != series) return std::nullopt;
  // The series' own row stands for its first occurrence, which an override
  // of that occurrence changes; the row stays the series' own.
  const bool series_row = text_at(current, column::id) == series;
  // Past this point a series' own row can only be under an override of its occurrence, which is
  // why only that branch looks at `series_row` again.
  if (series_row && record.api != "HAPI_CreateRecurrenceException") return std::nullopt;
  const bool overridden = text_at(current, column::kind) == "recurrence_exception";
  const std::string& key = text_at(current, column::occurrence_key);
  Texts row = current;
  if (row.size() < kRowColumns) row.resize(kRowColumns);
  std::size_t words = 0;  // where the title is; description and location follow
  if (record.api == "HAPI_CreateRecurrenceException") {
    // An override reaches the single row whose occurrence key equals field 2. A row without a key
    // is refused first, so it can't match an empty field.
    if (key.empty() || key != field(f, 2)) return std::nullopt;
    words = 5;
    // The override the services make of it, and the version they give it.
    if (!series_row) {
      row[column::kind] = "recurrence_exception";
      // An occurrence already overridden moves on from its own version; one overridden for the
      // first time starts from "0", as a new event does.
      row[column::version] = next_event_version_text(overridden ? text_at(current, column::version) : "0");
    }
  } else if (record.api == "HAPI_SplitRecurringSeries") {
    // Keys are compared as text, and the occurrence at the split key itself is included: for a
    // split at "b", rows keyed "b" and "c" change and "a" stays.
    if (overridden || key.empty() || key < field(f, 2)) return std::nullopt;
    words = 5;
  } else {
    if (overridden) return std::nullopt;
    words = 2;
  }
  // With `words` at 5 the title, description and location are fields 5, 6 and 7; with 2, as in a
  // patch, they are 2, 3 and 4. Times are left as loaded.
  row[column::title] = field(f, words);
  row[column::description] = field(f, words + 1);
  row[column::location] = field(f, words + 2);
  row[column::status] = column::waiting_status;
  return row;
}

bool cancels_occurrence(const HorlaneMutationRecord& record) {
  return record.api == "HAPI_CreateRecurrenceException" && field(record.fields, 3) == "1";
}

bool waiting_change_cancels(const HorlaneMutationRecord& record, const Texts& current) {
  if (!cancels_occurrence(record)) return false;
  const std::string& key = text_at(current, column::occurrence_key);
  // Both series and key must match, because occurrences of different series can share a key.
  return text_at(current, column::series_id) == field(record.fields, 1) && !key.empty() &&
         key == field(record.fields, 2);
}

}  // namespace qim_app_shared::core::horlane
