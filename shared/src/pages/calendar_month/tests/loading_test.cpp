/*
 * Runs load_event_windows against a scripted service and a real calendar store, then checks the
 * outcome, the store and the calls that were sent. The fixture's script answers each request row
 * by its calendar and token: forbidden, not current, reusable or a full window. Tests steer it
 * through the fixture's fields before they load. Each load needs its own make_load call, which
 * picks up the tokens the store holds by then and refills the request list the script reads by
 * index.
 */
#include "pages/calendar_month/loading.h"

#include <chrono>
#include <optional>

#include "core/calendar_copy/copy_capture.h"
#include "core/calendar_store/mutation_token.h"
#include "core/horlane/event.h"
#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::pages::calendar_month {
namespace {

using namespace std::chrono;
using core::horlane::testing::ClientFixture;
using tavik::testing::FakeEnvelope;
using tavik::testing::FakeRows;
using tavik::testing::FakeTexts;
using tavik::testing::HttpReply;
namespace db = qim_app_shared::core::calendar_store;

using Date = core::horlane::Date;
const Date kMay = year{2025} / May / 1;
const Date kJun = year{2025} / June / 1;
// Only ends the June window; nothing is loaded for July.
const Date kJul = year{2025} / July / 1;

// Counts hours from the epoch in UTC: 1 May 2025 is day 20209, so hour 0 gives 1746057600000 and
// hour 9 gives 09:00 UTC that day.
std::int64_t ms(Date d, int hour = 0) {
  return (sys_days(d).time_since_epoch().count() * 24 + hour) * 3'600'000LL;
}

core::horlane::Calendar calendar(std::string id, std::string role) {
  core::horlane::Calendar c;
  c.id = std::move(id);
  c.colour = "#3366aa";
  c.role = std::move(role);
  return c;
}

/// One returned window: instance rows that share one template per calendar.
FakeEnvelope window_object(const std::string& calendar, std::size_t request_index, const EventWindowRequest& r,
                           const std::string& token, int events, bool has_more = false) {
  FakeEnvelope w = FakeEnvelope::success("");
  w.p3 = FakeTexts(16);
  w.p3[2] = std::to_string(r.start_ms);
  w.p3[3] = std::to_string(r.end_ms);
  w.p3[5] = calendar;
  w.p3[6] = std::to_string(request_index);
  // The index of the request row this window answers, sent back as text.
  w.p3[8] = has_more ? "1" : "0";
  // The cursor and key are filled only when more pages follow, so a complete window carries both
  // blank.
  w.p3[9] = has_more ? "cursor-1" : "";
  w.p3[10] = has_more ? "key-1" : "";
  w.p3[14] = token;
  w.p3[15] = "current";
  for (int i = 0; i < events; ++i) {
    // One event a day at 09:00 UTC, lasting an hour: in the May window, i = 2 runs on 3 May from
    // 09:00 to 10:00. The tests look rows up by the id built here, calendar, window start and i.
    const std::int64_t start = r.start_ms + (i * 24 + 9) * 3'600'000LL;
    w.p4.push_back({calendar + "-" + std::to_string(r.start_ms) + "-" + std::to_string(i), "T-" + calendar,
                    std::to_string(start), std::to_string(start + 3'600'000)});
  }
  FakeTexts tmpl(31);
  // Must equal the second field of the rows above, which is how an instance finds its template.
  tmpl[0] = "T-" + calendar;
  tmpl[3] = calendar;
  tmpl[6] = "confirmed";
  tmpl[7] = "default";
  tmpl[8] = "Standup";
  w.p5 = {{tmpl}};
  return w;
}

// Holds the store and the shared cells a load reads and writes, and keeps them across several
// loads in one test, so a second load meets what the first one left behind.
class EventWindowLoading : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    core::kd_sockets::transport_set_backend_config(client().config);
    // Rows that carry a token the service still considers valid are answered
    // "reuse" (with a request to acknowledge); the others get their window.
    service.script("HAPI_LoadHorlaneEventWindows", [this](const FakeEnvelope& request) {
      FakeEnvelope reply = FakeEnvelope::success(request.req);
      reply.p3 = FakeTexts(12);
      // These two values come back in the `gap` and `radius` cells, which both start at 0, so 300
      // and 3 there can only have come from this reply.
      reply.p3[10] = "300";
      reply.p3[11] = "3";
      for (std::size_t i = 0; i < request.p4.size(); ++i) {
        const FakeTexts& row = request.p4[i];
        // The service keeps one sync token per calendar and instant range.
        const std::string token = "tok-" + row[0] + "-" + row[1];
        // The forbidden and stale calendars are tested before the token, so neither is ever
        // answered with "reuse".
        if (row[0] == forbidden_) {
          FakeTexts status(10);
          status[0] = std::to_string(i);
          status[1] = row[0];
          status[2] = row[1];
          status[3] = row[2];
          status[5] = "forbidden";
          reply.p4.push_back(status);
        } else if (row[0] == stale_) {
          FakeEnvelope w = window_object(row[0], i, requests_[i], "", 0);
          // Replaces the "current" that window_object wrote; this window also has no events and a
          // blank token.
          w.p3[15] = "projection_required";
          reply.p6.push_back(w);
        } else if (row.size() > 3 && row[3] == token) {
          FakeTexts status(10);
          status[0] = std::to_string(i);
          status[1] = row[0];
          status[2] = row[1];
          status[3] = row[2];
          status[5] = "reuse";
          status[7] = token;
          status[9] = "1";
          reply.p4.push_back(status);
        } else {
          // Only the first row, calendar "a" in May, is ever paged; the other windows arrive
          // complete.
          reply.p6.push_back(window_object(row[0], i, requests_[i], token, 3, paged_ && i == 0));
        }
      }
      return HttpReply::json(reply.to_json());
    });
  }
  void TearDown() override {
    // Undone before the base fixture tears down the client this configuration came from.
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }

  // Requests run a-May, a-June, b-May, b-June. The script looks up requests_ by the number of the
  // row it received, so this list must keep the order in which the rows are sent.
  EventWindowLoad make_load() {
    requests_.clear();
    for (const char* calendar : {"a", "b"}) {
      for (auto [first, end] : {std::pair{kMay, kJun}, std::pair{kJun, kJul}}) {
        // The token is looked up in the store at this moment: blank before the first load, the
        // kept one afterwards.
        requests_.push_back({calendar, known_window_token(store, calendar, first, end), ms(first), ms(end), first, end});
      }
    }
    EventWindowLoad load;
    load.window_key = "2025-05";
    load.credentials = client().credentials;
    load.sync_owner_id = "u1";
    load.client_id = "client-1";
    load.registration_key = "u1:client-1";
    load.requests = requests_;
    load.own_calendars = {calendar("a", "owner"), calendar("b", "writer")};
    load.shared_calendars = shared_;
    load.zone_name = "Europe/Paris";
    load.calendar_ids = {"a", "b"};
    load.store = store;
    load.load_generation = generation;
    load.registered_key = registered;
    load.min_load_gap_ms = gap;
    load.month_radius = radius;
    // The epoch and the generation are captured here, so a test makes a load outdated by changing
    // the store or the cell after this call.
    load.expected_epoch = store.mutation_epoch();
    load.generation_at_launch = generation->get();
    load.first_date = kMay;
    load.end_date = kJul;
    load.anchor_date = kMay;
    // True until a load has written this key into `registered`, so a second load built from the
    // same fixture does not register again.
    load.needs_registration = registered->get() != load.registration_key;
    return load;
  }

  db::CalendarHandle store = db::CalendarHandle::create();
  std::shared_ptr<SharedCell<std::uint64_t>> generation = std::make_shared<SharedCell<std::uint64_t>>(7);
  std::shared_ptr<SharedCell<std::optional<std::string>>> registered =
      std::make_shared<SharedCell<std::optional<std::string>>>();
  std::shared_ptr<SharedCell<std::uint64_t>> gap = std::make_shared<SharedCell<std::uint64_t>>(0);
  std::shared_ptr<SharedCell<std::int32_t>> radius = std::make_shared<SharedCell<std::int32_t>>(0);
  std::vector<EventWindowRequest> requests_;
  std::vector<core::horlane::Calendar> shared_;
  bool paged_ = false;
  std::string forbidden_;
  std::string stale_;
};

