/*
 * Splits source records into those an import can carry and those it leaves out, with a reason for
 * each one left out. The review indexes the records by source id, links exceptions and split
 * masters to the record they name, validates each record alone, then spreads every rejection along
 * the links so that a linked series falls together. Order and range checks compare epoch
 * milliseconds from one shared resolver. Labels are built from the source form instead, so a bound
 * that does not resolve can still be shown.
 */
#include "calendar_import/import_review.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include <date/tz.h>

#include "base/unicode_space.h"
#include "calendar_import/import_error.h"
#include "calendar_import/unicode_lower.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/zone_time.h"

namespace qim_app_shared::calendar_import {
namespace {

namespace ct = core::civil_time;
using namespace std::chrono;

// These texts take the place of the validator's longer messages in the excluded list, whose
// entries carry title, bounds and id in fields of their own.
constexpr const char* kNoDuration = "End must be after start; this record has no positive duration.";
constexpr const char* kOutsideRange = "Outside Horlane\u2019s supported 2000\u20132100 date range.";
constexpr const char* kLinked =
    "Linked recurring series contains an unsupported record; the series must be kept together.";
// Two days: longer than any transition the database knows.
constexpr int kGapSearchMinutes = 2880;

// Counts UTF-8 code points by leaving out continuation bytes (10xxxxxx): "é" is the bytes C3 A9,
// and A9 & C0 gives 80, so it counts as one.
std::size_t scalar_count(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool is_date(const ImportSourceTime& t) { return std::holds_alternative<DateOnly>(t); }
// A date counts as civil too, so an all-day master passes; only a bound given as an instant fails.
bool is_civil(const ImportSourceTime& t) { return !std::holds_alternative<InstantTime>(t); }

bool one_of(const std::string& value, std::initializer_list<const char*> allowed) {
  return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return value == a; });
}


}  // namespace

qim::Result<std::int64_t> resolve_source_time_ms(const ImportSourceTime& time) {
  if (const auto* instant = std::get_if<InstantTime>(&time)) return instant->epoch_ms;
  if (const auto* day = std::get_if<DateOnly>(&time)) {
    auto parsed = ct::parse_civil(day->date, ct::CivilPattern::Date);
    if (!parsed) return tl::unexpected(parsed.error());
    // The parsed value counts seconds, hence the factor: 2000-01-01 gives 946684800 and becomes
    // 946684800000, exactly the start of the import range.
    return parsed->time_since_epoch().count() * 1000;
  }
  const auto& local = std::get<LocalTime>(time);
  auto wall = ct::parse_civil(local.local, ct::CivilPattern::DateTime);
  if (!wall) return tl::unexpected(wall.error());
  const date::time_zone* zone = ct::find_zone(local.time_zone);
  if (!zone) return qim::fail("failed to parse timezone");
  const auto mapped = ct::map_local(*zone, *wall);
  // Unique and repeated wall times both leave here; only a time inside a gap goes on to the
  // search.
  if (mapped.match != ct::LocalMatch::Skipped) return mapped.earlier.time_since_epoch().count() * 1000;
  // Steps back a minute at a time to find the offset before the gap, then applies it to the
  // original wall time, not the stepped one. With a gap from 02:00 to 03:00 and an offset of 3600
  // before it, 02:30 is still skipped at n = 30 (02:00) and maps at n = 31 (01:59), giving 01:30
  // UTC.
  for (int n = 1; n <= kGapSearchMinutes; ++n) {
    const auto before = ct::map_local(*zone, *wall - minutes(n));
    if (before.match != ct::LocalMatch::Skipped) {
      return (wall->time_since_epoch().count() - before.offset_seconds) * 1000;
    }
  }
  return qim::fail("Cannot resolve source timezone gap");
}

