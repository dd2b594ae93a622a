/*
 * Runs year_density_step frame by frame against a fake calendar service and checks what is asked,
 * when it is asked and what ends up in the calendar store. Each frame gets its time as an argument
 * and waits for the load it started, whose result the next frame then takes. The default setup
 * holds calendars c1 and c2 in UTC with 2026 visible, which makes the loaded window 2025 to 2027.
 * Most checks compare the requests the service received with the deadline kept in the cells.
 */
#include "host/features/calendar/year_density/year_density_step.h"

#include <functional>

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/calendar_store/mutation_token.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::host::year_density {
namespace {

using namespace std::chrono;
using core::horlane::testing::ServiceClientFixture;
using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;
namespace db = qim_app_shared::core::calendar_store;

constexpr const char* kDensityOp = "HAPI_LoadHorlaneDensityWindows";
// 2026-03-10 09:00 UTC, one hour.
constexpr std::int64_t kMeetingMs = 1773133200000;

core::horlane::Calendar calendar(const std::string& id, const std::string& role) {
  core::horlane::Calendar c;
  c.id = id;
  c.colour = "#336699";
  c.role = role;
  return c;
}

tavik::testing::FakeTexts event(const std::string& id, const std::string& calendar_id, std::int64_t start_ms) {
  // A service row is a list of texts addressed by position. The columns set here are id, calendar,
  // status, start and end in milliseconds; the rest stay empty.
  tavik::testing::FakeTexts row(36);
  row[0] = id;
  row[1] = calendar_id;
  row[4] = "confirmed";
  row[9] = std::to_string(start_ms);
  // 3,600,000 ms make the event one hour long.
  row[10] = std::to_string(start_ms + 3'600'000);
  return row;
}

class YearDensityStep : public ServiceClientFixture {
 protected:
  void SetUp() override {
    ServiceClientFixture::SetUp();
    month->store.set_time_zone("UTC");
    month->store.set_calendars({calendar("c1", "owner"), calendar("c2", "writer")});
    service.add_event(event("e1", "c1", kMeetingMs));
    // The service has to report the role the store holds for c2; a difference would count as a
    // changed calendar and refresh the lists.
    service.set_density_role("c2", "writer");
    cells.visible_years->set(YearRange{2026, 2026});
  }
  void TearDown() override {
    // A load still running uses the fake service, so it must end before the fixture is torn down.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(seconds(20)));
    ServiceClientFixture::TearDown();
  }

  // One frame at `at`, then the load it started runs to its end.
  bool frame(Instant at, bool year_page = true) {
    const bool changed = year_density_step(cells, *month, year_page, at);
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(seconds(20)));
    return changed;
  }
  std::vector<FakeEnvelope> sent() const { return service.requests(kDensityOp); }
  // Reads a day's count by its distance from the start of the held density. With a start of
  // 2025-01-01, 2026-03-10 is day 365 + 68 = 433. A calendar without density, or a date outside
  // the held days, gives nullopt.
  std::optional<qim_app_shared::core::calendar_store::DensityDay> day_cell(const std::string& calendar_id, qim::calendar_time::Date date) {
    auto locked = month->store.lock();
    const auto& entries = locked.state().density_entries;
    auto found = entries.find(calendar_id);
    if (found == entries.end()) return std::nullopt;
    const auto offset = qim::calendar_time::day_number(date) - qim::calendar_time::day_number(found->second.start);
    if (offset < 0 || offset >= static_cast<std::int64_t>(found->second.days.size())) return std::nullopt;
    return found->second.days[static_cast<std::size_t>(offset)];
  }

  std::shared_ptr<pages::calendar_month::CalendarContext> month = pages::calendar_month::CalendarContext::create();
  YearDensityCells cells;
  const Instant t0 = Instant{} + hours(100);
};

TEST_F(YearDensityStep, TheYearPageOpenedFirstSeedsTheStoreAndLoadsThreeYears) {
  auto empty = db::CalendarHandle::create();
  month = pages::calendar_month::CalendarContext::create(empty);
  core::horlane::CalendarLists lists;
  lists.account = "u1";
  lists.working_zone = core::horlane::WorkingZonePair{"Europe/Berlin", ""};
  lists.own = {calendar("c1", "owner")};
  // c1 stands in both lists, yet the store must end up with two rows, c1 and c3, not three.
  lists.shared = {calendar("c1", "reader"), calendar("c3", "freebusy")};
  month->calendar_lists->set({lists, std::nullopt, "u1"});
  service.set_density_role("c3", "freebusy");

  // Another page leaves the store and the service alone.
  EXPECT_FALSE(frame(t0, false));
  EXPECT_TRUE(month->store.calendars().empty());
  EXPECT_TRUE(sent().empty());

  // This frame reports a change because it seeded the store; the load it starts is taken by the
  // next one.
  EXPECT_TRUE(frame(t0));
  const auto rows = month->store.calendars();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(qim::calendar_time::zone_name(month->store.time_zone()), "Europe/Berlin");
  ASSERT_EQ(sent().size(), 1u);
  const auto request = sent()[0];
  // The visible year 2026 gives the three years 2025 to 2027, and the end date is exclusive.
  EXPECT_EQ(request.p3, (std::vector<std::string>{"2025-01-01", "2028-01-01", "Europe/Berlin"}));
  ASSERT_EQ(request.p4.size(), 2u);
  // The second text is the token of density already held, empty on a first load.
  EXPECT_EQ(request.p4[0], (std::vector<std::string>{"c1", ""}));
  EXPECT_EQ(request.p4[1][0], "c3");

  EXPECT_TRUE(frame(t0 + seconds(1)));
  // 09:00 UTC is 10:00 in Berlin, so the meeting stays on March 10.
  const auto busy = day_cell("c1", year{2026} / March / 10);
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->events, 1u);
  EXPECT_EQ(day_cell("c1", year{2026} / March / 11)->events, 0u);
  EXPECT_EQ(day_cell("c3", year{2026} / March / 10)->events, 0u);
}

