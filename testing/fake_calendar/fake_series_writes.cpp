/*
 * Works on the rows of one repeating series held in a map by row id: it checks the version a
 * caller sent, finds the row of an occurrence, and builds, fills or removes rows. For an
 * exception, the result of find_exception goes to check_exception_revision, and a row from
 * exception_base can then be filled by fill_exception. Nothing here inserts a row or sets a new
 * version, so both stay with the caller.
 */
#include "testing/fake_calendar/fake_series_writes.h"
#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_calendar/fake_series_expansion.h"

namespace tavik::testing {
namespace {

// A column past the end of a short row reads as empty text. The reference points into the row or
// to the static string, so it must not outlive the row.
const std::string& text(const FakeTexts& t, std::size_t i) {
  static const std::string empty;
  return i < t.size() ? t[i] : empty;
}

bool of_series(const FakeTexts& row, const std::string& series_id) {
  return text(row, event_column::series_id) == series_id;
}

}  // namespace

// The calendar is compared before the revision, so a series stored in another calendar answers as
// missing whatever version was sent.
std::optional<std::string> check_series_revision(const FakeEventRows& events, const std::string& calendar_id,
                                                 const std::string& series_id, const std::string& revision) {
  auto found = events.find(series_id);
  if (found == events.end() || text(found->second, event_column::calendar_id) != calendar_id)
    return std::string("404001");
  // The empty check is needed because a row without a version would otherwise match an empty
  // revision.
  if (revision.empty() || revision != text(found->second, event_column::version)) return std::string("409001");
  return std::nullopt;
}

// A clone carries the same series and key, so only the kind tells an exception from it. The
// pointer goes into the map and holds until that row is erased.
FakeTexts* find_exception(FakeEventRows& events, const std::string& series_id, const std::string& key) {
  for (auto& [id, row] : events) {
    if (of_series(row, series_id) && text(row, event_column::occurrence_key) == key &&
        text(row, event_column::kind) == "recurrence_exception")
      return &row;
  }
  return nullptr;
}

// With a stored version "7", only "7" passes; with no exception stored, only an empty text does,
// so "7" is refused there.
std::optional<std::string> check_exception_revision(const FakeTexts* existing, const FakeTexts& p3) {
  const std::string& sent = text(p3, 14);
  if (existing ? sent != text(*existing, event_column::version) : !sent.empty()) return std::string("409001");
  return std::nullopt;
}

FakeTexts exception_base(const FakeEventRows& events, const std::string& series_id, const std::string& key) {
  for (const auto& [id, row] : events) {
    // The kind is not looked at, so an exception already in the slot is returned as well as a
    // clone.
    if (id != series_id && of_series(row, series_id) && text(row, event_column::occurrence_key) == key) return row;
  }
  auto master = events.find(series_id);
  if (master != events.end() && text(master->second, event_column::occurrence_key) == key) {
    // The master stands for its first occurrence; the exception that takes
    // that slot is a row of its own.
    FakeTexts row = master->second;
    row[event_column::id].clear();
    // Without its rule the copy no longer repeats, and the emptied id keeps it from being stored
    // over the master.
    row[event_column::repeat_rule].clear();
    return row;
  }
  return {};
}

void fill_exception(FakeTexts& row, const FakeTexts& p3) {
  // Brings an empty or short base to full width before columns are written by index.
  row.resize(36);
  row[event_column::kind] = "recurrence_exception";
  row[event_column::series_id] = text(p3, 1);
  row[event_column::occurrence_key] = text(p3, 2);
  row[event_column::repeat_rule].clear();
  if (text(p3, 3) == "1") {
    // A cancelled occurrence keeps its times, so that its slot is known.
    row[event_column::status] = "cancelled";
    return;
  }
  row[event_column::status] = "confirmed";
  // Title, description, location and transparency are taken even when empty, so an empty text
  // clears them. Times, dates and the all-day flag keep the base's value when the request leaves
  // them empty.
  row[event_column::title] = text(p3, 5);
  row[event_column::description] = text(p3, 6);
  row[event_column::location] = text(p3, 7);
  if (!text(p3, 8).empty()) row[event_column::all_day] = text(p3, 8);
  row[event_column::transparency] = text(p3, 10);
  // The zone comes from the base row, and the request's local times are read in it.
  const std::string& zone = row[event_column::zone];
  if (!text(p3, 12).empty()) {
    row[event_column::local_start] = text(p3, 12);
    if (auto ms = local_to_instant(text(p3, 12), zone)) row[event_column::start] = std::to_string(*ms);
  }
  if (!text(p3, 13).empty()) {
    row[event_column::local_end] = text(p3, 13);
    if (auto ms = local_to_instant(text(p3, 13), zone)) row[event_column::end] = std::to_string(*ms);
  }
  if (!text(p3, 15).empty()) row[event_column::first_date] = text(p3, 15);
  if (!text(p3, 16).empty()) row[event_column::end_date] = text(p3, 16);
}

void remove_following(FakeEventRows& events, const std::string& series_id, const std::string& key) {
  // Occurrence keys are local ISO date-times, so text order is time order.
  std::erase_if(events, [&](const auto& entry) {
    // The master stays even when `key` is its own slot. With key "2024-05-08T09:00:00", the rows
    // of 8 and 15 May go and that of 1 May stays.
    return entry.first != series_id && of_series(entry.second, series_id) &&
           text(entry.second, event_column::occurrence_key) >= key;
  });
}

}  // namespace tavik::testing
