/*
 * Runs the density load against a scripted service and applies its results to a real calendar
 * store. The fixture's handler answers every selector it is sent, so the cases can count requests
 * and windows and steer the outcome through the fixture's forbidden and answer_held members. The
 * cases cover chunking and order, the failure of a single chunk, the slot's refusal of a second
 * start, and the conditions under which a result is applied or dropped.
 */
#include "calendar_year_loading/density_load.h"

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "core/calendar_store/density_state.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/calendar_store/mutation_token.h"
#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::calendar_year_loading {
namespace {

using namespace std::chrono;
using core::horlane::testing::ServiceClientFixture;
using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;
namespace db = qim_app_shared::core::calendar_store;

// 2025, 2026 and 2027 have no leap day, so this window is 1095 days long.
const DensityWindowKey kThreeYears{year{2025} / January / 1, year{2028} / January / 1};

std::vector<DensitySelector> selectors(int count) {
  std::vector<DensitySelector> out;
  for (int i = 0; i < count; ++i) out.push_back({"cal-" + std::to_string(i), ""});
  return out;
}

class DensityLoad : public ServiceClientFixture {
 protected:
  void SetUp() override {
    ServiceClientFixture::SetUp();
    // Every calendar gets one event on the window's second day; ids listed in
    // `forbidden` are refused.
    service.script("HAPI_LoadHorlaneDensityWindows", [this](const FakeEnvelope& request) {
      // The wait ends after 30 seconds at the latest, so a case that never releases the answer
      // can't block the handler for good.
      if (answer_held) answer_held->wait_for(seconds(30));
      FakeEnvelope reply = FakeEnvelope::success(request.req);
      // The answer repeats the request's start, end and zone, then adds the day count: 10 for
      // 2024-03-01 to 2024-03-11, as the end is exclusive.
      reply.p3 = request.p3;
      const auto start = *qim::calendar_time::parse_ymd(request.p3.at(0));
      const auto end = *qim::calendar_time::parse_ymd(request.p3.at(1));
      reply.p3.insert(reply.p3.end(),
                      {std::to_string(qim::calendar_time::day_number(end) - qim::calendar_time::day_number(start)), "1", "1096", "200"});
      for (const auto& selector : request.p4) {
        FakeEnvelope answer = FakeEnvelope::success("");
        // The list is read when a request arrives, so a case may fill it after SetUp, up to the
        // moment it loads.
        if (std::find(forbidden.begin(), forbidden.end(), selector[0]) != forbidden.end()) {
          answer.p3 = {selector[0], "forbidden", "", ""};
        } else {
          answer.p3 = {selector[0], "replace", "d1:" + selector[0], "writer"};
          answer.p4 = {{"1", "1", "1", "0"}};
        }
        reply.p6.push_back(answer);
      }
      return HttpReply::json(reply.to_json());
    });
  }
  DensityLoadRequest request(std::map<DensityWindowKey, std::vector<DensitySelector>> windows,
                             std::uint64_t revision = 0) {
    // The fingerprint is fixed to "fp", which the apply cases pass as the current one when they
    // want a match.
    return DensityLoadRequest{client().credentials, "UTC", "fp", std::move(windows), revision};
  }
  std::vector<std::string> forbidden;
  // When set, the service answers only once it is ready, so a load stays in
  // progress for as long as a case needs it to.
  std::optional<std::shared_future<void>> answer_held;
};

// The windows are listed out of order on purpose: the map sorts them by start, then end, so the
// two that start on 1 March 2024 go out first, the shorter one ahead.
TEST_F(DensityLoad, SendsWindowsInOrderAndSelectorsInChunksOf200) {
  const DensityWindowKey early{year{2024} / March / 1, year{2024} / March / 11};
  const DensityWindowKey early_longer{year{2024} / March / 1, year{2024} / March / 21};
  auto result = load_density_windows(
      request({{kThreeYears, selectors(450)}, {early_longer, selectors(1)}, {early, selectors(1)},
               {{year{2023} / January / 1, year{2023} / January / 2}, {}}}));
  ASSERT_TRUE(result) << result.error();
  // 1 + 1 + 450 windows come back; the 2023 window has no selectors and adds none.
  EXPECT_EQ(result->windows.size(), 452u);
  EXPECT_EQ(result->fingerprint, "fp");

  const auto sent = service.requests("HAPI_LoadHorlaneDensityWindows");
  // One request for each of the two short windows and three for the 450 selectors; the empty
  // window sends none.
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0].p3[1], "2024-03-11");
  EXPECT_EQ(sent[1].p3[1], "2024-03-21");
  EXPECT_EQ(sent[2].p4.size(), 200u);
  EXPECT_EQ(sent[3].p4.size(), 200u);
  EXPECT_EQ(sent[4].p4.size(), 50u);
  // The third chunk starts at selector 400, so none is repeated or skipped between chunks.
  EXPECT_EQ(sent[4].p4.front()[0], "cal-400");
  EXPECT_EQ(sent[2].p3, (std::vector<std::string>{"2025-01-01", "2028-01-01", "UTC"}));
}

