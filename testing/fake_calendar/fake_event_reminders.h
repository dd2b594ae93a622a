#pragma once
// Setting an event's reminders for the loopback calendar service:
// HAPI_SetEventReminders replaces the caller's own personal definitions, and
// the group ones only when the caller may manage the calendar's group
// reminders; the event's version rises and the write enters the sync log.

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "testing/fake_calendar/fake_calendar_series.h"

namespace tavik::testing {

class FakeEventReminders {
 public:
  FakeEventReminders(FakeCalendarService& service, FakeCalendarSeries& series);
  FakeEventReminders(const FakeEventReminders&) = delete;
  FakeEventReminders& operator=(const FakeEventReminders&) = delete;

  /// This user may not change group reminders (their group rows stay).
  void deny_group_reminders(const std::string& user_id);

 private:
  struct State {
    std::mutex mutex;
    std::set<std::string> denied;
    std::size_t next_id = 1;
  };
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
