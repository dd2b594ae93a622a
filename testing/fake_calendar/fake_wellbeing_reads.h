#pragma once
// The wellbeing service's read operations over FakeWellbeing's records:
// Bootstrap (records and the cells of a date span), incremental sync over a
// change log (cursor, has_more, sync state, invalidations), the habit
// catalogue by pages, multi-habit date windows by pages, the reflection
// journal's day markers (kept up with the stored reflections, filtered by
// the search text) and the affirmation automation. The cells follow the log:
// every log write works out the cells of the days it touches anew and sends
// them with its reply. Each account reads only its own records and the cells
// of its own habits. Reads need a signed-in session and the service's
// generation (a Bootstrap may come without one).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace tavik::testing {

/// One entry of the sync change log: records stored when it is logged, and
/// invalidation texts ({"habit_uuids","ranges","sections"}) sent with it.
struct FakeWellbeingChange {
  FakeRows records;
  std::vector<std::string> invalidations;
};

class FakeWellbeingReads {
 public:
  /// Installs the six reads on `service`; `wellbeing` keeps the records.
  FakeWellbeingReads(FakeCalendarService& service, FakeWellbeing& wellbeing);

  /// A day cell row of sixteen texts (habit, date, period start, ...),
  /// replacing one of the same habit and date; periods by period start.
  void put_cell(FakeTexts cell);
  void put_period(FakeTexts cell);
  /// Works out the cells of `habit` on `date` anew from its log (and, under
  /// a quota, of the period holding it), each one version on; log writes
  /// do this for the days they touch.
  void refresh_cells(const std::string& habit, const std::string& date);
  /// Stores the change's records and appends it to the sync log.
  void log_change(FakeWellbeingChange change);
  /// The day marker of a reflection of `owner` on `date`.
  void put_reflection_marker(const std::string& owner, const std::string& date, bool complete,
                             std::int64_t version);
  /// The affirmation configuration body (JSON object) and its version.
  void set_affirmation_config(std::string body, std::int64_t version);
  /// The service clock (the system clock until set) and the Bootstrap's
  /// current_dates (a JSON array text).
  void set_server_now_ms(std::int64_t ms);
  void set_current_dates(std::string json_array);
  /// The settings body (JSON object) an account that has none finds on its
  /// first Bootstrap, as its own record; unset: none is made.
  void set_new_account_settings(std::string body);
  /// The same, made for the account (its uuid) when it first needs them:
  /// an account's days count in its own zone.
  void set_new_account_settings(std::function<std::string(const std::string& owner)> settings_of);
  /// Cells per window page and habits per catalogue page (0: no paging).
  void set_window_page_size(std::size_t cells);
  void set_habit_page_size(std::size_t habits);
  /// Spoils the next read of `op`: a code ("219902", "219903", ...) or a
  /// rate limit answers instead of it; a roll-over moves the service to a
  /// new generation before the read is handled.
  void inject(const std::string& op, WellbeingFault fault);

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
