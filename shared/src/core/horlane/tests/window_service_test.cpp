// The event-window client against the calendar service model: windows come
// back as full rows, a held token is answered "reuse", long windows page and
// stale ones are projected.
#include "core/horlane/event_windows.h"

#include "core/horlane/sync_client.h"
#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::core::horlane {
namespace {

using namespace std::chrono;

constexpr std::int64_t kDay = 86'400'000;

EventRow event(std::string id, std::string calendar, std::int64_t start) {
  EventRow row(kEventRowColumns);
  for (std::size_t c = 2; c < row.size(); ++c) row[c] = "c" + std::to_string(c);
  row[0] = std::move(id);
  row[1] = std::move(calendar);
  row[5] = "default";
  row[9] = std::to_string(start);
  row[10] = std::to_string(start + 3'600'000);
  row[19] = "";
  row[28] = "";
  row[29] = "";
  return row;
}

EventWindowRequest january(std::string calendar, std::string known_token = "") {
  const Date first = year{2024} / January / 1;
  const Date end = year{2024} / February / 1;
  return {std::move(calendar), std::move(known_token),
          sys_days(first).time_since_epoch().count() * kDay,
          sys_days(end).time_since_epoch().count() * kDay, first, end};
}

using WindowService = testing::ClientFixture;

TEST_F(WindowService, WindowsArriveAsTheFullRowsTheServiceHolds) {
  const auto jan = january("a");
  const EventRow lunch = event("e1", "a", jan.start_ms + kDay);
  service.add_event(lunch);
  service.add_event(event("e2", "a", jan.end_ms + kDay));  // February: not in the window
  service.add_event(event("e3", "b", jan.start_ms));

  auto reply = horlane_load_event_windows(client(), "u1", {jan});
  ASSERT_TRUE(reply) << reply.error().message;
  ASSERT_EQ(reply->windows.size(), 1u);
  const EventWindow& w = reply->windows[0];
  EXPECT_TRUE(window_is_current(w));
  EXPECT_EQ(w.rows, (std::vector<EventRow>{lunch}));
  EXPECT_EQ(w.sync_token, service.window_token("a", jan.start_ms, jan.end_ms));

  // Holding the current token, the window is reused and acknowledged.
  const auto held = january("a", w.sync_token);
  WindowTables tables = WindowTables::build({held}, {"a"});
  auto again = horlane_load_event_windows(client(), "u1", {held});
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_TRUE(again->windows.empty());
  EXPECT_TRUE(handle_status_rows(again->status_rows, tables).empty());
  ASSERT_EQ(tables.acks.size(), 1u);
  ASSERT_TRUE(ack_sync_client(client(), "u1", tables.acks, again->ack_text));
  EXPECT_EQ(service.acknowledged().size(), 1u);
  ASSERT_EQ(current_window_records(tables).size(), 1u);

  // A change to the calendar makes the held token stale.
  EventRow moved = lunch;
  moved[9] = std::to_string(jan.start_ms + 2 * kDay);
  service.add_event(moved);
  auto changed = horlane_load_event_windows(client(), "u1", {held});
  ASSERT_TRUE(changed);
  ASSERT_EQ(changed->windows.size(), 1u);
  EXPECT_EQ(changed->windows[0].rows[0][9], moved[9]);
}

TEST_F(WindowService, LongWindowsAreFetchedPageByPage) {
  const auto jan = january("a");
  for (int i = 0; i < 130; ++i) service.add_event(event("e" + std::to_string(i), "a", jan.start_ms + i * 60'000));
  auto reply = horlane_load_event_windows(client(), "u1", {jan});
  ASSERT_TRUE(reply) << reply.error().message;
  EventWindow w = reply->windows.at(0);
  EXPECT_TRUE(w.has_more);
  EXPECT_EQ(w.rows.size(), 120u);
  ASSERT_TRUE(page_window(client(), w));
  EXPECT_EQ(w.rows.size(), 130u);
  EXPECT_FALSE(w.has_more);
  EXPECT_EQ(service.requests("HAPI_ListEventsUnified").size(), 1u);
}

TEST_F(WindowService, StaleWindowsAreProjectedAndFreeBusyIsAnswered) {
  const auto jan = january("a");
  service.add_event(event("e1", "a", jan.start_ms));
  service.set_calendar_stale("a", true);
  auto reply = horlane_load_event_windows(client(), "u1", {jan});
  ASSERT_TRUE(reply) << reply.error().message;
  const EventWindow& w = reply->windows.at(0);
  EXPECT_FALSE(window_is_current(w));
  const WindowTables tables = WindowTables::build({jan}, {"a"});
  auto coverage = window_coverage(w, tables);
  ASSERT_TRUE(coverage);
  auto projected = project_window(client(), w, coverage->requests, {"scope"});
  ASSERT_TRUE(projected) << projected.error().message;
  ASSERT_EQ(projected->size(), 1u);
  EXPECT_EQ((*projected)[0][0], "e1");

  service.add_busy("fb", jan.start_ms, jan.start_ms + kDay);
  service.add_busy("other", jan.start_ms, jan.start_ms + kDay);
  auto busy = horlane_free_busy_query(client(), jan.start_ms, jan.end_ms, {"fb"});
  ASSERT_TRUE(busy) << busy.error().message;
  EXPECT_EQ(*busy, (std::vector<FreeBusyInterval>{{"fb", jan.start_ms, jan.start_ms + kDay}}));
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
