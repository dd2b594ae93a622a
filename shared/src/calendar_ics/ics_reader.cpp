#include "calendar_ics/ics_reader.h"

#include <libical/ical.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include <date/tz.h>
#include <nlohmann/json.hpp>

#include "calendar_ics/ics_lines.h"
#include "calendar_ics/ics_parse.h"
#include "calendar_ics/ics_zone.h"
#include "calendar_import/google_recurrence.h"
#include "calendar_import/google_import_pages.h"
#include "calendar_import/import_review.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/zone_time.h"
#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_text.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace ct = core::civil_time;
namespace rrule = core::horlane::rrule_text;
using calendar_import::DateOnly;
using calendar_import::ImportSourceKind;
using calendar_import::ImportSourceTime;
using calendar_import::InstantTime;
using calendar_import::LocalTime;
using namespace std::chrono;

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

std::string hex_digest(std::string_view text, std::size_t chars) {
  // Fetched once: a file gives an id for each of up to 100,000 events.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  // And a context kept by each thread, as making one costs more than the
  // digest of an id's few bytes.
  struct Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
  };
  thread_local const Context context;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  if (!sha256 || !context.ctx || !EVP_DigestInit_ex2(context.ctx, sha256, nullptr) ||
      !EVP_DigestUpdate(context.ctx, text.data(), text.size()) || !EVP_DigestFinal_ex(context.ctx, digest, nullptr)) {
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * SHA256_DIGEST_LENGTH);
  for (unsigned char b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  out.resize(std::min(out.size(), chars));
  return out;
}

std::string text_of(icalcomponent* c, icalproperty_kind kind) {
  icalproperty* p = icalcomponent_get_first_property(c, kind);
  if (!p) return {};
  const icalvalue* v = icalproperty_get_value(p);
  if (!v || icalvalue_isa(v) != ICAL_TEXT_VALUE) return {};
  const char* s = icalvalue_get_text(v);
  return s ? s : "";
}

std::string tzid_of(icalproperty* p) {
  icalparameter* tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
  const char* s = tz ? icalparameter_get_tzid(tz) : nullptr;
  return s ? s : "";
}

// A time as the file wrote it.
struct FileTime {
  enum class Kind : std::uint8_t { Date, Utc, Zoned, Floating };
  Kind kind = Kind::Floating;
  date::local_seconds wall;
  std::string tzid;
  icaltimetype raw{};
};

std::optional<FileTime> read_time(icaltimetype t, const std::string& tzid) {
  if (icaltime_is_null_time(t) || t.year < 1 || t.year > 9999) return std::nullopt;
  const date::year_month_day day{date::year{t.year}, date::month{static_cast<unsigned>(t.month)},
                                 date::day{static_cast<unsigned>(t.day)}};
  if (!day.ok()) return std::nullopt;
  FileTime out;
  out.raw = t;
  out.wall = date::local_days{day};
  if (t.is_date) {
    out.kind = FileTime::Kind::Date;
    return out;
  }
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60) return std::nullopt;
  out.wall += hours{t.hour} + minutes{t.minute} + seconds{std::min(t.second, 59)};
  if (icaltime_is_utc(t)) {
    out.kind = FileTime::Kind::Utc;
  } else if (!tzid.empty()) {
    out.kind = FileTime::Kind::Zoned;
    out.tzid = tzid;
  }
  return out;
}

bool same_time(const FileTime& a, const FileTime& b) {
  return a.kind == b.kind && a.wall == b.wall && a.tzid == b.tzid;
}

int year_of(date::local_seconds wall) {
  return static_cast<int>(date::year_month_day(date::floor<date::days>(wall)).year());
}

/// A century: longer than the whole range the calendar holds, and far inside
/// the years the date arithmetic reaches.
constexpr std::int64_t kMaxEventDays = 36'600;

// A DURATION: its days and weeks count on the wall clock, its hours, minutes
// and seconds on the time line.
struct EventLength {
  std::int64_t days = 0;
  std::int64_t seconds = 0;
};

// None when the length cannot be held: libical keeps each number in 32 bits
// and wraps a longer one, so the file's own digits are looked at too.
std::optional<EventLength> length_of(icaldurationtype d, std::string_view written) {
  std::size_t digits = 0;
  for (const char ch : written) {
    digits = ch >= '0' && ch <= '9' ? digits + 1 : 0;
    if (digits > 9) return std::nullopt;
  }
  EventLength out{static_cast<std::int64_t>(d.weeks) * 7 + d.days,
                  static_cast<std::int64_t>(d.hours) * 3600 + static_cast<std::int64_t>(d.minutes) * 60 + d.seconds};
  if (out.days > kMaxEventDays || out.seconds > kMaxEventDays * 86400) return std::nullopt;
  if (d.is_neg) out = EventLength{-out.days, -out.seconds};
  return out;
}

icaldurationtype whole_days(std::int64_t days) {
  icaldurationtype d = icaldurationtype_null_duration();
  d.is_neg = days < 0;
  d.days = static_cast<unsigned int>(days < 0 ? -days : days);
  return d;
}

std::string time_label(const FileTime& t) {
  if (t.kind == FileTime::Kind::Date) return ct::civil_date_text(t.wall);
  std::string text = ct::civil_date_time_text(t.wall);
  if (t.kind == FileTime::Kind::Utc) return text + "+00:00";
  if (t.kind == FileTime::Kind::Zoned) return text + " (" + t.tzid + ")";
  return text;
}