TEST_F(EventWindowLoading, FirstLoadFillsTheStoreAndRecordsItsWindows) {
  auto outcome = load_event_windows(make_load());
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_FALSE(outcome->superseded);
  EXPECT_FALSE(outcome->incomplete);
  EXPECT_FALSE(outcome->sync_token.empty());

  EXPECT_EQ(qim::calendar_time::zone_name(store.time_zone()), "Europe/Paris");
  EXPECT_EQ(store.calendars().size(), 2u);
  // Index 2 is the last of the three events in a window, so the whole window must have arrived.
  EXPECT_TRUE(store.event_row("a-" + std::to_string(ms(kMay)) + "-2"));
  EXPECT_TRUE(store.event_row("b-" + std::to_string(ms(kJun)) + "-0"));
  const auto windows = store.loaded_windows();
  // Two calendars over two months, one record for each pair.
  ASSERT_EQ(windows.size(), 4u);
  EXPECT_EQ(windows[0].calendar_id, "a");
  EXPECT_EQ(windows[0].sync_token, "tok-a-" + std::to_string(ms(kMay)));
  const std::vector<std::string> ids{"a", "b"};
  EXPECT_TRUE(store.windows_cover(ids, kMay, kJul));

  EXPECT_EQ(service.registrations().size(), 1u);
  EXPECT_EQ(registered->get(), std::optional<std::string>("u1:client-1"));
  EXPECT_EQ(gap->get(), 300u);
  EXPECT_EQ(radius->get(), 3);
  // No calendar here has the free/busy role and no window was answered with "reuse", so neither
  // call has a reason to go out.
  EXPECT_TRUE(service.requests("HAPI_FreeBusyQuery").empty());
  EXPECT_TRUE(service.requests("HAPI_AckHorlaneSyncClient").empty());
  EXPECT_GE(wakes(), 1);
}

