#include "pages/notifications/notification_times.h"

#include <charconv>
#include <chrono>

#include <date/tz.h>

#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"
#include "languages/shown_dates.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::notifications {
namespace {

namespace ks = core::kd_sockets;
namespace dp = qim::date_pattern;
using Json = nlohmann::json;

// Weekday, day, month, year, hour and minute in the order of the user's
// language, on the user's one clock; the zone follows.
constexpr std::string_view kDateAndTime = languages::kDayDateTimeSkeleton;
constexpr std::string_view kTime = languages::kTimeSkeleton;

// One instant as the formatter sees it in `zone`; none when its local date
// lies outside the calendar's years.
struct LocalStamp {
  dp::DateTimeParts parts;
  std::chrono::seconds save{0};
};

std::optional<LocalStamp> local_stamp(std::int64_t utc_ms, ZoneRef zone) {
  using namespace std::chrono;
  // Keep well inside the years the date types hold, so nothing below overflows.
  constexpr std::int64_t kLimitDays = 11'000'000;
  const std::int64_t seconds = utc_ms / 1000 - (utc_ms % 1000 < 0 ? 1 : 0);
  if (seconds / 86'400 > kLimitDays || seconds / 86'400 < -kLimitDays) return std::nullopt;
  const date::sys_seconds instant{std::chrono::seconds(seconds)};
  LocalStamp out;
  std::chrono::seconds offset{0};
  if (zone != nullptr) {
    const auto info = zone->get_info(instant);
    offset = info.offset;
    out.save = std::chrono::duration_cast<std::chrono::seconds>(info.save);
    out.parts.zone_name = info.abbrev;
  } else {
    out.parts.zone_name = "UTC";
  }
  const auto local = instant + offset;
  const auto day = date::floor<date::days>(local);
  const year_month_day ymd{sys_days{day.time_since_epoch()}};
  if (!ymd.ok()) return std::nullopt;
  out.parts.date = ymd;
  out.parts.time_of_day = duration_cast<nanoseconds>(local - day);
  out.parts.utc_offset_seconds = std::int32_t(offset.count());
  return out;
}

std::string unavailable(languages::Language language) {
  return std::string(languages::translate(language, texts::notifications::date_and_time_unavailable));
}

std::string format(const LocalStamp& stamp, std::string_view skeleton, languages::Language language) {
  return languages::format_shown(language, skeleton, stamp.parts);
}

std::string full_stamp(const LocalStamp& stamp, languages::Language language) {
  return format(stamp, kDateAndTime, language) + " " + stamp.parts.zone_name;
}

std::optional<std::string> payload_text(const Json& payload, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    auto it = payload.find(key);
    if (it == payload.end() || !it->is_string()) continue;
    const auto trimmed = qim::trim_unicode_space(it->get_ref<const std::string&>());
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::nullopt;
}

std::optional<std::int64_t> integer_text(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  if (text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> payload_i64_by_keys(const Json& payload, std::initializer_list<const char*> keys) {
  if (!payload.is_object()) return std::nullopt;
  for (const char* key : keys) {
    auto it = payload.find(key);
    if (it == payload.end()) continue;
    if (it->is_number_integer() && !it->is_number_unsigned()) return it->get<std::int64_t>();
    if (it->is_number_unsigned()) {
      const auto value = it->get<std::uint64_t>();
      if (value <= std::uint64_t(INT64_MAX)) return std::int64_t(value);
      continue;
    }
    if (it->is_string()) {
      if (auto value = integer_text(it->get_ref<const std::string&>())) return value;
    }
  }
  return std::nullopt;
}

std::string occurred_text(std::int64_t utc_ms, ZoneRef zone, languages::Language language) {
  const auto stamp = local_stamp(utc_ms, zone);
  return stamp ? full_stamp(*stamp, language) : unavailable(language);
}

std::string event_when_text(const Json& payload, ZoneRef zone, languages::Language language) {
  if (payload.is_object()) {
    if (auto first = payload_text(payload, {"specialDayStartDate", "newSpecialDayStartDate"})) {
      const auto last = payload_text(payload, {"specialDayEndDate", "newSpecialDayEndDate"});
      if (!last || *last == *first) return *first + " (all day)";
      return *first + " \u2013 " + *last + " (all day)";
    }
  }
  const auto start_ms = payload_i64_by_keys(payload, {"occurrenceStartAtMs", "newStartAtMs", "startAtMs", "oldStartAtMs"});
  const auto start = start_ms ? local_stamp(*start_ms, zone) : std::nullopt;
  if (!start) return unavailable(language);
  const auto end_ms = payload_i64_by_keys(payload, {"occurrenceEndAtMs", "newEndAtMs", "endAtMs", "oldEndAtMs"});
  const auto end = end_ms ? local_stamp(*end_ms, zone) : std::nullopt;
  if (!end) return full_stamp(*start, language);
  const bool same_day = start->parts.date == end->parts.date;
  const bool same_offset = start->parts.utc_offset_seconds == end->parts.utc_offset_seconds &&
                           start->save == end->save && start->parts.zone_name == end->parts.zone_name;
  if (same_day && same_offset) {
    return format(*start, kDateAndTime, language) + "\u2013" + format(*end, kTime, language) + " " +
           start->parts.zone_name;
  }
  return full_stamp(*start, language) + " \u2013 " + full_stamp(*end, language);
}

}  // namespace qim_app_shared::pages::notifications
