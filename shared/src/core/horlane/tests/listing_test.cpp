/*
 * Runs the calendar listing against the loopback service, from single pages up to the background
 * task that fills a slot. The paging tests fix which requests go out and which replies end the
 * listing. The loading tests combine own calendars, shared calendars and working zone, where a
 * missing zone is tolerated but a failed list is not. The task test then follows the same load
 * through start, wait and take, where a result counts only for the generation that is still
 * current.
 */
#include "core/horlane/listing.h"

#include <chrono>
#include <thread>

#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::core::horlane {
namespace {

using tavik::testing::FakeEnvelope;
using testing::ClientFixture;

using CalendarListing = ClientFixture;

TEST_F(CalendarListing, ListsFourHundredFiftyCalendarsInThreePages) {
  for (int i = 0; i < 450; ++i) {
    Texts row(17);
    row[0] = "c" + std::to_string(i);
    row[15] = "0";
    row[16] = "1";
    service.add_calendar("u1", row);
  }
  auto rows = horlane_list_calendars(client());
  ASSERT_TRUE(rows) << rows.error().message;
  ASSERT_EQ(rows->size(), 450u);
  EXPECT_EQ((*rows)[449][0], "c449");
  // Rows go in with 17 columns and come out at the full width, so code that indexes a later column
  // needs no length check of its own.
  EXPECT_EQ((*rows)[0].size(), kCalendarRowColumns);
  EXPECT_EQ((*rows)[0][15], "owner");
  EXPECT_EQ((*rows)[0][19], "1");

  std::vector<Texts> sent;
  for (const auto& r : service.requests("HAPI_ListCalendars")) sent.push_back(r.p3);
  // Pages of 200 over 450 calendars start at 0, 200 and 400; the third brings the last 50 and no
  // fourth request follows.
  EXPECT_EQ(sent, (std::vector<Texts>{{"0", "200"}, {"200", "200"}, {"400", "200"}}));
}

TEST_F(CalendarListing, APageThatDoesNotAnswerTheRequestEndsTheListing) {
  service.queue_reply("HAPI_ListCalendars",
                      FakeEnvelope::success("HAPI_ListCalendars", {"450", "200", "200"}, {{"c1"}}));
  // The first request carries "0" and "200", but the queued reply has "200" in its second place
  // and so belongs to another page. Taking it would put rows at the wrong offset.
  auto rows = horlane_list_calendars(client());
  ASSERT_FALSE(rows);
  EXPECT_EQ(rows.error().message, "Calendar pagination response does not match the request");
}

TEST_F(CalendarListing, LoadsAllListsAtOnceAndToleratesAMissingZone) {
  Texts own(23, "");
  own[0] = "mine";
  service.add_calendar("u1", own);
  Texts shared(21, "");
  shared[0] = "theirs";
  shared[15] = "freebusy";
  service.add_shared_calendar("u1", shared);
  service.set_working_zone("u1", {"Europe/Paris", "set"});

  auto lists = load_calendar_lists(client(), "account-key");
  ASSERT_TRUE(lists) << lists.error().message;
  EXPECT_EQ(lists->account, "account-key");
  ASSERT_TRUE(lists->working_zone);
  EXPECT_EQ(lists->working_zone->first, "Europe/Paris");
  ASSERT_EQ(lists->own.size(), 1u);
  ASSERT_EQ(lists->shared.size(), 1u);
  EXPECT_EQ(calendar_row(lists->shared[0]).size(), kCalendarRowColumns);
  EXPECT_EQ(lists->shared[0].role, "freebusy");
  EXPECT_EQ(service.requests("HAPI_ListSharedCalendars")[0].p3, (Texts{"0", "200"}));

  service.queue_reply("HAPI_GetWorkingTimeZone", FakeEnvelope::failure("HAPI_GetWorkingTimeZone", "500001"));
  lists = load_calendar_lists(client(), "account-key");
  ASSERT_TRUE(lists) << lists.error().message;
  EXPECT_FALSE(lists->working_zone);
  EXPECT_EQ(lists->own.size(), 1u);

  service.queue_reply("HAPI_ListSharedCalendars", FakeEnvelope::failure("HAPI_ListSharedCalendars", "x"));
  lists = load_calendar_lists(client(), "account-key");
  ASSERT_FALSE(lists);
  EXPECT_EQ(lists.error().message, "HAPI_ListSharedCalendars failed");
}

// Waits (bounded) for the task to leave the slot free again.
std::optional<client_task::TaskResult<CalendarLists>> wait_for_result(CalendarListSlot& slot) {
  // The bound keeps a stuck task from hanging the whole run; the caller's check of the result then
  // reports it.
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (slot.in_flight() && std::chrono::steady_clock::now() < wait_end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return slot.take_result();
}

TEST_F(CalendarListing, TheListTaskLeavesItsListsOrErrorInTheSlotOfItsOwnGeneration) {
  // The task is given credentials and an account key but no backend address, so it takes the
  // configuration from this process-wide setting, which is cleared again at the end.
  core::kd_sockets::transport_set_backend_config(client().config);
  Texts own(23, "");
  own[0] = "mine";
  service.add_calendar("u1", own);
  auto slot = std::make_shared<CalendarListSlot>();

  ASSERT_TRUE(start_calendar_list_load(slot, {client().credentials, "account-key"}));
  EXPECT_EQ(slot->status(), "Loading session calendars...");
  auto result = wait_for_result(*slot);
  ASSERT_TRUE(result && *result);
  EXPECT_EQ((*result)->account, "account-key");
  ASSERT_EQ((*result)->own.size(), 1u);
  EXPECT_EQ((*result)->own[0].id, "mine");

  service.queue_reply("HAPI_ListCalendars", FakeEnvelope::failure("HAPI_ListCalendars", "x"));
  ASSERT_TRUE(start_calendar_list_load(slot, {client().credentials, "account-key"}));
  result = wait_for_result(*slot);
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error(), "HAPI_ListCalendars failed");

  // A run the host gave up on (a new account, a reload) must not land.
  const auto generation = slot->start("Loading session calendars...");
  ASSERT_TRUE(generation);
  slot->abandon();
  // Called directly, the task runs to its end on this thread with a generation that is already
  // abandoned. The slot must stay empty although nothing made the load itself fail.
  calendar_list_task(slot, *generation, {client().credentials, "old-account"});
  EXPECT_FALSE(slot->take_result());
  core::kd_sockets::transport_set_backend_config(nullptr);
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