class Reader {
 public:
  Reader(icalcomponent* root, std::string working_zone) : m_root(root), m_working(std::move(working_zone)) {
    m_working_zone = ct::find_zone(m_working);
    if (!m_working_zone) {
      m_working = "UTC";
      m_working_zone = ct::find_zone(m_working);
    }
  }

  NamedZone zone(const std::string& tzid) {
    auto found = m_zones.find(tzid);
    if (found == m_zones.end()) found = m_zones.emplace(tzid, database_zone_for_tzid(tzid)).first;
    return found->second;
  }

  // The bound in the import's form; a repeating event needs a wall clock in
  // a database zone, anything else may be an instant.
  std::variant<ImportSourceTime, IcsSkipReason> bound(const FileTime& t, bool civil) {
    switch (t.kind) {
      case FileTime::Kind::Date: return ImportSourceTime{DateOnly{ct::civil_date_text(t.wall)}};
      case FileTime::Kind::Floating:
        return ImportSourceTime{LocalTime{ct::civil_date_time_text(t.wall), m_working}};
      case FileTime::Kind::Utc:
        if (civil) return ImportSourceTime{LocalTime{ct::civil_date_time_text(t.wall), "UTC"}};
        return ImportSourceTime{InstantTime{t.wall.time_since_epoch().count() * 1000}};
      case FileTime::Kind::Zoned: break;
    }
    if (const NamedZone z = civil ? series_zone(t.tzid, year_of(t.wall)) : zone(t.tzid); z.zone) {
      return ImportSourceTime{LocalTime{ct::civil_date_time_text(t.wall), z.name}};
    }
    // A zone only the file describes: an instant through its VTIMEZONE.
    icaltimezone* own = civil ? nullptr : icalcomponent_get_timezone(m_root, t.tzid.c_str());
    if (!own) return IcsSkipReason::UnknownZone;
    icaltimetype raw = t.raw;
    raw.zone = own;
    return ImportSourceTime{InstantTime{static_cast<std::int64_t>(icaltime_as_timet_with_zone(raw, own)) * 1000}};
  }

  // The zone a repeating event's dates are read in.
  NamedZone event_zone(const ImportSourceTime& start) {
    if (const auto* local = std::get_if<LocalTime>(&start)) return NamedZone{ct::find_zone(local->time_zone), local->time_zone};
    return NamedZone{m_working_zone, m_working};
  }

  // The occurrence an override replaces, as the series' wall clock.
  std::optional<std::string> slot(const FileTime& rid, const ImportSourceEvent& master) {
    if (std::holds_alternative<DateOnly>(master.start)) return ct::civil_date_text(rid.wall);
    const auto& local = std::get<LocalTime>(master.start);
    const date::time_zone* series = ct::find_zone(local.time_zone);
    if (!series) return std::nullopt;
    switch (rid.kind) {
      case FileTime::Kind::Date:
      case FileTime::Kind::Floating: return ct::civil_date_time_text(rid.wall);
      case FileTime::Kind::Utc:
        return ct::civil_date_time_text(ct::to_local(*series, date::sys_seconds{rid.wall.time_since_epoch()}));
      case FileTime::Kind::Zoned: break;
    }
    const NamedZone z = series_zone(rid.tzid, year_of(rid.wall));
    if (!z.zone) return std::nullopt;
    if (z.zone == series) return ct::civil_date_time_text(rid.wall);
    const auto mapped = ct::map_local(*z.zone, rid.wall);
    if (mapped.match == ct::LocalMatch::Skipped) return std::nullopt;
    return ct::civil_date_time_text(ct::to_local(*series, mapped.earlier));
  }

