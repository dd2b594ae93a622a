#pragma once
// The wellbeing service's reads behind the habit detail page, the timer
// dialog and the check-in dialog, over FakeWellbeing's records: a habit's
// policy history and its log entries by pages of `limit` records with
// "<letter><offset>" cursors, the open timers that habit reads carry, and
// scripted misbehaviour of those listings and of the date windows. Reads
// need a signed-in session and the service's generation.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace tavik::testing {

/// How a paged listing misbehaves from now on.
enum class FakeListingFault {
  None,
  EndlessCursors,   // every page says more follows, each with a new cursor
  RepeatedCursor,   // every page says more follows under the same cursor
  CompleteWithMore, // the section is complete while the reply says more follows
};

/// One scripted run of date-window pages for one window.
enum class FakeWindowFault {
  EndlessCursors,      // 101 incomplete pages, each with a new cursor
  RepeatedCursor,      // two incomplete pages under the same cursor
  CompleteWithCursor,  // a complete page that names a cursor
  DayOutside,          // a complete page with a cell dated on the window's end
  DayOnTwoPages,       // the first day on the first page and again on the second
  OtherGeneration,     // a complete page of another generation
};

/// The open timers of the named habits: stored "timer" records whose parent
/// is one of them (deleted and finished ones too, so clients' checks can be
/// tried).
FakeRows fake_timer_rows(const FakeWellbeingModel& model, const std::vector<std::string>& habit_uuids);

/// A day cell row of sixteen texts: a met boolean goal of `habit` on `date`
/// under a fixed policy.
FakeTexts fake_day_cell(const std::string& habit, const std::string& date);

class FakeWellbeingDetail {
 public:
  /// Installs "HAPI_ListWellbeingHabitPolicies" and
  /// "HAPI_ListMyWellbeingHabitLogs" on `service`; `wellbeing` keeps the records.
  FakeWellbeingDetail(FakeCalendarService& service, FakeWellbeing& wellbeing);

  /// The service clock of these listings and of habit reads (the system
  /// clock until set).
  void set_server_now_ms(std::int64_t ms);
  /// Records per page, below the request's limit (0: the limit).
  void set_page_size(std::size_t records);
  void set_listing_fault(const std::string& op, FakeListingFault fault);
  /// Queues the pages of `fault` for the next date-window requests.
  void queue_window_fault(FakeWindowFault fault, const std::string& habit, const std::string& from_date,
                          const std::string& to_date);

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