TEST_F(DensityLoad, AFailedChunkLeavesOnlyTheError) {
  // The second chunk answers with a role of the wrong case.
  auto answered = std::make_shared<int>(0);
  service.script("HAPI_LoadHorlaneDensityWindows", [answered](const FakeEnvelope& request) {
    FakeEnvelope reply = FakeEnvelope::success(request.req);
    reply.p3 = request.p3;
    reply.p3.insert(reply.p3.end(), {"1095", "1", "1096", "200"});
    for (const auto& selector : request.p4) {
      FakeEnvelope answer = FakeEnvelope::success("");
      // The counter runs across requests: the first chunk takes it to 200, and the 51st selector
      // of the second chunk is the first to get "Owner". The first chunk is therefore accepted
      // before the second one fails.
      answer.p3 = {selector[0], "replace", "d1:x", ++*answered > 250 ? "Owner" : "owner"};
      reply.p6.push_back(answer);
    }
    return HttpReply::json(reply.to_json());
  });
  auto slot = std::make_shared<DensitySlot>();
  auto generation = slot->start("");
  ASSERT_TRUE(generation);
  // The task body is called directly on the test's thread, so the slot already holds its result
  // when the call returns.
  density_load_task(slot, request({{kThreeYears, selectors(450)}}), *generation);
  auto result = slot->take_result();
  // The outer optional says that a result was stored, the inner value whether the load succeeded;
  // here a result is stored and it is an error.
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error(), "invalid density authority");
  // 450 selectors would need three requests; the third is not sent after the second fails.
  EXPECT_EQ(service.requests("HAPI_LoadHorlaneDensityWindows").size(), 2u);
}

TEST_F(DensityLoad, SecondStartIsRefusedAndTheResultLands) {
  // The first load's answer waits until the second start has been refused:
  // on a loaded machine it could otherwise land first and free the slot.
  std::promise<void> answer;
  answer_held = answer.get_future().share();
  auto slot = std::make_shared<DensitySlot>();
  ASSERT_TRUE(density_windows_start_load(slot, request({{kThreeYears, selectors(3)}})));
  // The generation is kept to show that the refused start leaves the running task's generation
  // unchanged, which that task needs to store its result.
  const auto generation = slot->generation();
  EXPECT_EQ(density_windows_start_load(slot, request({})).error().message, "task already in progress");
  EXPECT_EQ(slot->generation(), generation);
  answer.set_value();
  std::optional<client_task::TaskResult<DensityLoadResult>> result;
  // The load finishes on a worker, so the case polls the slot, for up to 30 seconds.
  const auto result_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!result && std::chrono::steady_clock::now() < result_end) {
    result = slot->take_result();
    if (!result) std::this_thread::sleep_for(milliseconds(10));
  }
  ASSERT_TRUE(result && *result);
  EXPECT_EQ((*result)->windows.size(), 3u);
}

TEST_F(DensityLoad, ForbiddenAnswerEmptiesTheCalendarAndAsksForAReload) {
  auto store = db::CalendarHandle::create();
  store.set_time_zone("UTC");
  auto writable = [](std::string id) {
    core::horlane::Calendar c;
    c.id = std::move(id);
    c.colour = "#112233";
    c.role = "writer";
    return c;
  };
  store.set_calendars({writable("cal-0"), writable("cal-1")});
  // The event and the free-busy interval below belong to cal-0, so the forbidden answer has
  // something to remove.
  store.put_event_row(db::EventRow{{"e0", "cal-0", "", "", "confirmed", "default", "T", "", "",
                                       "1735776000000", "1735779600000"},
                                      nullptr}, db::RowKind::Staged);
  store.set_free_busy_intervals({{"cal-0", 1, 2}});
  // This leaves the store with a loaded window, which the forbidden answer must take away again.
  store.apply_bootstrap_calendars("UTC", store.calendars(), {}, year{2025} / January / 1,
                               year{2025} / February / 1, {}, "tok", "current");
  forbidden = {"cal-0"};

  // The revision is read after all the setup; a store change after this point would make the
  // result too old to apply.
  auto result = load_density_windows(request({{kThreeYears, selectors(2)}}, store.revision()));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->forbidden, (std::vector<std::string>{"cal-0"}));
  const auto revision = store.revision();
  // Applying consumes its argument, so the dropped attempt gets a copy and the original stays for
  // the real one.
  DensityLoadResult stale = *result;
  EXPECT_EQ(apply_density_load_result(store, stale, "another fingerprint"), DensityApplication::Dropped);
  EXPECT_EQ(apply_density_load_result(store, *result, "fp"), DensityApplication::Applied);

  // A single step for both calls: the dropped result changed nothing and the applied one moved the
  // revision once.
  EXPECT_EQ(store.revision(), revision + 1);
  EXPECT_FALSE(store.calendar("cal-0"));
  EXPECT_FALSE(store.event_row("e0"));
  EXPECT_TRUE(store.loaded_windows().empty());
  auto locked = store.lock();
  EXPECT_TRUE(locked.state().reload_requested);
  EXPECT_TRUE(locked.state().free_busy_intervals.empty());
  EXPECT_EQ(locked.state().density_entries.count("cal-1"), 1u);
  // Days count from the window's start, so index 1 is 2 January 2025, where the scripted service
  // puts its event.
  EXPECT_EQ(locked.state().density_entries.at("cal-1").days[1].events, 1u);
}

TEST_F(DensityLoad, ResultsForAnOlderRevisionOrDuringAMutationAreDropped) {
  auto store = db::CalendarHandle::create();
  auto result = load_density_windows(request({{kThreeYears, selectors(1)}}, store.revision()));
  ASSERT_TRUE(result);
  {
    // The token lives until the end of the block and keeps a mutation pending until then.
    auto token = store.begin_mutation();
    DensityLoadResult pending = *result;
    // With the current revision and a matching fingerprint, the pending mutation is the one reason
    // left to drop the result.
    pending.store_revision = store.revision();
    EXPECT_EQ(apply_density_load_result(store, pending, "fp"), DensityApplication::Dropped);
  }
  // This result still carries the revision read before the mutation began, and the fingerprint
  // matches, so the revision decides.
  EXPECT_EQ(apply_density_load_result(store, *result, "fp"), DensityApplication::Dropped);
}

}  // namespace
}  // namespace qim_app_shared::calendar_year_loading