  // A series needs a database zone: a zone only the file describes is read
  // as the database zone that keeps the same clock over the series' years.
  NamedZone series_zone(const std::string& tzid, int first_year) {
    if (NamedZone z = zone(tzid); z.zone) return z;
    if (auto found = m_matched.find(tzid); found != m_matched.end()) return found->second;
    NamedZone matched;
    if (icaltimezone* own = icalcomponent_get_timezone(m_root, tzid.c_str())) {
      auto offset_at = [own](std::chrono::sys_seconds at) {
        icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(at.time_since_epoch().count()), 0,
                                                       icaltimezone_get_utc_timezone());
        int daylight = 0;
        return static_cast<std::int32_t>(icaltimezone_get_utc_offset_of_utc_time(own, &t, &daylight));
      };
      matched = database_zone_with_offsets(tzid, offset_at, first_year, std::min(first_year + kMatchedYears, 2100));
    }
    return m_matched.emplace(tzid, std::move(matched)).first->second;
  }

  // The end in the import's form: DTEND, else DURATION from the start, else
  // the start's day for a date and the start for a time.
  std::variant<ImportSourceTime, IcsSkipReason> end_bound(icalcomponent* c, const FileTime& start, bool civil,
                                                          std::string_view written_duration) {
    EventLength length;
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
      const auto end = read_time(icalproperty_get_dtend(p), tzid_of(p));
      if (!end) return IcsSkipReason::UnreadableEnd;
      if (!same_time(*end, start)) return bound(*end, civil);
    } else if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
      const auto read = length_of(icalproperty_get_duration(p), written_duration);
      if (!read) return IcsSkipReason::UnreadableEnd;
      length = *read;
    }
    if (length.days == 0 && length.seconds == 0) {
      // An event that ends at its start: a date one lasts its day; a timed
      // one the calendar cannot hold (its events end after they start), so
      // it takes the shortest length the editor gives, a minute.
      if (start.kind == FileTime::Kind::Date) length.days = 1;
      else length.seconds = 60;
    }
    FileTime end = start;
    if (start.kind == FileTime::Kind::Date) {
      // Whole days; a part of a day counts as the day it reaches into.
      const std::int64_t part = length.seconds > 0 ? (length.seconds + 86399) / 86400 : -(-length.seconds / 86400);
      end.wall += date::days{length.days + part};
      return bound(end, civil);
    }
    end.wall += date::days{length.days};
    end.raw = icaltime_add(start.raw, whole_days(length.days));
    if (civil || start.kind == FileTime::Kind::Utc || length.seconds == 0) {
      // A series is expanded by its length on the wall clock, so its first
      // event keeps the length its ordinary occurrences have.
      end.wall += std::chrono::seconds{length.seconds};
      return bound(end, civil);
    }
    const auto nominal = bound(end, false);
    const auto* at_nominal = std::get_if<ImportSourceTime>(&nominal);
    if (!at_nominal) return nominal;
    const auto nominal_ms = calendar_import::resolve_source_time_ms(*at_nominal);
    if (!nominal_ms) return IcsSkipReason::UnreadableEnd;
    const std::int64_t at_ms = *nominal_ms + length.seconds * 1000;
    if (const auto* local = std::get_if<LocalTime>(at_nominal)) {
      const date::time_zone* z = ct::find_zone(local->time_zone);
      const date::sys_seconds instant{std::chrono::seconds{at_ms / 1000}};
      const date::local_seconds wall = ct::to_local(*z, instant);
      const auto back = ct::map_local(*z, wall);
      // A wall time the clock shows twice reads back as the earlier instant:
      // the later one stays an instant.
      if (back.match != ct::LocalMatch::Skipped && back.earlier == instant) {
        return ImportSourceTime{LocalTime{ct::civil_date_time_text(wall), local->time_zone}};
      }
    }
    return ImportSourceTime{InstantTime{at_ms}};
  }

  const std::string& working() const { return m_working; }

 private:
  // The years over which a file's own zone must keep the database zone's clock.
  static constexpr int kMatchedYears = 10;

  icalcomponent* m_root;
  std::string m_working;
  const date::time_zone* m_working_zone = nullptr;
  std::unordered_map<std::string, NamedZone> m_zones;
  std::unordered_map<std::string, NamedZone> m_matched;
};

std::string status_of(icalcomponent* c) {
  icalproperty* p = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
  if (!p) return "confirmed";
  switch (icalproperty_get_status(p)) {
    case ICAL_STATUS_TENTATIVE: return "tentative";
    case ICAL_STATUS_CANCELLED: return "cancelled";
    default: return "confirmed";
  }
}

std::string visibility_of(icalcomponent* c) {
  icalproperty* p = icalcomponent_get_first_property(c, ICAL_CLASS_PROPERTY);
  if (!p) return "default";
  switch (icalproperty_get_class(p)) {
    case ICAL_CLASS_PUBLIC: return "public";
    case ICAL_CLASS_PRIVATE: return "private";
    case ICAL_CLASS_CONFIDENTIAL: return "confidential";
    default: return "default";
  }
}

std::string transparency_of(icalcomponent* c) {
  icalproperty* p = icalcomponent_get_first_property(c, ICAL_TRANSP_PROPERTY);
  return p && icalproperty_get_transp(p) == ICAL_TRANSP_TRANSPARENT ? "transparent" : "opaque";
}

std::vector<std::int32_t> reminders_of(icalcomponent* event) {
  std::set<std::int32_t> minutes;
  for (icalcomponent* a = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a;
       a = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
    icalproperty* action = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
    icalproperty* trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
    if (!action || !trigger || icalproperty_get_action(action) != ICAL_ACTION_DISPLAY) continue;
    icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
    if (related && icalparameter_get_related(related) == ICAL_RELATED_END) continue;
    const icaltriggertype t = icalproperty_get_trigger(trigger);
    if (!icaltime_is_null_time(t.time)) continue;  // a fixed moment, not "before the start"
    const int secs = icaldurationtype_as_int(t.duration);
    if (secs > 0 || secs % 60 != 0 || -secs / 60 > kMaxReminderMinutes) continue;
    minutes.insert(-secs / 60);
  }
  std::vector<std::int32_t> out(minutes.begin(), minutes.end());
  if (out.size() > kMaxReminders) out.resize(kMaxReminders);
  return out;
}

// The property as one unfolded content line.
std::string property_line(icalproperty* p) {
  char* text = icalproperty_as_ical_string_r(p);
  std::string out;
  for (const char* c = text; c && *c; ++c) {
    if (c[0] == '\r' && c[1] == '\n' && (c[2] == ' ' || c[2] == '\t')) {
      c += 2;
      continue;
    }
    if (*c == '\r' || *c == '\n') continue;
    out.push_back(*c);
  }
  icalmemory_free_buffer(text);
  return out;
}

bool rule_holdable(const std::string& text, date::local_seconds start) {
  auto rule = rrule::read_recurrence_rule(text);
  if (!rule) return false;
  if (rule->interval < rrule::minimum_interval(rule->frequency) || rule->interval > rrule::kMaximumInterval) return false;
  return rrule::validate_recurrence_rule(*rule, start).has_value();
}