// Dates and wall times are shown as the source spelled them, without parsing, so this also works
// for records that failed validation.
std::string source_time_label(const ImportSourceTime& time) {
  if (const auto* day = std::get_if<DateOnly>(&time)) return day->date;
  if (const auto* local = std::get_if<LocalTime>(&time)) return local->local + " (" + local->time_zone + ")";
  const std::int64_t ms = std::get<InstantTime>(time).epoch_ms;
  // The calendar arithmetic covers the years 0..9999 in this form.
  constexpr std::int64_t kFirst = -62'167'219'200'000;  // 0000-01-01T00:00:00Z
  constexpr std::int64_t kEnd = 253'402'300'800'000;    // 10000-01-01T00:00:00Z
  if (ms < kFirst || ms >= kEnd) return std::to_string(ms) + " ms";
  const sys_time<milliseconds> at{milliseconds{ms}};
  // Rounding down rather than toward zero keeps the fraction within 0 to 999 before 1970 too: -1
  // ms becomes second -1 with fraction 999, and the label ends in .999+00:00.
  const auto secs = floor<seconds>(at);
  std::string text = ct::civil_date_time_text(date::local_seconds{secs.time_since_epoch()});
  const auto fraction = (at - secs).count();
  if (fraction != 0) {
    char b[24];  // room for any count, as the compiler cannot see it is below 1000
    std::snprintf(b, sizeof b, ".%03lld", static_cast<long long>(fraction));
    text += b;
  }
  return text + "+00:00";
}

// The first broken rule decides the message, so the order of the checks shows in the result. An
// empty event type is accepted; an empty status is not.
qim::Result<void> validate_import_record(const ImportSourceEvent& r) {
  const std::string& id = r.source_id;
  if (id.empty() || id.size() > 255) return qim::fail("Invalid source event ID");
  if (r.source_uid.size() > 128) return qim::fail("Source UID is too long for " + id);
  if (!r.event_type.empty() && !one_of(r.event_type, {"default", "other", "focusTime", "fromGmail", "outOfOffice",
                                                       "workingLocation", "birthday"})) {
    return qim::fail("Unsupported source event type for " + r.title);
  }
  if (r.event_type == "birthday" && !(is_date(r.start) && is_date(r.end))) {
    return qim::fail("Birthday " + r.title + " must have date-only bounds");
  }
  if (qim::trim_unicode_space(r.title).empty()) return qim::fail("Event " + id + " has no title");
  // Text limits count code points, while the id, UID and attendee limits count bytes.
  if (scalar_count(r.title) > 255 || scalar_count(r.description) > 4000 || scalar_count(r.location) > 255) {
    return qim::fail("Event " + id +
                     " exceeds Horlane text limits; shorten its title, description or location before import");
  }
  if (!one_of(r.status, {"confirmed", "tentative", "cancelled"})) return qim::fail("Invalid source status");
  auto start = resolve_source_time_ms(r.start);
  if (!start) return tl::unexpected(start.error());
  auto end = resolve_source_time_ms(r.end);
  if (!end) return tl::unexpected(end.error());
  const std::string start_label = source_time_label(r.start);
  const std::string end_label = source_time_label(r.end);
  // Equal bounds fail as well, so a date-only event must end on a later day: 2024-05-01 to
  // 2024-05-01 resolves to the same millisecond twice.
  if (!(*start < *end)) {
    return qim::fail("Cannot import \u2018" + r.title + "\u2019: its end (" + end_label + ") must be after its start (" +
                     start_label + "). Source ID: " + id);
  }
  // Both limits are inclusive: an event ending exactly at 2100-01-01T00:00:00Z passes.
  if (*start < kImportRangeStartMs || *end > kImportRangeEndMs) {
    return qim::fail("Cannot import \u2018" + r.title + "\u2019: " + start_label + " to " + end_label +
                     " is outside Horlane\u2019s supported 2000\u20132100 date range. Source ID: " + id);
  }
  if (r.attendees.size() > 100) return qim::fail("Event " + id + " has more than 100 attendees");
  std::unordered_set<std::string> emails;
  for (const auto& a : r.attendees) {
    // Addresses that differ only in case count as duplicates.
    if (!emails.insert(unicode_lower(a.email)).second) return qim::fail("Duplicate attendees in " + id);
  }
  for (const auto& a : r.attendees) {
    if (a.email.empty() || a.email.size() > 254 || a.display_name.size() > 255 ||
        !one_of(a.response_status, {"accepted", "declined", "tentative", "needsAction"})) {
      return qim::fail("Invalid source attendee in " + id);
    }
  }
  // Only a date paired with a timed bound is refused here; an instant and a wall time may stand
  // together in a single event or an exception.
  if (is_date(r.start) != is_date(r.end)) return qim::fail("Mixed time types in " + id);
  if (r.kind == ImportSourceKind::Single) return {};
  if (r.kind == ImportSourceKind::Master || r.kind == ImportSourceKind::SplitMaster) {
    if (!is_civil(r.start) || !is_civil(r.end)) return qim::fail("Master " + id + " requires civil bounds");
    // A rule or a list of dates is enough; neither one is parsed here.
    if (r.rrule.empty() && r.rdates.empty()) return qim::fail("Master " + id + " has no recurrence set");
    if (r.kind == ImportSourceKind::SplitMaster && r.split_original_local.empty()) {
      return qim::fail("Split " + id + " has no original boundary");
    }
    return {};
  }
  // Only exceptions get this far, as the other kinds have returned above.
  if (r.recurrence_original_local.empty()) return qim::fail("Exception " + id + " has no original occurrence key");
  return {};
}

