#pragma once
// The editable state of one open external event editor: what the fields
// show, what the user changed, and what the form may change at all. Filled
// once from the event and its stored provider JSON; shared by the dialog's
// body, the field handlers and the save behind one mutex.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "external_calendars/external_event.h"
#include "external_calendars/store.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

using external_calendars::Date;
using external_calendars::ExternalCalendar;
using external_calendars::ExternalEvent;

/// The scope an edit of a repeating event applies to.
enum class ExternalEditScope : std::uint8_t { This = 0, All = 1, Following = 2 };

/// The scope marker the opened event's JSON carries, if any.
std::optional<ExternalEditScope> scope_marker(const std::string& source_json);

enum class RepeatFrequency : std::uint8_t { None = 0, Daily = 1, Weekly = 2, Monthly = 3, Yearly = 4 };

struct PreserveReminders {
  bool operator==(const PreserveReminders&) const = default;
};
struct CalendarDefaultReminders {
  bool operator==(const CalendarDefaultReminders&) const = default;
};
struct NoReminders {
  bool operator==(const NoReminders&) const = default;
};
/// Popup reminders, minutes before the start; one to five when saved.
struct CustomReminders {
  std::vector<std::int32_t> minutes;
  bool operator==(const CustomReminders&) const = default;
};
using ReminderChoice = std::variant<PreserveReminders, CalendarDefaultReminders, NoReminders, CustomReminders>;

inline constexpr std::int32_t kMaxReminderMinutes = 40320;
inline constexpr std::uint32_t kMaxRepeatInterval = 999;

struct ExternalEventForm {
  std::string calendar_id;
  std::string title;
  std::string description;
  std::string location;
  std::string start_text;  // "YYYY-MM-DD" all-day, else "YYYY-MM-DD HH:MM" in the editor zone
  std::string end_text;    // all-day: the last day, inclusive
  ReminderChoice reminders = PreserveReminders{};
  std::uint32_t repeat_interval = 1;
  std::optional<Date> repeat_until;
  bool all_day = false;
  bool free = false;
  bool availability_edited = false;
  bool repeat_editable = false;
  bool repeat_custom = false;  // the stored rule is one the form cannot show
  bool repeat_edited = false;
  bool reminders_edited = false;
  RepeatFrequency repeat_frequency = RepeatFrequency::None;

  /// The form for `event` of `calendar`, times shown in `zone`. Never
  /// fails: unreadable JSON falls back to busy, kept reminders and no
  /// (or a kept custom) repeat.
  static ExternalEventForm from_event(const ExternalCalendar& calendar, const ExternalEvent& event,
                                      const std::string& zone);
  bool operator==(const ExternalEventForm&) const = default;
};

/// The form behind its mutex; every reader and writer locks it.
class SharedForm {
 public:
  explicit SharedForm(ExternalEventForm form) : m_form(std::move(form)) {}
  ExternalEventForm snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_form;
  }
  template <class F>
  auto with(F&& use) {
    std::lock_guard lock(m_mutex);
    return use(m_form);
  }

 private:
  mutable std::mutex m_mutex;
  ExternalEventForm m_form;
};
using FormCell = std::shared_ptr<SharedForm>;
/// Set by a handler whose change alters what the form shows; the body
/// rebuilds its pages on the next frame and clears it. UI thread only.
using RebuildCell = std::shared_ptr<bool>;

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
