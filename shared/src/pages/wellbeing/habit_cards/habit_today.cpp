/*
 * Turns the service's clock into calendar dates and picks the policy that applies to a habit. Each
 * policy is tested against the date in its own zone, so at one instant two policies of a habit can
 * be on different days. The zone of the chosen policy then gives the habit's today, with the
 * settings' zone used only when no policy is chosen.
 */
#include "pages/wellbeing/habit_cards/habit_today.h"

#include <chrono>

#include <date/tz.h>

#include "base/ymd_date.h"
#include "core/wellbeing/wellbeing_settings.h"
#include "core/wellbeing/zone.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
using std::chrono::days;
using std::chrono::seconds;

std::optional<std::string> local_date(std::int64_t utc_seconds, std::string_view zone) {
  const date::time_zone* tz = wb::find_policy_zone(zone);
  if (!tz) return std::nullopt;
  const date::sys_seconds instant{seconds{utc_seconds}};
  const seconds offset = tz->get_info(instant).offset;
  // An offset of a whole day or more is refused as unusable zone data.
  if (offset <= seconds{-86400} || offset >= seconds{86400}) return std::nullopt;
  // The offset is added before cutting to days: 23:30 UTC at +2 hours is 01:30, so the next date.
  // floor also goes to the earlier day for times before 1970, where a plain cast would round
  // towards zero.
  const auto day = std::chrono::floor<days>(instant + offset);
  const std::chrono::year_month_day ymd{std::chrono::sys_days{day.time_since_epoch()}};
  // Years 1 to 9999 keep the text at four digits, which the text comparison of dates relies on.
  if (!ymd.ok() || ymd.year() < std::chrono::year{1} || ymd.year() > std::chrono::year{9999}) return std::nullopt;
  return qim::format_ymd(ymd);
}

// Rounds down for negative times too: -1 ms gives -1 second, where plain division would give 0.
std::int64_t floor_seconds(std::int64_t ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }

}  // namespace

std::optional<std::string> zone_date(std::int64_t server_now_ms, std::string_view zone) {
  if (server_now_ms <= 0) return std::nullopt;
  return local_date(server_now_ms / 1000, zone);
}

bool policy_started_by(std::int64_t utc_seconds, const wb::Policy& policy) {
  const auto today = local_date(utc_seconds, policy.time_zone);
  // Compared as texts; a policy that takes effect today has already started.
  return today && policy.effective_from <= *today;
}

std::optional<wb::Policy> policy_in_force(const wb::WellbeingCache& model, const std::string& habit_uuid) {
  const auto ids = model.policy_ids.find(habit_uuid);
  if (ids == model.policy_ids.end()) return std::nullopt;
  const std::int64_t now_s = floor_seconds(model.server_now_ms);
  std::optional<wb::Policy> best;
  for (const auto& uuid : ids->second) {
    const wb::Record* record = wb::find_live_record(model.records.get(), "policy", uuid);
    // The id list only proposes candidates: the record has to be live and name this habit as its
    // parent.
    if (!record || record->parent_uuid != habit_uuid) continue;
    auto policy = wb::decode_habit_policy(*record);
    if (!policy || !policy_started_by(now_s, *policy)) continue;
    // The uuid settles equal dates, so the choice does not depend on the order of the ids.
    if (!best || policy->effective_from > best->effective_from ||
        (policy->effective_from == best->effective_from && policy->uuid > best->uuid)) {
      best = std::move(*policy);
    }
  }
  return best;
}

std::optional<std::string> policy_today(const wb::WellbeingCache& model, const std::string& habit_uuid) {
  const auto policy = policy_in_force(model, habit_uuid);
  if (!policy) return std::nullopt;
  return zone_date(model.server_now_ms, policy->time_zone);
}

std::string habit_today(const wb::WellbeingCache& model, const std::string& habit_uuid) {
  if (const auto policy = policy_in_force(model, habit_uuid)) {
    return zone_date(model.server_now_ms, policy->time_zone).value_or("");
  }
  const auto settings = wb::model_settings(model);
  if (!settings) return "";
  return zone_date(model.server_now_ms, settings->time_zone).value_or("");
}

}  // namespace qim_app_shared::pages::wellbeing
