/*
 * Floors a millisecond instant to seconds, checks the range, adds a zone offset and splits the sum
 * into a civil day and a second of that day for the language formatters. Both public functions
 * share this path and differ in separator, suffix and what they give back for an instant out of
 * range.
 */
#include "core/account_settings/account_time_text.h"

#include <chrono>

#include <date/tz.h>

#include "core/civil_time/zone_time.h"
#include "languages/shown_dates.h"

namespace qim_app_shared::core::account_settings {
namespace {

using namespace std::chrono;

// Years the calendar texts can show; instants beyond are out of range.
constexpr std::int64_t kMaxSeconds = 253402300799;    // 9999-12-31 23:59:59
constexpr std::int64_t kMinSeconds = -62135596800;    // 0001-01-01 00:00:00

std::optional<std::string> format(std::int64_t ms, std::int64_t offset_seconds, languages::Language language,
                                  const char* between) {
  // Floor division, so instants before 1970 round towards the past.
  std::int64_t seconds = ms / 1000;
  if (ms % 1000 < 0) --seconds;
  // The UTC second is tested before the offset is added, so the addition cannot overflow.
  if (seconds < kMinSeconds || seconds > kMaxSeconds) return std::nullopt;
  seconds += offset_seconds;
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // A remainder keeps the sign of its dividend: -1 ms floors to -1 s, giving day 0 and rest -1,
  // corrected here to day -1 and 86399, which is 23:59:59 on 31 December 1969.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const year_month_day date{sys_days{std::chrono::days{days}}};
  return languages::format_shown_date(language, "yMMMdd", date) + between +
         languages::format_shown_time(language, std::chrono::seconds{rest});
}

}  // namespace

std::optional<std::string> deadline_text(std::int64_t ms, languages::Language language) {
  auto text = format(ms, 0, language, " \u00b7 ");
  if (!text) return std::nullopt;
  return *text + " UTC";
}

std::string last_seen_text(std::int64_t ms, const std::optional<std::string>& zone, languages::Language language) {
  if (zone) {
    if (const auto* tz = civil_time::find_zone(*zone)) {
      std::int64_t seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
      // Out of range, the zone is not asked and the UTC path below ends in "Unknown".
      if (seconds >= kMinSeconds && seconds <= kMaxSeconds) {
        const auto info = tz->get_info(sys_seconds{std::chrono::seconds{seconds}});
        if (auto text = format(ms, info.offset.count(), language, " ")) return *text + " (" + *zone + ")";
      }
    }
  }
  auto text = format(ms, 0, language, " ");
  return text ? *text + " (UTC)" : std::string("Unknown");
}

}  // namespace qim_app_shared::core::account_settings