// The properties whose loss makes an event unusable, with the reason: every
// other property the import reads has a default, and one it does not read is
// left out.
constexpr std::pair<icalproperty_kind, IcsSkipReason> kNeededProperties[] = {
    {ICAL_DTSTART_PROPERTY, IcsSkipReason::NoStart},
    {ICAL_DTEND_PROPERTY, IcsSkipReason::UnreadableEnd},
    {ICAL_DURATION_PROPERTY, IcsSkipReason::UnreadableEnd},
    {ICAL_RECURRENCEID_PROPERTY, IcsSkipReason::UnreadableRepeat},
    {ICAL_RRULE_PROPERTY, IcsSkipReason::UnreadableRepeat},
    {ICAL_EXRULE_PROPERTY, IcsSkipReason::UnreadableRepeat},
    {ICAL_RDATE_PROPERTY, IcsSkipReason::UnreadableRepeat},
    {ICAL_EXDATE_PROPERTY, IcsSkipReason::UnreadableRepeat},
};

// The text properties an event is read for whose lines libical need not be
// given: most values are read back as written.
constexpr icalproperty_kind kOwnTexts[] = {ICAL_UID_PROPERTY, ICAL_SUMMARY_PROPERTY, ICAL_DESCRIPTION_PROPERTY,
                                           ICAL_LOCATION_PROPERTY};

// The lines of an event as the file wrote them, for what libical's reading
// loses: a line whose value it cannot read is left out of its tree, and the
// white space ending a value is dropped by its line reader.
struct WrittenLines {
  std::array<std::size_t, std::size(kNeededProperties)> counts{};  // lines with a value of each
  std::string summary_end, description_end, location_end;  // the white space ending the first value
  std::string duration;  // the first DURATION's value
  bool nul = false;      // a line holds a NUL byte: libical, which reads up to one, is not given it
  // Of each of kOwnTexts, its first value as libical reads it when every
  // line of it is plain and libical is given none; a view into the
  // calendar's lines, which outlive the event.
  std::array<std::optional<std::string_view>, std::size(kOwnTexts)> own_texts;

  std::string* text_end(icalproperty_kind kind) {
    switch (kind) {
      case ICAL_SUMMARY_PROPERTY: return &summary_end;
      case ICAL_DESCRIPTION_PROPERTY: return &description_end;
      case ICAL_LOCATION_PROPERTY: return &location_end;
      default: return nullptr;
    }
  }
  const std::string* text_end(icalproperty_kind kind) const { return const_cast<WrittenLines*>(this)->text_end(kind); }

  // A text property's first value, from the lines when libical was not
  // given them, else from its tree.
  std::string text(icalcomponent* c, icalproperty_kind kind) const {
    const auto own = std::find(std::begin(kOwnTexts), std::end(kOwnTexts), kind);
    if (own != std::end(kOwnTexts)) {
      if (const auto& value = own_texts[static_cast<std::size_t>(own - std::begin(kOwnTexts))]) return std::string(*value);
    }
    return text_of(c, kind);
  }
};

// The kind of a property of its own an event is read for; libical is not
// given the others (DTSTAMP, X- lines, attendees), whose values it would
// parse for nothing, and its own lookup goes through every name it knows,
// for each line of the file. The components inside an event (its alarms)
// go whole.
icalproperty_kind written_kind(std::string_view name) {
  static constexpr std::pair<std::string_view, icalproperty_kind> kKinds[] = {
      {"DTSTART", ICAL_DTSTART_PROPERTY},         {"DTEND", ICAL_DTEND_PROPERTY},
      {"DURATION", ICAL_DURATION_PROPERTY},       {"RECURRENCE-ID", ICAL_RECURRENCEID_PROPERTY},
      {"RRULE", ICAL_RRULE_PROPERTY},             {"EXRULE", ICAL_EXRULE_PROPERTY},
      {"RDATE", ICAL_RDATE_PROPERTY},             {"EXDATE", ICAL_EXDATE_PROPERTY},
      {"SUMMARY", ICAL_SUMMARY_PROPERTY},         {"DESCRIPTION", ICAL_DESCRIPTION_PROPERTY},
      {"LOCATION", ICAL_LOCATION_PROPERTY},       {"UID", ICAL_UID_PROPERTY},
      {"STATUS", ICAL_STATUS_PROPERTY},           {"CLASS", ICAL_CLASS_PROPERTY},
      {"TRANSP", ICAL_TRANSP_PROPERTY},
  };
  for (const auto& [text, kind] : kKinds) {
    if (text == name) return kind;
  }
  return ICAL_NO_PROPERTY;
}

// A text value libical reads as it stands but for the white space ending
// it, which its line reader drops: one without parameters (its name ends at
// the colon), escapes or control characters, that does not begin with white
// space (dropped too) and so is not blank (an error to libical).
std::optional<std::string_view> plain_text(std::string_view text, std::size_t name_size) {
  if (text.size() <= name_size + 1 || text[name_size] != ':') return std::nullopt;
  const std::string_view value = text.substr(name_size + 1);
  if (value.front() == ' ' || value.front() == '\t') return std::nullopt;
  for (const char ch : value) {
    if (ch == '\\' || (static_cast<unsigned char>(ch) < 0x20 && ch != '\t')) return std::nullopt;
  }
  return value.substr(0, value.find_last_not_of(" \t") + 1);
}