// What a load brought is saved for the account as it arrives; a new store
// filled from that copy shows the same calendars and events, yet counts no
// window as loaded, so the pages' next load asks the service for them all.
TEST_F(EventWindowLoading, ALoadIsSavedAndItsCopyShowsInANewStoreWithoutCountingAsLoaded) {
  namespace copy = core::calendar_copy;
  ASSERT_TRUE(load_event_windows(make_load()));
  // The copy is filed under the load's sync_owner_id, "u1".
  auto read = copy::load_calendar_copy(*copy::calendar_copy_path("u1"));
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_TRUE(*read) << "nothing was saved";
  EXPECT_EQ((*read)->zone_name, "Europe/Paris");
  EXPECT_EQ((*read)->events.size(), 12u) << "two calendars, two months, three events each";

  // This store has seen no load, so it accepts the copy; the filled store at the end of the test
  // refuses the same one.
  auto fresh = db::CalendarHandle::create();
  ASSERT_TRUE(copy::show_calendar_copy(fresh, **read));
  EXPECT_EQ(qim::calendar_time::zone_name(fresh.time_zone()), "Europe/Paris");
  EXPECT_EQ(fresh.calendars(), store.calendars());
  const auto shown = fresh.query_event_rows_by_day_key_range(kMay, kJul);
  EXPECT_EQ(shown, store.query_event_rows_by_day_key_range(kMay, kJul));
  EXPECT_EQ(shown.size(), 12u);
  EXPECT_TRUE(fresh.loaded_windows().empty());
  const std::vector<std::string> ids{"a", "b"};
  EXPECT_FALSE(fresh.windows_cover(ids, kMay, kJul));

  // Once the service's answer is in, the copy stands back.
  EXPECT_FALSE(copy::show_calendar_copy(store, **read));
}

TEST_F(EventWindowLoading, SecondLoadSendsKnownTokensAcknowledgesAndChangesNothing) {
  ASSERT_TRUE(load_event_windows(make_load()));
  // Taken between the two loads: a load answered only with "reuse" must leave the revision as it
  // was.
  const auto revision = store.revision();
  auto second = make_load();
  EXPECT_FALSE(second.needs_registration);
  auto outcome = load_event_windows(std::move(second));
  ASSERT_TRUE(outcome) << outcome.error();

  const auto sent = service.requests("HAPI_LoadHorlaneEventWindows");
  ASSERT_EQ(sent.size(), 2u);
  // at() throws when a row was sent without its token field, so a missing token fails the test
  // instead of reading past the row.
  for (const auto& row : sent[1].p4) EXPECT_EQ(row.at(3), "tok-" + row[0] + "-" + row[1]);
  EXPECT_EQ(service.registrations().size(), 1u);
  const auto acks = service.requests("HAPI_AckHorlaneSyncClient");
  ASSERT_EQ(acks.size(), 1u);
  // All four reused windows are acknowledged in one call, one row each.
  EXPECT_EQ(acks[0].p4.size(), 4u);
  EXPECT_EQ(store.revision(), revision);
  EXPECT_EQ(store.loaded_windows().size(), 4u);
}