// A repeated id or a dangling reference fails the whole review before any record is validated.
// Otherwise each record ends up in exactly one of the two lists.
qim::Result<ImportReview> review_import_records(std::vector<ImportSourceEvent> records) {
  std::unordered_map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!position.emplace(records[i].source_id, i).second) {
      return qim::fail("Duplicate source event ID " + records[i].source_id);
    }
  }
  std::vector<std::vector<std::size_t>> links(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    const std::string* ref = nullptr;
    if (r.kind == ImportSourceKind::Exception) ref = &r.master_source_id;
    if (r.kind == ImportSourceKind::SplitMaster) ref = &r.predecessor_source_id;
    if (!ref) continue;
    const auto found = position.find(*ref);
    if (found == position.end()) return qim::fail("Missing recurrence master " + *ref);
    // The link is stored both ways, so a rejection travels from a master to its exceptions, from
    // an exception to its master, and through the master to the other exceptions.
    links[i].push_back(found->second);
    links[found->second].push_back(i);
  }
  std::vector<std::optional<std::string>> reasons(records.size());
  std::deque<std::size_t> queue;
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto valid = validate_import_record(records[i]);
    if (valid) continue;
    auto start = resolve_source_time_ms(records[i].start);
    auto end = resolve_source_time_ms(records[i].end);
    // The bounds are judged again whichever rule failed first: a record with no title and an end
    // before its start is listed under the duration reason.
    if (start && end && !(*start < *end)) {
      reasons[i] = kNoDuration;
    } else if (start && end && (*end > kImportRangeEndMs || *start < kImportRangeStartMs)) {
      reasons[i] = kOutsideRange;
    } else {
      reasons[i] = import_error_text(valid.error());
    }
    queue.push_back(i);
  }
  while (!queue.empty()) {
    const std::size_t at = queue.front();
    queue.pop_front();
    for (std::size_t linked : links[at]) {
      // A record with a reason keeps it and is not queued again, which also ends the walk on
      // two-way links. If exception B of master A fails, A is marked next and then A's other
      // exception C, while B keeps its own reason.
      if (reasons[linked]) continue;
      reasons[linked] = kLinked;
      queue.push_back(linked);
    }
  }
  ImportReview review;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!reasons[i]) {
      review.accepted.push_back(std::move(records[i]));
      continue;
    }
    const auto& r = records[i];
    review.excluded.push_back(
        ExcludedImportRecord{r.source_id, r.title, source_time_label(r.start), source_time_label(r.end), *reasons[i]});
  }
  // Sorting makes the list independent of source order, which exclusions_differ relies on when it
  // compares two lists entry by entry.
  std::stable_sort(review.excluded.begin(), review.excluded.end(),
                   [](const auto& a, const auto& b) { return a.source_id < b.source_id; });
  return review;
}

bool exclusions_differ(const std::optional<std::vector<ExcludedImportRecord>>& confirmed,
                       const std::vector<ExcludedImportRecord>& current) {
  // No confirmation differs even from an empty list. A changed label or reason counts as a
  // difference too, not just a changed id.
  return !confirmed || *confirmed != current;
}

}  // namespace qim_app_shared::calendar_import
