#pragma once
// Repeating events and reminder definitions for the loopback calendar
// service: series (a master row, its occurrences keyed by series id in column
// 19 and scheduled start in column 21, exceptions among them) with their
// eleven-text recurrence details, the edit-context request that reads them,
// and the listing of an event's stored reminder definitions.
//
// Attach one to a FakeCalendarService; it answers HAPI_GetEventEditContext,
// HAPI_GetEventRecurrenceSet and HAPI_ListEventReminderDefinitions for
// signed-in credentials. A series the client created (a master with a rule)
// has the recurrence details of its rule. Queued replies of the service
// still win over it.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "testing/fake_calendar/fake_calendar_service.h"

namespace tavik::testing {

class FakeCalendarSeries {
 public:
  explicit FakeCalendarSeries(FakeCalendarService& service);
  FakeCalendarSeries(const FakeCalendarSeries&) = delete;
  FakeCalendarSeries& operator=(const FakeCalendarSeries&) = delete;

  /// A series: its master row (column 0 the series id) and its recurrence
  /// details (eleven texts, text 0 the series id).
  void add_series(FakeTexts master, FakeTexts recurrence);
  /// An occurrence row of a series (column 19 the series, 21 its key).
  void add_occurrence(FakeTexts row);
  /// Stored reminder definitions of an event or series (rows of 12+ texts).
  void set_reminder_definitions(const std::string& event_id, FakeRows rows);
  /// The stored reminder definitions of an event or series.
  FakeRows reminder_definitions(const std::string& event_id) const;
  /// Every event's or series' stored reminder definitions, by its id.
  std::map<std::string, FakeRows> all_reminder_definitions() const;
  /// The recurrence details given with `add_series`; empty when none were.
  FakeTexts recurrence(const std::string& series_id) const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::map<std::string, FakeTexts> recurrence;
    std::map<std::string, FakeRows> reminders;
  };
  static FakeTexts details_of(const State& state, const std::map<std::string, FakeTexts>& events,
                              const std::string& series_id);
  FakeCalendarService& m_service;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
