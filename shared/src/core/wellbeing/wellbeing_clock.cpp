/*
 * Supplies the process clock and two calculations that work with any clock: adding a delay without
 * overflow and naming the local day. An injected clock moves the time, but the zone still comes
 * from the environment.
 */
#include "core/wellbeing/wellbeing_clock.h"

#include <date/date.h>
#include <date/tz.h>

#include <cstdlib>

#include "core/civil_time/zone_time.h"

namespace qim_app_shared::core::wellbeing {
namespace {

class SystemClock final : public WellbeingClock {
 public:
  Instant now() const override { return std::chrono::steady_clock::now(); }
  std::int64_t utc_now_ms() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

// An empty or unknown TZ falls through to the machine's zone, and ":Europe/Paris" is looked up
// without its colon. Null makes local_date use UTC.
const date::time_zone* local_zone() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    if (const auto* zone = civil_time::find_zone(tz[0] == ':' ? tz + 1 : tz)) return zone;
  }
  try {
    return date::current_zone();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<const WellbeingClock> system_wellbeing_clock() {
  static const auto clock = std::make_shared<const SystemClock>();
  return clock;
}

WellbeingClock::Instant add_saturating(WellbeingClock::Instant at, std::chrono::milliseconds delay) {
  using D = WellbeingClock::Instant::duration;
  const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(WellbeingClock::Instant::max() - at);
  if (delay.count() <= 0) return at;
  // Compared in milliseconds before converting, since turning a huge delay into the clock's own
  // unit could itself overflow.
  if (delay >= room) return WellbeingClock::Instant::max();
  return at + std::chrono::duration_cast<D>(delay);
}

std::string local_date(const WellbeingClock& clock, int day_offset) {
  const date::sys_time<std::chrono::milliseconds> utc{std::chrono::milliseconds(clock.utc_now_ms())};
  date::local_days day;
  if (const auto* zone = local_zone()) {
    day = date::floor<date::days>(zone->to_local(utc));
  } else {
    day = date::local_days(date::floor<date::days>(utc).time_since_epoch());
  }
  // The offset moves calendar days, not 24-hour steps, so a daylight-saving change cannot skip or
  // repeat a date.
  return date::format("%F", day + date::days(day_offset));
}

}  // namespace qim_app_shared::core::wellbeing
