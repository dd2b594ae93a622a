#pragma once
// What a calendar's row menu does once an action is chosen: edit, delete
// after a confirmation, or make the calendar primary; and how the host
// applies the calendar tasks' results to the shared lists.

#include <cstdint>
#include <optional>
#include <string>

#include "pages/calendar_form/calendar_form.h"

namespace qim_app_shared::pages::calendar_form {

struct CalendarMenuEnvironment {
  Calendar calendar;
  CalendarFormHandles handles;
  OverlayHandle overlay;
  bool own_calendar = false;
};

/// The confirmation's button codes.
inline constexpr std::uint8_t kDeleteCode = 3;
inline constexpr std::uint8_t kCancelCode = 2;

/// Runs the action `id` ("edit", "delete", "make_primary"); any other id does nothing.
void calendar_menu_action(const CalendarMenuEnvironment& env, const std::string& id);
/// The delete confirmation's text: the name (or "Untitled calendar"), a blank line, the question.
std::string delete_confirmation_text(const Calendar& calendar);
/// Both confirmation buttons' action; only `kDeleteCode` acts.
void calendar_delete_confirmed(const CalendarMenuEnvironment& env, std::uint8_t code);

/// What applying a result did.
struct CalendarListApplied {
  bool applied = false;
  /// The account's first calendar was created: time to ask for the working zone.
  bool first_calendar = false;
};
/// The host's part, every frame: takes the slot's result and applies it to
/// the lists (a created calendar only for the signed-in `account`), showing
/// failures.
CalendarListApplied apply_calendar_list_result(const CalendarFormHandles& handles, const OverlayHandle& overlay,
                                const std::optional<std::string>& account);

}  // namespace qim_app_shared::pages::calendar_form