// The event's lines, walked once: what libical's reading of them loses, and
// in `libical_text` the lines libical is given. A text property of
// kOwnTexts whose lines are all plain is read from them; one with any other
// line goes to libical whole, its lines after the others (libical finds a
// property by its kind, so only their order among themselves counts). A
// line holding a NUL goes to no one: libical reads a text up to a NUL, and
// the event is left out for it.
WrittenLines written_lines(const CalendarLines& lines, const ComponentSpan& span, std::string& libical_text) {
  WrittenLines out;
  std::array<bool, std::size(kOwnTexts)> given{};  // a line of it is no plain one
  libical_text.assign(lines.lines[span.first].text).append("\r\n");
  std::size_t depth = 0;  // lines of components inside the event are not its own
  for (std::size_t i = span.first + 1; i < span.last; ++i) {
    const std::string_view text = lines.lines[i].text;
    if (text.find('\0') != std::string_view::npos) {
      out.nul = true;
      continue;
    }
    const std::string upper_name = line_name(text);
    const std::string_view name = upper_name;  // compared without a call per literal
    const bool bound = name == "BEGIN" || name == "END";
    if (name == "BEGIN") ++depth;
    const bool inner = depth > 0;
    if (name == "END" && depth > 0) --depth;
    const icalproperty_kind kind = inner || bound ? ICAL_NO_PROPERTY : written_kind(name);
    const auto own_text = std::find(std::begin(kOwnTexts), std::end(kOwnTexts), kind);
    if (own_text != std::end(kOwnTexts)) {
      const auto k = static_cast<std::size_t>(own_text - std::begin(kOwnTexts));
      const auto plain = given[k] ? std::nullopt : plain_text(text, name.size());
      if (!plain) given[k] = true;
      else if (!out.own_texts[k]) out.own_texts[k] = plain;
    } else if (inner || kind != ICAL_NO_PROPERTY) {
      libical_text.append(text).append("\r\n");
    }
    if (inner || bound) continue;
    const std::string_view value = line_value(text);
    if (value.empty()) continue;
    for (std::size_t k = 0; k < out.counts.size(); ++k) {
      if (kNeededProperties[k].first == kind && ++out.counts[k] == 1 && kind == ICAL_DURATION_PROPERTY) {
        out.duration = std::string(value);
      }
    }
    std::string* end = out.text_end(kind);
    const std::size_t kept = value.find_last_not_of(" \t");
    if (end && end->empty() && kept != std::string_view::npos && kept + 1 < value.size()) {
      *end = std::string(value.substr(kept + 1));
    }
  }
  if (std::find(given.begin(), given.end(), true) != given.end()) {
    depth = 0;
    for (std::size_t i = span.first + 1; i < span.last; ++i) {
      const std::string_view text = lines.lines[i].text;
      if (text.find('\0') != std::string_view::npos) continue;
      const std::string upper_name = line_name(text);
      const std::string_view name = upper_name;
      if (name == "BEGIN") ++depth;
      if (depth == 0 && name != "END") {
        const auto own_text = std::find(std::begin(kOwnTexts), std::end(kOwnTexts), written_kind(name));
        if (own_text != std::end(kOwnTexts) && given[static_cast<std::size_t>(own_text - std::begin(kOwnTexts))]) {
          libical_text.append(text).append("\r\n");
        }
      }
      if (name == "END" && depth > 0) --depth;
    }
    for (std::size_t k = 0; k < given.size(); ++k) {
      if (given[k]) out.own_texts[k].reset();
    }
  }
  libical_text.append(lines.lines[span.last].text).append("\r\n");
  return out;
}

bool has_value_error(icalcomponent* c) {
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
       p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
    icalparameter* type = icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
    if (type && icalparameter_get_xlicerrortype(type) == ICAL_XLICERRORTYPE_VALUEPARSEERROR) return true;
  }
  return false;
}

// Why an event cannot be used: a line it needs that libical could not read
// (an empty one, as some programs write an empty EXDATE, holds nothing and is
// no loss). Without the event's lines any value error counts.
std::optional<IcsSkipReason> unread_needed_line(icalcomponent* c, const WrittenLines* written) {
  if (!has_value_error(c)) return std::nullopt;
  // Which line was lost is not known without the event's lines: it is left out all the same.
  if (!written) return IcsSkipReason::UnreadableEnd;
  for (std::size_t k = 0; k < written->counts.size(); ++k) {
    const auto& [kind, reason] = kNeededProperties[k];
    if (static_cast<std::size_t>(icalcomponent_count_properties(c, kind)) < written->counts[k]) return reason;
  }
  return std::nullopt;
}

// A zone whose STANDARD or DAYLIGHT lost a line cannot tell its clock.
bool zone_rule_unread(icalcomponent* zone) {
  for (icalcomponent* sub = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); sub;
       sub = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
    if (has_value_error(sub)) return true;
  }
  return false;
}

// What an overridden occurrence takes from its VEVENT, read while the
// event's tree lives: the series it belongs to is known only once every
// series head is read.
struct OverrideParts {
  std::string description, location, status, visibility, transparency;
  std::variant<ImportSourceTime, IcsSkipReason> start, end;
  std::vector<std::int32_t> reminder_minutes;
};