struct PauseCase {
  const char* name;
  std::function<void()> prepare;
  seconds pause;
  bool counted_from_second_frame;  // the pause starts when the result is taken
};

TEST_F(YearDensityStep, EachOutcomeHoldsTheNextLoadBackForItsPause) {
  const PauseCase cases[] = {
      {"started load", [] {}, seconds(30), false},
      {"failed load", [this] { service.queue_http(kDensityOp, HttpReply{503, "busy", "text/plain"}); }, seconds(5),
       true},
      {"no calendars", [this] { month->store.set_calendars({}); }, seconds(1), false},
      {"signed out",
       [] {
         auto guard = core::kd_core::client_state_lock();
         core::kd_core::client_sign_out_local(guard.session());
       },
       seconds(1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the result and the deadline the previous case left behind, so that each case starts at
    // t0 with a clean pause.
    year_density_reset(cells);
    c.prepare();
    const std::size_t before = sent().size();
    frame(t0);
    const Instant second = t0 + milliseconds(100);
    frame(second);
    // A failure is known only when its result is taken: 100 ms + 5 s gives t0 + 5.1 s. The other
    // pauses run from the first frame.
    const Instant due = (c.counted_from_second_frame ? second : t0) + c.pause;
    EXPECT_EQ(cells.deadline.get(), due);
    // With nothing to ask for the page sleeps until something changes.
    const bool loads = c.pause != kIdlePause;
    EXPECT_EQ(year_density_next_load(cells), loads ? std::optional(due) : std::nullopt);
    EXPECT_FALSE(year_density_needs_frame(cells, *month, due - milliseconds(1)));
    // The deadline itself already counts as due. The idle cases ask for no frame even then,
    // although a frame that does run renews their pause.
    EXPECT_EQ(year_density_needs_frame(cells, *month, due), loads);
    const std::size_t started = sent().size();
    frame(due - milliseconds(1));
    EXPECT_EQ(sent().size(), started);
    EXPECT_EQ(cells.deadline.get(), due);
    frame(due);
    EXPECT_EQ(cells.deadline.get(), due + (loads ? kLoadPause : kIdlePause));
    EXPECT_EQ(sent().size(), loads ? started + 1 : before);

    // Something to ask for at last starts a load without waiting out the pause.
    month->store.set_calendars({calendar("c1", "owner"), calendar("c2", "writer")});
    sign_in("u1", "tok");
    const std::size_t asked = sent().size();
    frame(due + milliseconds(1));
    // The idle cases load 1 ms after their pause was renewed, because having something to ask for
    // clears it. The loading cases started a load at the due time and must wait.
    EXPECT_EQ(sent().size(), loads ? asked : asked + 1);
  }
}

TEST_F(YearDensityStep, AReloadAsksWithTheHeldTokensAndAPendingChangeHoldsItBack) {
  frame(t0);
  frame(t0 + seconds(1));
  ASSERT_TRUE(day_cell("c1", year{2026} / March / 10));
  {
    // While this token lives the store has a pending change. The load has been due since t0 + 30
    // s, but it waits until the scope ends.
    auto change = month->store.begin_mutation();
    EXPECT_FALSE(year_density_needs_frame(cells, *month, t0 + seconds(40)));
    frame(t0 + seconds(40));
    EXPECT_EQ(sent().size(), 1u);
  }
  frame(t0 + seconds(41));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_EQ(requests[1].p4.size(), 2u);
  // rfind with position 0 tests for a prefix. The held density covers the same window, so both
  // calendars send back the token they were given.
  for (const auto& selector : requests[1].p4) EXPECT_TRUE(selector[1].rfind("d1:", 0) == 0) << selector[0];
}

TEST_F(YearDensityStep, ScrollingOutOfTheWindowAsksForTheNewWindowAtOnce) {
  frame(t0);
  frame(t0 + seconds(1));
  ASSERT_EQ(sent().size(), 1u);
  ASSERT_EQ(cells.window.get(), 2025);

  // Within 2025..2027 nothing is due before the pause is over.
  const int wakes_before = wakes();
  year_density_visible_years(cells, 2027, 2027);
  EXPECT_EQ(cells.visible_years->get(), (YearRange{2027, 2027}));
  // The held window still covers 2027, so the range is recorded without waking the page or
  // touching the deadline.
  EXPECT_EQ(wakes(), wakes_before);
  frame(t0 + seconds(2));
  EXPECT_EQ(sent().size(), 1u);

  year_density_visible_years(cells, 2028, 2029);
  EXPECT_GT(wakes(), wakes_before);
  // The years 2028 and 2029 need a window starting in 2027, so the 30 s pause is dropped.
  EXPECT_FALSE(cells.deadline.get());
  frame(t0 + seconds(3));
  const auto requests = sent();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(cells.key, "2027-01-01|2030-01-01|UTC");
  EXPECT_EQ(requests[1].p3[0], "2027-01-01");
  ASSERT_EQ(requests[1].p4.size(), 2u);
  // Density held for 2025 to 2027 does not cover the new window, so no token may be sent with it.
  for (const auto& selector : requests[1].p4) EXPECT_EQ(selector[1], "");
  frame(t0 + seconds(4));
  EXPECT_EQ(month->store.lock().state().density_entries.at("c1").start, year{2027} / January / 1);
}

TEST_F(YearDensityStep, AResultForAnotherZoneIsDroppedAndTheLoadStartsAgain) {
  frame(t0);
  month->store.set_time_zone("Europe/Paris");
  frame(t0 + seconds(1));
  // One frame both drops the UTC result and starts the Paris load, well before the first pause is
  // over.
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1].p3[2], "Europe/Paris");
  EXPECT_TRUE(month->store.lock().state().density_entries.empty());
  frame(t0 + seconds(2));
  EXPECT_EQ(month->store.lock().state().density_entries.at("c1").zone_name, "Europe/Paris");
}

