/*
 * Builds the list of selectable zones, picks a starting one, and carries a chosen zone to the
 * service and back into the store. The confirmation checks the session and launches the blocking
 * call as a task. Its result, tagged with the account, is applied later in a separate step that
 * compares the account again, since the user may have changed in between.
 */
#include "core/calendar_management/working_zone.h"

#include <algorithm>
#include <cstdlib>

#include <date/tz.h>

#include "base/unicode_space.h"
#include "core/calendar_management/calendar_list_tasks.h"
#include "core/horlane/text.h"
#include "core/horlane/zone_ids/zone_ids.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::calendar_management {

const std::vector<std::string>& time_zone_options() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    const auto& db = date::get_tzdb();
    for (const auto& zone : db.zones)
      if (!horlane::zone_ids::is_machine_zone_setting(zone.name())) out.emplace_back(zone.name());
    // The sort serves both the removal of duplicates below and the binary search in
    // is_time_zone_name.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }();
  return names;
}

bool is_time_zone_name(std::string_view name) {
  const auto& names = time_zone_options();
  // std::less<> compares the view with the stored strings directly, without building a temporary
  // string.
  return std::binary_search(names.begin(), names.end(), name, std::less<>());
}

std::optional<std::string> system_time_zone_query() {
  if (const char* tz = std::getenv("TZ"); tz != nullptr) {
    std::string_view name = tz;
    // TZ may carry a leading colon: ":Europe/Paris" is looked up as "Europe/Paris".
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    if (is_time_zone_name(name)) return std::string(name);
  }
  // The date library throws when it cannot determine the current zone; that becomes "nothing"
  // here.
  try {
    return std::string(date::current_zone()->name());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string default_working_zone(const std::optional<std::string>& machine, const std::optional<std::string>& current) {
  // The order is the priority. An absent or unknown candidate passes the choice to the next one.
  for (const auto& candidate : {machine, current}) {
    if (!candidate) continue;
    const std::string_view name = qim::trim_unicode_space(*candidate);
    if (is_time_zone_name(name)) return std::string(name);
  }
  return "UTC";
}

client_task::TaskResult<WorkingZoneSaved> set_working_time_zone_task(const horlane::SessionCredentials& credentials,
                                                                   const std::string& zone, const std::string& account) {
  // Each call sends a newly made UUID beside the zone.
  auto reply = horlane::horlane_call(horlane::horlane_client(credentials), "HAPI_SetWorkingTimeZone",
                                     {zone, kd_sockets::uuid_v7()}, {}, {});
  if (!reply) return tl::unexpected(reply.error().message);
  return WorkingZoneSaved{account, {horlane::text_at(reply->p3, 0), horlane::text_at(reply->p3, 1)}};
}

qim::Result<void> working_time_zone_chosen(const std::shared_ptr<WorkingZoneSlot>& slot, const std::string& zone,
                                           const std::string& account) {
  const auto session = horlane::snapshot_signed_in_session();
  // Checked before launching, so a refused choice never occupies the slot.
  if (!session || calendar_list_account(*session) != account) {
    return qim::fail("Sign in again before changing calendars.");
  }
  // Credentials, zone and account are captured by value, so the task keeps the session it was
  // started for even if another account signs in while it runs.
  return client_task::launch_task(slot, "Saving calendar settings…", [credentials = *session, zone, account] {
    return set_working_time_zone_task(credentials, zone, account);
  });
}

bool apply_working_zone_saved(const WorkingZoneSaved& saved, const std::optional<std::string>& account,
                              qim_app_shared::core::calendar_store::CalendarHandle& store,
                              std::optional<horlane::CalendarLists>& lists) {
  if (!account || *account != saved.account) return false;
  // The zone name is the pair's first text, as the listing reads it.
  store.set_time_zone(saved.zone.first);
  // The lists are compared on their own, because they may still belong to a different account than
  // the store's user.
  if (lists && lists->account == saved.account) lists->working_zone = saved.zone;
  store.clear_loaded_windows();
  // Raised, and the UI woken, only after the store and lists hold the new zone, so a redraw caused
  // by them finds it in place.
  horlane::raise_calendar_change_counter();
  kd_sockets::wake_ui();
  return true;
}

}  // namespace qim_app_shared::core::calendar_management
