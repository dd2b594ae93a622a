/*
 * Applies one field change at a time to the event form: a value is checked or limited where needed
 * and written together with the matching edited flag where the form has one. The functions keep no
 * state and take no lock, so the caller must hold the form while one runs. Related fields are kept
 * in step here, such as the repeat settings when the calendar changes and the end text when a
 * start is picked.
 */
#include "shell/dialogs/external_event_editor/form_handlers.h"

#include <algorithm>
#include <charconv>

#include "shell/dialogs/external_event_editor/editor_times.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace {

constexpr std::int32_t kAddedReminders[] = {10, 5, 15, 30, 60, 120, 0, 1440, 10080};

// Strips a leading plus because std::from_chars does not accept one. Overflow is left to
// std::from_chars, so "2147483648" gives none rather than a wrapped number.
std::optional<std::int32_t> read_i32(std::string_view value) {
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  std::size_t digits_from = value.front() == '-' ? 1 : 0;
  if (digits_from == value.size()) return std::nullopt;
  for (std::size_t i = digits_from; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return std::nullopt;
  }
  std::int32_t out = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return out;
}

// Everything after the first space, or none.
std::optional<std::string_view> after_first_space(std::string_view text) {
  const auto space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  return text.substr(space + 1);
}

}  // namespace

void set_form_title(ExternalEventForm& form, std::string text) { form.title = std::move(text); }
void set_form_location(ExternalEventForm& form, std::string text) { form.location = std::move(text); }
void set_form_description(ExternalEventForm& form, std::string text) { form.description = std::move(text); }

bool choose_form_calendar(ExternalEventForm& form, const std::vector<ExternalCalendar>& choices,
                          std::string_view value) {
  auto found = std::find_if(choices.begin(), choices.end(), [&](const auto& row) { return row.id == value; });
  if (found == choices.end()) return false;
  form.calendar_id = found->id;
  form.repeat_editable = found->source == external_calendars::ExternalCalendarSource::Google;
  // A calendar from another source has no repeat settings in this form, so the chosen frequency
  // and end are dropped and do not return when a Google calendar is picked again.
  if (!form.repeat_editable) {
    form.repeat_frequency = RepeatFrequency::None;
    form.repeat_edited = false;
    form.repeat_until.reset();
  }
  return true;
}

bool toggle_form_all_day(ExternalEventForm& form, bool on) {
  // Without this return, a second call with `on` false would append the times again. Times dropped
  // by switching to all day are not remembered: "2024-05-01 14:30" becomes "2024-05-01", and
  // switching back gives "2024-05-01 09:00".
  if (on == form.all_day) return true;
  form.all_day = on;
  if (on) {
    form.start_text = std::string(text_word(form.start_text, 0));
    form.end_text = std::string(text_word(form.end_text, 0));
  } else {
    form.start_text += " 09:00";
    form.end_text += " 10:00";
  }
  return true;
}

bool choose_form_availability(ExternalEventForm& form, std::string_view value) {
  form.free = value == "free";
  form.availability_edited = true;
  return true;
}

bool choose_form_frequency(ExternalEventForm& form, std::string_view value) {
  constexpr std::pair<std::string_view, RepeatFrequency> kRepeating[] = {{"DAILY", RepeatFrequency::Daily},
                                                                         {"WEEKLY", RepeatFrequency::Weekly},
                                                                         {"MONTHLY", RepeatFrequency::Monthly},
                                                                         {"YEARLY", RepeatFrequency::Yearly}};
  for (const auto& [name, frequency] : kRepeating) {
    if (value == name) {
      form.repeat_frequency = frequency;
      form.repeat_edited = true;
      return true;
    }
  }
  form.repeat_frequency = RepeatFrequency::None;
  form.repeat_until.reset();
  // "CUSTOM" takes back every repeat change: the stored rule stays.
  form.repeat_edited = value != "CUSTOM";
  return true;
}

