#pragma once
// The no-calendars hint follows the signed-in account's loaded calendar
// lists; the first-event hint shows only while it is off.

#include <optional>

#include "core/horlane/client_state.h"
#include "event_onboarding/no_calendars_hint.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::host {

/// What the cached lists say about `session`'s account (none: signed out).
event_onboarding::CalendarListFacts calendar_list_facts(const pages::calendar_month::CalendarListCache& cache,
                                                        const std::optional<core::horlane::SessionCredentials>& session);

}  // namespace qim_app_shared::host
