/*
 * Turns an empty optional or an out-of-range number into the error text for the user, so that the
 * body builder can pass on the first failure as it is. Each function depends on its arguments
 * alone.
 */
#include "external_calendars/event_payload/payload_checks.h"

namespace qim_app_shared::external_calendars::event_payload {

qim::Result<LocalEnd> require_repeat_end(std::optional<LocalEnd> end) {
  if (!end) return qim::fail("Repeat end time is invalid");
  return *end;
}

qim::Result<RepeatEndInstant> require_existing_repeat_end(std::optional<RepeatEndInstant> end) {
  if (!end) return qim::fail("Repeat end time does not exist");
  return *end;
}

qim::Result<nlohmann::json> require_reminder_list(std::optional<nlohmann::json> list) {
  if (!list) return qim::fail("Google reminder list is invalid");
  return std::move(*list);
}

qim::Result<std::vector<std::int64_t>> reminder_minutes(const nlohmann::json& list) {
  std::vector<std::int64_t> minutes;
  for (const auto& entry : list) {
    if (!entry.is_number_integer()) return qim::fail("Google reminder time is invalid");
    // Unsigned numbers are compared as unsigned, so one too large for a signed 64-bit integer is
    // refused before any conversion. 40320 passes and 40321 fails; signed values must also not be
    // below zero.
    if (entry.is_number_unsigned() ? entry.get<std::uint64_t>() > 40320
                                   : (entry.get<std::int64_t>() < 0 || entry.get<std::int64_t>() > 40320)) {
      return qim::fail("Google reminder time is invalid");
    }
    minutes.push_back(entry.get<std::int64_t>());
  }
  return minutes;
}

std::vector<nlohmann::json> reminder_overrides(const std::vector<std::int64_t>& minutes) {
  std::vector<nlohmann::json> out;
  for (std::int64_t m : minutes) out.push_back({{"method", "popup"}, {"minutes", m}});
  return out;
}

}  // namespace qim_app_shared::external_calendars::event_payload