TEST_F(EventWindowLoading, EveryCalendarReusesItsOwnWindowFromTheSecondLoad) {
  service.script("HAPI_LoadHorlaneEventWindows", {});  // the service model answers
  for (const char* calendar : {"a", "b"}) {
    for (Date month : {kMay, kJun}) {
      FakeTexts row(36);
      // One event per calendar and month, from 09:00 to 10:00 UTC on the first day, with an id
      // such as "a-" followed by the month's start.
      row[0] = std::string(calendar) + "-" + std::to_string(ms(month));
      row[1] = calendar;
      row[5] = "default";
      row[9] = std::to_string(ms(month, 9));
      row[10] = std::to_string(ms(month, 10));
      service.add_event(row);
    }
  }
  for (int run = 0; run < 3; ++run) {
    auto outcome = load_event_windows(make_load());
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_FALSE(outcome->superseded);
  }
  const auto sent = service.requests("HAPI_LoadHorlaneEventWindows");
  ASSERT_EQ(sent.size(), 3u);
  // Starts at the second load, since the first had no tokens to send.
  for (std::size_t run = 1; run < sent.size(); ++run) {
    ASSERT_EQ(sent[run].p4.size(), 4u);
    for (const auto& row : sent[run].p4) {
      EXPECT_EQ(row.at(3), service.window_token(row[0], std::stoll(row[1]), std::stoll(row[2])));
    }
  }
  EXPECT_EQ(service.windows_sent(), 4u);  // the first load's only
  const std::vector<std::string> ids{"a", "b"};
  EXPECT_TRUE(store.windows_cover(ids, kMay, kJul));
  EXPECT_TRUE(store.event_row("b-" + std::to_string(ms(kJun))));
}

TEST_F(EventWindowLoading, AMutationBegunWhilePagingStopsTheLoad) {
  paged_ = true;
  // Declared outside the script, so the mutation is still open when the load carries on after this
  // page.
  std::optional<db::MutationToken> token;
  service.script("HAPI_ListEventsUnified", [&](const FakeEnvelope& request) {
    token = store.begin_mutation();  // the user saves an event meanwhile
    FakeEnvelope page = FakeEnvelope::success(request.req);
    page.p3 = FakeTexts(9);
    // Says that no page follows, so it is the mutation that stops the load and not the paging.
    page.p3[1] = "0";
    return HttpReply::json(page.to_json());
  });
  auto outcome = load_event_windows(make_load());
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_TRUE(outcome->superseded);
  EXPECT_TRUE(outcome->sync_token.empty());
  EXPECT_EQ(service.requests("HAPI_ListEventsUnified").size(), 1u);
  // The page's events were already received, but an overtaken load writes none of them and records
  // no window.
  EXPECT_FALSE(store.event_row("a-" + std::to_string(ms(kMay)) + "-0"));
  EXPECT_TRUE(store.loaded_windows().empty());
  EXPECT_EQ(store.calendars().size(), 2u) << "calendars written before the window stay";
}

