/*
 * Gathers the session's account and the cached lists' account and counts side by side, filling
 * each half only when its source exists.
 */
#include "host/onboarding_hints.h"

#include "core/calendar_management/calendar_list_tasks.h"

namespace qim_app_shared::host {

event_onboarding::CalendarListFacts calendar_list_facts(const pages::calendar_month::CalendarListCache& cache,
                                                        const std::optional<core::horlane::SessionCredentials>& session) {
  event_onboarding::CalendarListFacts facts;
  if (session) {
    facts.session_user = core::calendar_management::calendar_list_account(*session);
    facts.session_stage = 4;  // a signed-in snapshot exists only once the services are ready
  }
  // Filled even when signed out, so list_account may be set while session_user keeps its default.
  if (cache.lists) {
    facts.list_account = cache.lists->account;
    facts.own_calendars = cache.lists->own.size();
    facts.shared_calendars = cache.lists->shared.size();
  }
  return facts;
}

}  // namespace qim_app_shared::host