// One VEVENT as the file holds it, before the series are put together.
struct FileEvent {
  WrittenLines written;
  std::optional<IcsSkipReason> unusable;
  std::size_t line = 0;
  std::string uid;
  std::string title;
  std::optional<FileTime> start;
  std::optional<FileTime> recurrence_id;
  bool has_rid = false;
  bool repeats = false;
  std::optional<OverrideParts> override_parts;  // with a RECURRENCE-ID and a start
};

// A text property as the file wrote it, the white space ending it included.
std::string text_as_written(icalcomponent* c, icalproperty_kind kind, const WrittenLines& written) {
  std::string text = written.text(c, kind);
  const std::string* end = written.text_end(kind);
  return text.empty() || !end ? text : text + *end;
}

void append_lines(std::string& out, const CalendarLines& lines, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i <= last; ++i) {
    out += lines.lines[i].text;
    out += "\r\n";
  }
}

// The calendar without its events: its own lines and the zones it
// describes, which every event's times are read against.
std::string zones_text(const CalendarLines& lines) {
  std::string out;
  std::size_t at = 0;
  for (const auto& span : lines.components) {
    if (at < span.first) append_lines(out, lines, at, span.first - 1);
    if (span.name == "VTIMEZONE") append_lines(out, lines, span.first, span.last);
    at = span.last + 1;
  }
  if (at < lines.lines.size()) append_lines(out, lines, at, lines.lines.size() - 1);
  return out;
}

// The lines, the limits and the zones: what a file must pass before any of
// its events is read.

IcsRefusal refusal(IcsRefusal::Kind kind, std::size_t line, std::string detail) {
  return IcsRefusal{kind, line, std::string(), std::move(detail)};
}

IcsRefusal lines_refusal(const LinesError& error) {
  switch (error.kind) {
    case LinesError::Kind::NotCalendar: return refusal(IcsRefusal::Kind::NotCalendar, 0, error.detail);
    case LinesError::Kind::TooLarge: return refusal(IcsRefusal::Kind::TooLarge, 0, error.detail);
    case LinesError::Kind::TooDeep: return refusal(IcsRefusal::Kind::TooDeep, 0, error.detail);
    case LinesError::Kind::BadLine: break;
    case LinesError::Kind::Unclosed:
      return IcsRefusal{IcsRefusal::Kind::Unclosed, error.line, error.detail,
                        "no END:" + error.detail + " after line " + std::to_string(error.line)};
  }
  return refusal(IcsRefusal::Kind::BadLine, error.line, error.detail);
}

std::size_t event_count(const CalendarLines& lines) {
  return static_cast<std::size_t>(std::count_if(lines.components.begin(), lines.components.end(),
                                                [](const ComponentSpan& s) { return s.name == "VEVENT"; }));
}

// The calendar's own lines and the zones it describes, read by libical once
// and kept for the events that name them. A zone whose rules lost a line is
// left out: its events then read as in a zone the file does not describe.
tl::expected<ComponentPtr, IcsRefusal> read_zones(const CalendarLines& lines, const std::stop_token& stop) {
  ComponentPtr root(parse_calendar_text(zones_text(lines), stop));
  if (stop.stop_requested()) return tl::unexpected(refusal(IcsRefusal::Kind::Stopped, 0, "stopped"));
  if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
    return tl::unexpected(refusal(IcsRefusal::Kind::BadLine, lines.lines.front().line, "libical read no calendar"));
  }
  std::vector<icalcomponent*> unread_zones;
  for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VTIMEZONE_COMPONENT); c;
       c = icalcomponent_get_next_component(root.get(), ICAL_VTIMEZONE_COMPONENT)) {
    if (zone_rule_unread(c)) unread_zones.push_back(c);
  }
  for (icalcomponent* c : unread_zones) {
    icalcomponent_remove_component(root.get(), c);
    icalcomponent_free(c);
  }
  return root;
}

// A VEVENT's own properties, read while libical's tree of it lives: its
// title, times, UID and whether it repeats. An event without a UID is named
// by its own lines, so the same file gives the same id again.
FileEvent file_event(icalcomponent* c, const CalendarLines& lines, const ComponentSpan& span, WrittenLines written) {
  FileEvent e;
  e.written = std::move(written);
  e.line = lines.lines[span.first].line;
  e.unusable = e.written.nul ? std::optional(IcsSkipReason::UnreadableLine) : unread_needed_line(c, &e.written);
  e.uid = e.written.text(c, ICAL_UID_PROPERTY);
  e.title = text_as_written(c, ICAL_SUMMARY_PROPERTY, e.written);
  // The services keep no event without a title: one the file gives none
  // takes the name the pages show an untitled event by, in the user's language.
  if (e.title.empty()) e.title = languages::ui_text(texts::event::untitled_event);
  if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY)) {
    e.start = read_time(icalproperty_get_dtstart(p), tzid_of(p));
  }
  if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
    e.has_rid = true;
    e.recurrence_id = read_time(icalproperty_get_recurrenceid(p), tzid_of(p));
  }
  e.repeats =
      icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) || icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY);
  if (e.uid.empty()) {
    std::string body;
    for (std::size_t l = span.first; l <= span.last; ++l) body.append(lines.lines[l].text).append("\n");
    e.uid = "no-uid:" + hex_digest(body, 64);
  }
  return e;
}