TEST_F(EventWindowLoading, WindowsThatAreNotCurrentAreProjectedAndForbiddenCalendarsRemoved) {
  store.set_calendars({calendar("c", "owner")});
  // An event of calendar "c" from before the load; it has to go once the service answers that the
  // calendar is forbidden.
  store.put_event_row(db::EventRow{{"old-c", "c", "", "", "confirmed", "default", "x", "", "",
                                       std::to_string(ms(kMay, 9)), std::to_string(ms(kMay, 10))},
                                      nullptr}, db::RowKind::Staged);
  stale_ = "b";
  forbidden_ = "c";
  service.script("HAPI_ProjectEventsUnified", [](const FakeEnvelope& request) {
    FakeEnvelope page = FakeEnvelope::success(request.req);
    page.p3 = FakeTexts(9);
    // The page calls itself current, yet the window must still not count as loaded, as the last
    // check shows.
    page.p3[8] = "current";
    page.p4 = {{"b-projected-" + request.p3[0], "T", request.p3[0], request.p3[0]}};
    FakeTexts tmpl(31);
    tmpl[0] = "T";
    tmpl[3] = "b";
    // The template says "recurrence_master", while the projected instance must read back as
    // "recurrence_clone".
    tmpl[7] = "recurrence_master";
    tmpl[1] = "master";
    page.p5 = {{tmpl}};
    return HttpReply::json(page.to_json());
  });
  auto load = make_load();
  load.calendar_ids = {"a", "b", "c"};
  load.requests.push_back({"c", "", ms(kMay), ms(kJun), kMay, kJun});
  // Keeps the script's list in step with the fifth row just added to the load.
  requests_ = load.requests;
  load.projection_scope = {" ", "series"};
  auto outcome = load_event_windows(std::move(load));
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_TRUE(outcome->incomplete);
  EXPECT_EQ(outcome->projection_scope, (std::vector<std::string>{" ", "series"}));

  // One projection for each of b's two months; "a" came back current and "c" was forbidden.
  EXPECT_EQ(service.requests("HAPI_ProjectEventsUnified").size(), 2u);
  const auto projected = store.event("b-projected-" + std::to_string(ms(kMay)));
  ASSERT_TRUE(projected);
  EXPECT_EQ(projected->kind, "recurrence_clone");
  EXPECT_FALSE(store.event_row("old-c"));
  const std::vector<std::string> only_a{"a"}, only_b{"b"};
  EXPECT_TRUE(store.windows_cover(only_a, kMay, kJul));
  EXPECT_FALSE(store.windows_cover(only_b, kMay, kJun)) << "a projection is not a current window";
}

TEST_F(EventWindowLoading, AnOvertakenLoadMakesNoCall) {
  auto load = make_load();
  // The load was built with generation 7, so it is already outdated when it starts and must stop
  // before any request, registration included.
  generation->set(8);
  auto outcome = load_event_windows(std::move(load));
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->superseded);
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(EventWindowLoading, FreeBusyCalendarsAreQueriedAndApplied) {
  // Spaces and capitals in the role must not keep the calendar from being recognised as free/busy.
  shared_ = {calendar("fb", " FreeBusy ")};
  service.script("HAPI_FreeBusyQuery", [](const FakeEnvelope& request) {
    FakeEnvelope reply = FakeEnvelope::success(request.req);
    // The second interval starts at "x", which is no number, so it is dropped and one interval
    // remains.
    reply.p4 = {{"", "", "fb", "", std::to_string(ms(kMay, 10)), std::to_string(ms(kMay, 11))},
                {"", "", "fb", "", "x", "7"}};
    return HttpReply::json(reply.to_json());
  });
  ASSERT_TRUE(load_event_windows(make_load()));
  const auto sent = service.requests("HAPI_FreeBusyQuery");
  ASSERT_EQ(sent.size(), 1u);
  // Only the shared calendar is asked about; "a" and "b" load their events through windows.
  EXPECT_EQ(sent[0].p4, (FakeRows{{"calendar", "fb"}}));
  auto locked = store.lock();
  ASSERT_EQ(locked.state().free_busy_intervals.size(), 1u);
  EXPECT_EQ(locked.state().free_busy_intervals[0].start_ms, ms(kMay, 10));
}

TEST_F(EventWindowLoading, APagingErrorKeepsWhatWasAppliedBefore) {
  paged_ = true;
  service.script("HAPI_ListEventsUnified", [](const FakeEnvelope& request) {
    FakeEnvelope page = FakeEnvelope::success(request.req);
    page.p3 = FakeTexts(9);
    page.p3[1] = "1";  // more pages, but no cursor to reach them
    return HttpReply::json(page.to_json());
  });
  auto outcome = load_event_windows(make_load());
  ASSERT_FALSE(outcome);
  // The missing cursor belongs to a ListEventsUnified page, but the error carries the name of the
  // window load that was paging.
  EXPECT_EQ(outcome.error(), "LoadHorlaneEventWindows returned has_more=1 with empty cursor");
  // Calendars are written before the windows are paged, so they survive the error, while no window
  // is recorded.
  EXPECT_EQ(store.calendars().size(), 2u);
  EXPECT_TRUE(store.loaded_windows().empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month
