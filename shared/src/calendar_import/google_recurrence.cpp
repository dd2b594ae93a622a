/*
 * Turns the recurrence lines of a series master into fields of its record, one line per call of
 * read_recurrence_line. RDATE and EXDATE values pass through read_dated_values and
 * normalize_recurrence_date, which bring them to one text form in the event's zone, so that later
 * steps can compare dates as plain strings. RDATE periods are set aside in a list of their own,
 * and build_rdate_period_events turns that list into exception records by copying the master, so
 * it has to run once the master is complete. Attendees are read separately from the event item and
 * share no state with the recurrence steps.
 */
#include "calendar_import/google_recurrence.h"

#include "calendar_import/unicode_lower.h"

#include <algorithm>
#include <limits>

#include <date/tz.h>
#include <nlohmann/json.hpp>
#include <openssl/sha.h>

#include "base/unicode_space.h"
#include "calendar_import/google_item_fields.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/decimal_text.h"
#include "core/civil_time/zone_time.h"

namespace qim_app_shared::calendar_import {
namespace {

using nlohmann::json;
namespace ct = core::civil_time;

constexpr const char* kInvalidDuration = "Invalid recurrence period duration";
constexpr const char* kUnsupportedDuration = "Unsupported recurrence period duration";
constexpr const char* kDurationOverflow = "Period duration overflow";
// The largest signed 64-bit count of milliseconds, in whole seconds.
constexpr std::int64_t kMaxDurationSeconds = 9223372036854775LL;

// Empty pieces are kept: "a,,b" gives three pieces and an empty text gives one empty piece, so a
// stray comma in a date list reaches the date parser instead of being passed over. The pieces are
// views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  std::size_t begin = 0;
  while (true) {
    const auto at = text.find(separator, begin);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(begin));
      return out;
    }
    out.push_back(text.substr(begin, at - begin));
    begin = at + 1;
  }
}

void add_unique(std::vector<std::string>& list, std::unordered_set<std::string>& seen, std::string value) {
  // The set takes its own copy first, and the value is then moved into the list; the list keeps
  // the order of first appearance.
  if (seen.insert(value).second) list.push_back(std::move(value));
}

std::string sha256_hex(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * SHA256_DIGEST_LENGTH);
  for (unsigned char b : digest) {
    // High half first: the byte 0x3c becomes "3c".
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

// The line's zone applies to every value in it; without a TZID parameter it is the event's zone.
// Values are added as they are read, so a failure part-way leaves the earlier ones in `master`,
// `periods` and `seen`, and the caller has to give up the whole master.
qim::Result<void> read_dated_values(std::string_view head, std::string_view value, bool rdate,
                                    ImportSourceEvent& master, const NamedZone& event_zone, bool all_day,
                                    std::vector<RdatePeriod>& periods, SeenRecurrenceDates& seen) {
  const date::time_zone* value_zone = event_zone.zone;
  for (std::string_view piece : split(head, ';')) {
    if (piece.size() >= 5 && piece.substr(0, 5) == "TZID=") {
      value_zone = ct::find_zone(piece.substr(5));
      if (!value_zone) return qim::fail("Unsupported recurrence timezone");
      break;
    }
  }
  for (std::string_view item : split(value, ',')) {
    const auto slash = item.find('/');
    // Without a slash the count is npos, so the whole item is the date.
    const std::string_view date_part = item.substr(0, slash);
    auto normal = normalize_recurrence_date(date_part, all_day, *value_zone, *event_zone.zone);
    if (!normal) return tl::unexpected(normal.error());
    if (slash != std::string_view::npos) {
      if (!rdate || all_day) return qim::fail("Only timed RDATE can contain periods");
      const std::string_view period = item.substr(slash + 1);
      std::string end;
      if (!period.empty() && period.front() == 'P') {
        auto secs = read_period_duration(period);
        if (!secs) return tl::unexpected(secs.error());
        // The duration is added to the start's wall clock in the event's zone:
        // 20240101T100000/PT1H30M starts at 2024-01-01T10:00:00 and ends at 2024-01-01T11:30:00.
        auto start = ct::parse_civil(*normal, ct::CivilPattern::DateTime);
        if (!start) return tl::unexpected(start.error());
        auto moved = ct::add_civil_seconds(*start, *secs);
        if (!moved) return qim::fail("RDATE period end is outside the supported dates");
        end = ct::civil_date_time_text(*moved);
      } else {
        // An explicit end is read in the same value zone as the start, so both land on the event's
        // wall clock and can be compared.
        auto explicit_end = normalize_recurrence_date(period, false, *value_zone, *event_zone.zone);
        if (!explicit_end) return tl::unexpected(explicit_end.error());
        end = std::move(*explicit_end);
      }
      // Comparing text orders the times correctly because the form is fixed-width and runs from
      // year down to second. An end equal to the start is refused too.
      if (!(end > *normal)) return qim::fail("RDATE period end must follow its start");
      // The start is copied here because the next step moves it into the master's RDATE list. A
      // period's start thus stays an ordinary occurrence of the series, and the period record
      // later gives that occurrence its end.
      periods.push_back(RdatePeriod{*normal, std::move(end)});
    }
    if (rdate) add_unique(master.rdates, seen.rdates, std::move(*normal));
    else add_unique(master.exdates, seen.exdates, std::move(*normal));
  }
  return {};
}

}  // namespace