bool set_form_repeat_interval(ExternalEventForm& form, std::int32_t interval) {
  // Clamped while still signed: cast first, -3 would become a huge number and end at the upper
  // limit instead of 1.
  form.repeat_interval = std::uint32_t(std::clamp<std::int32_t>(interval, 1, std::int32_t(kMaxRepeatInterval)));
  form.repeat_edited = true;
  return true;
}

bool choose_form_repeat_end(ExternalEventForm& form, std::string_view value, const Date& default_date) {
  if (value == "date") {
    form.repeat_until = first_word_date(form.end_text).value_or(default_date);
  } else {
    form.repeat_until.reset();
  }
  form.repeat_edited = true;
  return true;
}

bool choose_form_reminder_mode(ExternalEventForm& form, std::string_view value) {
  if (value == "none") {
    form.reminders = NoReminders{};
  } else if (value == "default") {
    form.reminders = CalendarDefaultReminders{};
  } else if (value == "custom") {
    const auto* custom = std::get_if<CustomReminders>(&form.reminders);
    // A list that already has entries is kept, so choosing "custom" again does not replace it with
    // the single ten minutes.
    if (!custom || custom->minutes.empty()) form.reminders = CustomReminders{{10}};
  } else {
    form.reminders = PreserveReminders{};
  }
  form.reminders_edited = !std::holds_alternative<PreserveReminders>(form.reminders);
  return true;
}

bool choose_form_reminder_minutes(ExternalEventForm& form, std::size_t position, std::string_view value) {
  const auto minutes = read_i32(value);
  if (!minutes) return false;
  auto* custom = std::get_if<CustomReminders>(&form.reminders);
  // The position was fixed when the row was built, so it is checked against the list as it is now;
  // a stale one changes nothing but still asks for a rebuild.
  if (custom && position < custom->minutes.size()) {
    custom->minutes[position] = *minutes;
    form.reminders_edited = true;
  }
  return true;
}

bool remove_form_reminder(ExternalEventForm& form, std::size_t position) {
  auto* custom = std::get_if<CustomReminders>(&form.reminders);
  if (custom && position < custom->minutes.size()) {
    custom->minutes.erase(custom->minutes.begin() + std::ptrdiff_t(position));
    // An emptied list becomes NoReminders. The assignment destroys the list `custom` points to, so
    // `custom` must not be used after it.
    if (custom->minutes.empty()) form.reminders = NoReminders{};
    form.reminders_edited = true;
  }
  return true;
}

bool add_form_reminder(ExternalEventForm& form) {
  auto* custom = std::get_if<CustomReminders>(&form.reminders);
  if (custom && custom->minutes.size() < 5) {
    // At most four entries are listed at this point and nine candidates are tried, so one is free
    // and 20 is not reached.
    std::int32_t next = 20;
    for (std::int32_t candidate : kAddedReminders) {
      if (std::find(custom->minutes.begin(), custom->minutes.end(), candidate) == custom->minutes.end()) {
        next = candidate;
        break;
      }
    }
    custom->minutes.push_back(next);
    form.reminders_edited = true;
  }
  return true;
}

void apply_picked_date_time(ExternalEventForm& form, bool is_start, std::string text, std::optional<Date> day) {
  if (!is_start) {
    form.end_text = std::move(text);
    return;
  }
  form.start_text = std::move(text);
  if (day) {
    std::string moved = external_calendars::date_text(*day);
    if (!form.all_day) {
      const auto time = text_word(form.end_text, 1);
      moved += time.empty() ? std::string(" 10:00") : " " + std::string(time);
    }
    form.end_text = std::move(moved);
  }
  const auto start_word = text_word(form.start_text, 0);
  // For four-digit years text order equals date order, because the parts are zero-padded. Only the
  // dates are compared: with start "2024-05-10 09:00", an end of "2024-05-08 10:00" becomes
  // "2024-05-10 10:00".
  if (text_word(form.end_text, 0) < start_word) {
    const auto rest = after_first_space(form.end_text);
    form.end_text = rest ? std::string(start_word) + " " + std::string(*rest) : std::string(start_word);
  }
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
