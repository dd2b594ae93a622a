#pragma once
// Whether the signed-in account has no calendars at all: the no-calendars
// hint shows while it holds. Recomputed whenever the calendar lists change;
// a change is noted for the host's next frame.

#include <cstdint>
#include <optional>
#include <string>

namespace qim_app_shared::event_onboarding {

/// What the loaded calendar lists tell about the account.
struct CalendarListFacts {
  std::optional<std::string> session_user;  // the session the lists were loaded for
  std::uint8_t session_stage = 0;           // 4: services ready
  std::optional<std::string> list_account;  // the loaded list's account; none before it loads
  std::size_t own_calendars = 0;
  std::size_t shared_calendars = 0;
};

/// Recomputes the flag; a change raises the changed note and wakes the UI.
void refresh_no_calendars_hint(const CalendarListFacts& facts);
/// Clears the flag (the session-bound state was reset).
void reset_no_calendars_hint();
bool no_calendars_hint();
/// The flag changed since the host last looked: the peek and the take.
bool onboarding_hint_changed();
bool take_onboarding_hint_changed();

}  // namespace qim_app_shared::event_onboarding