// `text` must not be empty, since its first character is dropped unread; read_dated_values calls
// this after seeing the "P". Each digit run is multiplied by the unit letter after it and summed:
// "P1DT2H" is 86400 + 7200 = 93600 seconds.
qim::Result<std::int64_t> read_period_duration(std::string_view text) {
  std::string_view rest = text.substr(1);  // after "P"
  if (rest.empty()) return qim::fail(kInvalidDuration);
  bool in_time = false;
  std::size_t pending_begin = 0;
  std::size_t pending = 0;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c >= '0' && c <= '9') {
      if (pending == 0) pending_begin = i;
      ++pending;
      continue;
    }
    if (c == 'T') {
      // A "T" may not cut a number off from its unit ("P1T"), nor appear twice.
      if (pending > 0 || in_time) return qim::fail(kUnsupportedDuration);
      in_time = true;
      continue;
    }
    // Which letters count depends on the side of the "T": "M" means minutes after it and is
    // refused before it, where it would mean months, which have no fixed length in seconds. Zero
    // marks a letter with no meaning at this place.
    std::int64_t unit = 0;
    if (!in_time && c == 'D') unit = 86400;
    if (!in_time && c == 'W') unit = 604800;
    if (in_time && c == 'H') unit = 3600;
    if (in_time && c == 'M') unit = 60;
    if (in_time && c == 'S') unit = 1;
    if (unit == 0) return qim::fail(kUnsupportedDuration);
    auto count = ct::parse_digit_run(rest.substr(pending_begin, pending));
    if (!count) return tl::unexpected(count.error());
    pending = 0;
    // Dividing the limit tests the product before it is formed, since signed overflow would be
    // undefined; the sum below is tested the same way.
    if (*count > std::numeric_limits<std::int64_t>::max() / unit) return qim::fail(kDurationOverflow);
    const std::int64_t part = *count * unit;
    if (sum > std::numeric_limits<std::int64_t>::max() - part) return qim::fail(kDurationOverflow);
    sum += part;
  }
  // Digits with no unit after them, as in "PT30".
  if (pending > 0) return qim::fail(kInvalidDuration);
  // The tighter limit keeps the result representable when counted in milliseconds. The check after
  // it refuses durations of zero, such as "PT0S" or a bare "PT".
  if (sum > kMaxDurationSeconds) return qim::fail(kDurationOverflow);
  if (sum < 1) return qim::fail(kInvalidDuration);
  return sum;
}

// An all-day value must be a compact date, and neither zone matters to it. A timed value ending in
// Z is UTC whatever `value_zone` says: 20240115T120000Z in an event zone one hour ahead becomes
// 2024-01-15T13:00:00.
qim::Result<std::string> normalize_recurrence_date(std::string_view text, bool all_day,
                                                   const date::time_zone& value_zone,
                                                   const date::time_zone& event_zone) {
  if (all_day) {
    auto day = ct::parse_civil(text, ct::CivilPattern::CompactDate);
    if (!day) return tl::unexpected(day.error());
    return ct::civil_date_text(*day);
  }
  bool utc = false;
  while (!text.empty() && text.back() == 'Z') {
    text.remove_suffix(1);
    utc = true;
  }
  auto wall = ct::parse_civil(text, ct::CivilPattern::CompactDateTime);
  if (!wall) return tl::unexpected(wall.error());
  if (utc) return ct::civil_date_time_text(ct::to_local(event_zone, date::sys_seconds{wall->time_since_epoch()}));
  // A value in the event's own zone is its wall clock already, gap or not.
  if (&value_zone == &event_zone) return ct::civil_date_time_text(*wall);
  // A value from another zone goes through an instant. A wall clock that the zone skips has no
  // instant and is refused; one that occurs twice, when clocks go back, takes the earlier.
  const auto mapped = ct::map_local(value_zone, *wall);
  if (mapped.match == ct::LocalMatch::Skipped) return qim::fail("Recurrence date falls in a timezone gap");
  return ct::civil_date_time_text(ct::to_local(event_zone, mapped.earlier));
}