struct RefreshCase {
  const char* name;
  std::function<void(tavik::testing::FakeCalendarService&)> answer;
  bool refresh;
};

TEST_F(YearDensityStep, AnAnswerNamingChangedCalendarsRefreshesTheCalendars) {
  const RefreshCase cases[] = {
      {"calendars as held", [](auto&) {}, false},
      {"one forbidden", [](auto& s) { s.forbid_density("c2"); }, true},
      {"another role", [](auto& s) { s.set_density_role("c1", "reader"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Roles and refusals are set on the service itself, so a new one per case keeps them from
    // leaking into the next.
    tavik::testing::FakeCalendarService fresh;
    fresh.sign_in("u1", "tok");
    fresh.add_event(event("e1", "c1", kMeetingMs));
    fresh.set_density_role("c2", "writer");
    c.answer(fresh);
    // The configuration is copied and the copy changed, leaving the one in use untouched until the
    // new one is set.
    auto config = std::make_shared<core::kd_sockets::BackendConfig>(*client().config);
    config->base_url = fresh.base_url();
    core::kd_sockets::transport_set_backend_config(config);
    month = pages::calendar_month::CalendarContext::create();
    month->store.set_time_zone("UTC");
    month->store.set_calendars({calendar("c1", "owner"), calendar("c2", "writer")});
    year_density_reset(cells);
    frame(t0);
    const auto generation = month->refresh_generation->get();
    frame(t0 + seconds(1));
    // The generation is read after the load but before its result is taken, so a difference comes
    // from the frame that took the answer.
    EXPECT_EQ(month->refresh_generation->get() != generation, c.refresh);
    // The step consumes the flag in the same frame that raised it, so one answer asks for one
    // refresh.
    EXPECT_FALSE(cells.calendar_refresh.load());
  }
}

}  // namespace
}  // namespace qim_app_shared::host::year_density
