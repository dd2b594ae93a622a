/*
 * Holds a process-wide flag and a separate changed mark, both atomic. Refresh and reset both go
 * through store(), so one place decides whether a call counts as a change.
 */
#include "event_onboarding/no_calendars_hint.h"

#include <atomic>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::event_onboarding {

namespace {

std::atomic<bool> g_hint{false};
std::atomic<bool> g_changed{false};

void store(bool value) {
  // exchange hands back the old value, so storing the same value again neither marks nor wakes.
  // The mark is set before the wake, so a woken frame can find it.
  if (g_hint.exchange(value) == value) return;
  g_changed = true;
  core::kd_sockets::wake_ui();
}

}  // namespace

void refresh_no_calendars_hint(const CalendarListFacts& f) {
  const bool for_this_session = f.session_user && f.list_account && f.session_stage == 4 && !f.session_user->empty() &&
                                *f.session_user == *f.list_account;
  store(for_this_session && f.own_calendars == 0 && f.shared_calendars == 0);
}

void reset_no_calendars_hint() { store(false); }

bool no_calendars_hint() { return g_hint.load(); }

bool onboarding_hint_changed() { return g_changed.load(); }

bool take_onboarding_hint_changed() { return g_changed.exchange(false); }

}  // namespace qim_app_shared::event_onboarding