// The line is cut at its first colon, and the name ends at the first semicolon before it:
// "EXDATE;TZID=Europe/Paris:20240101T100000" has the name EXDATE. For dated lines
// `event_zone.zone` must be set, as it is dereferenced.
qim::Result<void> read_recurrence_line(const json& element, ImportSourceEvent& master, const NamedZone& event_zone,
                                       bool all_day, std::vector<RdatePeriod>& periods, SeenRecurrenceDates& seen) {
  if (!element.is_string()) return qim::fail("Invalid Google recurrence property");
  const std::string& line = element.get_ref<const std::string&>();
  const auto colon = line.find(':');
  if (colon == std::string::npos) return qim::fail("Invalid recurrence property");
  const std::string_view head = std::string_view(line).substr(0, colon);
  const std::string_view value = std::string_view(line).substr(colon + 1);
  const std::string_view name = head.substr(0, head.find(';'));
  if (name == "RRULE") {
    // An empty rule text stands for no RRULE read yet.
    if (!master.rrule.empty()) return qim::fail("Multiple RRULEs cannot be imported");
    master.rrule = std::string(value);
    return {};
  }
  if (name == "EXRULE") {
    master.exrules.emplace_back(value);
    return {};
  }
  if (name == "RDATE" || name == "EXDATE") {
    return read_dated_values(head, value, name == "RDATE", master, event_zone, all_day, periods, seen);
  }
  return qim::fail("Unsupported recurrence property " + std::string(name));
}

std::vector<ImportSourceEvent> build_rdate_period_events(const ImportSourceEvent& master,
                                                         const std::vector<RdatePeriod>& periods,
                                                         const std::string& zone_name) {
  std::vector<ImportSourceEvent> out;
  out.reserve(periods.size());
  for (const auto& period : periods) {
    ImportSourceEvent record = master;
    // The id depends on nothing but the master's id and the period's start, so reading the same
    // series again yields the same id.
    record.source_id = "rdate-period:" + sha256_hex(master.source_id + ":" + period.start);
    record.kind = ImportSourceKind::Exception;
    record.master_source_id = master.source_id;
    // The original time equals the start: the record replaces the occurrence that the RDATE list
    // holds at that moment, and changes its end.
    record.recurrence_original_local = period.start;
    record.start = LocalTime{period.start, zone_name};
    record.end = LocalTime{period.end, zone_name};
    // The copy brought the master's recurrence along; an exception stands for one occurrence, so
    // all four parts are emptied.
    record.rrule.clear();
    record.rdates.clear();
    record.exdates.clear();
    record.exrules.clear();
    out.push_back(std::move(record));
  }
  return out;
}

qim::Result<std::vector<ImportSourceAttendee>> read_google_attendees(const json& item) {
  if (item.is_object()) {
    const auto omitted = item.find("attendeesOmitted");
    // A list that Google marks as cut short fails the event, so that a partial list is not taken
    // for the full one.
    if (omitted != item.end() && omitted->is_boolean() && omitted->get<bool>()) {
      return qim::fail("Google omitted attendees from an import source event");
    }
  }
  std::vector<ImportSourceAttendee> out;
  if (!item.is_object()) return out;
  const auto list = item.find("attendees");
  if (list == item.end() || !list->is_array()) return out;
  for (const auto& element : *list) {
    // Trimming and lowering come before the comparison, so addresses that differ just in case or
    // outer spaces count as one. The first entry wins, with its name and status.
    std::string email = unicode_lower(qim::trim_unicode_space(text_member(element, "email")));
    if (email.empty()) return qim::fail("Google attendee has no email address");
    if (std::any_of(out.begin(), out.end(), [&](const auto& a) { return a.email == email; })) continue;
    std::string status = text_member(element, "responseStatus");
    if (status.empty()) status = "needsAction";
    out.push_back(ImportSourceAttendee{std::move(email), text_member(element, "displayName"), std::move(status)});
  }
  return out;
}

}  // namespace qim_app_shared::calendar_import