// The file's events put together as the calendar holds them: series heads
// in file order, then each overridden occurrence after its series, then the
// occurrences an RDATE period gives a length of their own.
class Contents {
 public:
  Contents(Reader& reader, std::size_t events) : m_reader(reader) {
    m_out.events.reserve(events);
    m_head_of_uid.reserve(events);
    m_used_ids.reserve(events);
  }

  // A single event or a series' master.
  void add_head(const FileEvent& e, icalcomponent* c) {
    IcsEvent event;
    if (const auto why = read_head(e, c, event)) {
      skip(e, *why);
      m_skipped_uid.emplace(e.uid, *why);
      return;
    }
    m_head_of_uid.emplace(e.uid, m_out.events.size());
    m_out.events.push_back(std::move(event));
  }

  // An overridden occurrence, kept until every series head is read.
  void keep_override(FileEvent e, icalcomponent* c) {
    if (e.start) {
      e.override_parts = OverrideParts{text_as_written(c, ICAL_DESCRIPTION_PROPERTY, e.written),
                                       text_as_written(c, ICAL_LOCATION_PROPERTY, e.written),
                                       status_of(c),
                                       visibility_of(c),
                                       transparency_of(c),
                                       m_reader.bound(*e.start, false),
                                       m_reader.end_bound(c, *e.start, false, e.written.duration),
                                       reminders_of(c)};
    }
    m_overrides.push_back(std::move(e));
  }

  IcsContents finish() && {
    for (const auto& e : m_overrides) add_override(e);
    add_period_events();
    return std::move(m_out);
  }

 private:
  void skip(const FileEvent& e, IcsSkipReason reason) {
    m_out.skipped.push_back(IcsSkippedEvent{e.title, e.start ? time_label(*e.start) : std::string(), reason, e.line});
  }

  // A UID the file repeats for another event: the later ones by their
  // place, the n-th the smallest n from 2 whose id is free. The n taken
  // last for the UID stays taken, so the search goes on from there.
  std::string free_id(const std::string& uid) {
    std::string id = "ics:" + hex_digest(uid, 40);
    if (!m_used_ids.insert(id).second) {
      std::size_t& n = m_repeat_of_uid.try_emplace(uid, 1).first->second;
      do {
        id = "ics:" + hex_digest(uid + "#" + std::to_string(++n), 40);
      } while (!m_used_ids.insert(id).second);
    }
    return id;
  }

  // The head's record, or why the calendar cannot hold it.
  std::optional<IcsSkipReason> read_head(const FileEvent& e, icalcomponent* c, IcsEvent& event) {
    if (e.unusable || !e.start) return e.unusable.value_or(IcsSkipReason::NoStart);
    std::string status = status_of(c);
    if (status == "cancelled") return IcsSkipReason::Cancelled;
    event.line = e.line;
    ImportSourceEvent& r = event.record;
    r.source_id = free_id(e.uid);
    r.source_uid = e.uid.size() <= 128 ? e.uid : std::string();
    r.title = e.title;
    r.description = text_as_written(c, ICAL_DESCRIPTION_PROPERTY, e.written);
    r.location = text_as_written(c, ICAL_LOCATION_PROPERTY, e.written);
    r.status = std::move(status);
    r.visibility = visibility_of(c);
    r.transparency = transparency_of(c);
    r.kind = e.repeats ? ImportSourceKind::Master : ImportSourceKind::Single;
    auto start = m_reader.bound(*e.start, e.repeats);
    if (const auto* why = std::get_if<IcsSkipReason>(&start)) return *why;
    r.start = std::get<ImportSourceTime>(start);
    auto end = m_reader.end_bound(c, *e.start, e.repeats, e.written.duration);
    if (const auto* why = std::get_if<IcsSkipReason>(&end)) return *why;
    r.end = std::get<ImportSourceTime>(end);
    if (e.repeats) {
      if (const auto why = read_repeats(e, c, r)) return why;
    }
    event.reminder_minutes = reminders_of(c);
    return std::nullopt;
  }

