#pragma once
// The changes the editor's fields make to the form. Each writes the new
// value and the edited flag that makes the save write a marker; those that
// return true change what the form shows, so the body is rebuilt. Select
// fields hand over their stored value texts, never their labels.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/dialogs/external_event_editor/editor_form.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

void set_form_title(ExternalEventForm& form, std::string text);
void set_form_location(ExternalEventForm& form, std::string text);
void set_form_description(ExternalEventForm& form, std::string text);
/// False (and nothing changed) when no choice has the id `value`.
bool choose_form_calendar(ExternalEventForm& form, const std::vector<ExternalCalendar>& choices,
                          std::string_view value);
bool toggle_form_all_day(ExternalEventForm& form, bool on);
/// "busy" / "free".
bool choose_form_availability(ExternalEventForm& form, std::string_view value);
/// "NEVER", "DAILY" … "YEARLY", or "CUSTOM" to keep the stored rule.
bool choose_form_frequency(ExternalEventForm& form, std::string_view value);
/// Limited to 1 … 999.
bool set_form_repeat_interval(ExternalEventForm& form, std::int32_t interval);
/// "forever" / "date" (the end text's date, else `default_date`).
bool choose_form_repeat_end(ExternalEventForm& form, std::string_view value, const Date& default_date);
/// "unchanged", "default", "none", "custom".
bool choose_form_reminder_mode(ExternalEventForm& form, std::string_view value);
/// False when `value` is not a signed 32-bit decimal number.
bool choose_form_reminder_minutes(ExternalEventForm& form, std::size_t position, std::string_view value);
bool remove_form_reminder(ExternalEventForm& form, std::size_t position);
/// Appends the first of 10, 5, 15, 30, 60, 120, 0, 1440, 10080 not yet listed.
bool add_form_reminder(ExternalEventForm& form);
/// A Starts or Ends picker's result: `day` moves the end along with a
/// picked start; an end left before the start takes the start's date.
void apply_picked_date_time(ExternalEventForm& form, bool is_start, std::string text, std::optional<Date> day);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
