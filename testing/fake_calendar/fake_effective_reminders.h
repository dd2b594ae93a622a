#pragma once
// The signed-in user's effective reminders for the loopback calendar service:
// HAPI_ListMyEffectiveReminders answers rows (15 texts) firing within the
// asked window, in pages of at most the asked limit, with the total of the
// window. A switch changes the total after a number of pages, as when
// reminders change while a client pages through them.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "testing/fake_calendar/fake_calendar_service.h"

namespace tavik::testing {

class FakeEffectiveReminders {
 public:
  explicit FakeEffectiveReminders(FakeCalendarService& service);
  FakeEffectiveReminders(const FakeEffectiveReminders&) = delete;
  FakeEffectiveReminders& operator=(const FakeEffectiveReminders&) = delete;

  /// `count` reminders of `user`, one a minute from `first_fire_ms`.
  void add_reminders(const std::string& user, std::size_t count, std::int64_t first_fire_ms);
  /// After `pages` answered pages, totals are reported one higher.
  void change_total_after(std::size_t pages);
  /// Rows worked out when asked, listed after the added ones (a user's
  /// reminders as the events' definitions give them).
  using RowSource = std::function<FakeRows(const std::string& user)>;
  void set_row_source(RowSource source);

 private:
  struct State {
    std::mutex mutex;
    std::map<std::string, FakeRows> rows;
    RowSource source;
    std::optional<std::size_t> change_after;
    std::size_t answered = 0;
    std::size_t next_id = 1;
  };
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