  // A series' rules and date lists, their zones read as database zones; the
  // RDATE periods kept for the occurrences they give.
  std::optional<IcsSkipReason> read_repeats(const FileEvent& e, icalcomponent* c, ImportSourceEvent& r) {
    const bool all_day = std::holds_alternative<DateOnly>(r.start);
    const NamedZone zone = m_reader.event_zone(r.start);
    std::vector<calendar_import::RdatePeriod> own_periods;
    calendar_import::SeenRecurrenceDates seen;
    for (icalproperty_kind k : {ICAL_RRULE_PROPERTY, ICAL_EXRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
      for (icalproperty* p = icalcomponent_get_first_property(c, k); p; p = icalcomponent_get_next_property(c, k)) {
        if (icalparameter* tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
          const NamedZone known = m_reader.series_zone(icalparameter_get_tzid(tz), year_of(e.start->wall));
          if (!known.zone) return IcsSkipReason::UnknownZone;
          icalparameter_set_tzid(tz, known.name.c_str());
        }
        if (!calendar_import::read_recurrence_line(nlohmann::json(property_line(p)), r, zone, all_day, own_periods, seen)) {
          return IcsSkipReason::UnsupportedRule;
        }
      }
    }
    const date::local_seconds wall = e.start->wall;
    if (!r.rrule.empty() && !rule_holdable(r.rrule, wall)) return IcsSkipReason::UnsupportedRule;
    for (const auto& x : r.exrules) {
      if (!rule_holdable(x, wall)) return IcsSkipReason::UnsupportedRule;
    }
    if (!own_periods.empty()) m_periods.emplace_back(r.source_id, std::move(own_periods));
    return std::nullopt;
  }

  void add_override(const FileEvent& e) {
    if (e.unusable) {
      skip(e, *e.unusable);
      return;
    }
    const auto head = m_head_of_uid.find(e.uid);
    if (head == m_head_of_uid.end() || m_out.events[head->second].record.kind != ImportSourceKind::Master) {
      const auto why = m_skipped_uid.find(e.uid);
      skip(e, why != m_skipped_uid.end() ? why->second : IcsSkipReason::SeriesMissing);
      return;
    }
    if (!e.recurrence_id || !e.start) {
      skip(e, IcsSkipReason::NoStart);
      return;
    }
    ImportSourceEvent& master = m_out.events[head->second].record;
    const auto slot = m_reader.slot(*e.recurrence_id, master);
    if (!slot) {
      skip(e, IcsSkipReason::UnknownZone);
      return;
    }
    if (!m_covered.emplace(master.source_id, *slot).second) return;  // the same occurrence twice: the first wins
    const OverrideParts& parts = *e.override_parts;
    for (const auto* bound : {&parts.start, &parts.end}) {
      if (const auto* why = std::get_if<IcsSkipReason>(bound)) {
        skip(e, *why);
        return;
      }
    }
    IcsEvent event;
    event.line = e.line;
    ImportSourceEvent& r = event.record;
    r = master;
    r.rrule.clear();
    r.rdates.clear();
    r.exdates.clear();
    r.exrules.clear();
    r.kind = ImportSourceKind::Exception;
    r.master_source_id = master.source_id;
    r.recurrence_original_local = *slot;
    r.source_id = master.source_id + ":" + *slot;
    r.title = e.title;
    r.description = parts.description;
    r.location = parts.location;
    r.status = parts.status;
    r.visibility = parts.visibility;
    r.transparency = parts.transparency;
    r.start = std::get<ImportSourceTime>(parts.start);
    r.end = std::get<ImportSourceTime>(parts.end);
    std::erase(master.exdates, *slot);
    event.reminder_minutes = parts.reminder_minutes;
    m_out.events.push_back(std::move(event));
  }

  // RDATE periods give occurrences their own length unless an override covers them.
  void add_period_events() {
    // Named, not bound: clang before 16 takes no binding into a lambda.
    for (auto& period : m_periods) {
      const auto& master_id = period.first;
      const auto found = std::find_if(m_out.events.begin(), m_out.events.end(),
                                      [&](const IcsEvent& x) { return x.record.source_id == master_id; });
      const IcsEvent head = *found;  // the list grows below
      const std::string zone = std::get<LocalTime>(head.record.start).time_zone;
      for (auto& record : calendar_import::build_rdate_period_events(head.record, period.second, zone)) {
        if (m_covered.count({master_id, record.recurrence_original_local})) continue;
        m_out.events.push_back(IcsEvent{std::move(record), head.reminder_minutes, head.line});
      }
    }
  }

  Reader& m_reader;
  IcsContents m_out;
  std::unordered_map<std::string, std::size_t> m_head_of_uid;  // UID -> index in m_out.events
  std::unordered_map<std::string, IcsSkipReason> m_skipped_uid;
  std::unordered_set<std::string> m_used_ids;
  std::unordered_map<std::string, std::size_t> m_repeat_of_uid;  // UID -> the n its last repeat took
  std::vector<std::pair<std::string, std::vector<calendar_import::RdatePeriod>>> m_periods;
  std::vector<FileEvent> m_overrides;
  std::set<std::pair<std::string, std::string>> m_covered;  // (series, occurrence) an override took
};

}  // namespace

IcsReadResult read_ics(std::string_view bytes, const std::string& working_zone) {
  return read_ics(bytes, working_zone, std::stop_token());
}

IcsReadResult read_ics(std::string_view bytes, const std::string& working_zone, std::stop_token stop) {
  auto lines = read_calendar_lines(bytes);
  if (!lines) return tl::unexpected(lines_refusal(lines.error()));
  auto root = read_zones(*lines, stop);
  if (!root) return tl::unexpected(std::move(root.error()));
  const std::size_t events = event_count(*lines);
  if (events > calendar_import::kMaxImportItems) {
    return tl::unexpected(refusal(IcsRefusal::Kind::TooLarge, 0, "too many events"));
  }
  // Each event is read by libical alone, taken into its record and freed,
  // so no more than one event's tree is held at a time.
  Reader reader(root->get(), working_zone);
  Contents contents(reader, events);
  std::string text;
  for (const ComponentSpan& span : lines->components) {
    if (stop.stop_requested()) return tl::unexpected(refusal(IcsRefusal::Kind::Stopped, 0, "stopped"));
    if (span.name != "VEVENT") continue;
    WrittenLines written = written_lines(*lines, span, text);
    ComponentPtr tree(parse_calendar_text(text, stop));
    if (stop.stop_requested()) return tl::unexpected(refusal(IcsRefusal::Kind::Stopped, 0, "stopped"));
    icalcomponent* c = tree.get();
    if (!c || icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT) continue;
    FileEvent e = file_event(c, *lines, span, std::move(written));
    if (e.has_rid) contents.keep_override(std::move(e), c);
    else contents.add_head(e, c);
  }
  return std::move(contents).finish();
}

}  // namespace qim_app_shared::calendar_ics
