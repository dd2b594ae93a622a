/*
 * Runs the calendar tasks against a fake service and checks the texts sent, the outcome returned
 * and the calendars left behind. Most tests call a task body directly on the test thread; the last
 * one goes through a slot to check that a second task is refused. The fixture also records each
 * report of a created calendar, so that tests can compare it with the reloaded list.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "core/calendar_management/calendar_list_tasks.h"
#include "core/calendar_management/text_policy.h"
#include "core/calendar_management/tests/management_fixture.h"
#include "core/kdCore/product_events.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::calendar_management {
namespace {

TEST(CalendarPatchOf, CarriesTheIdAndTheTextsEveryFullPatchSendsBackAndNothingElse) {
  CalendarRow row(23);
  row[0] = "cal-a";
  // The name and the primary flag are filled in so that the empty name and absent flag below prove
  // they were not copied.
  row[5] = "Work";
  row[8] = "true";
  row[9] = "c9";
  row[10] = "active";
  row[11] = "etag-a";
  const CalendarPatch patch = calendar_patch_of(horlane::decode_calendar(row));
  EXPECT_EQ(patch.id, "cal-a");
  EXPECT_EQ(patch.column_9, "c9");
  EXPECT_EQ(patch.column_10, "active");
  EXPECT_EQ(patch.column_11, "etag-a");
  EXPECT_EQ(patch.name, "");
  EXPECT_EQ(patch.primary, Flag::Absent);
  // This row ends at column 9, so columns 10 and 11 must read as empty rather than out of range.
  const CalendarPatch cut =
      calendar_patch_of(horlane::decode_calendar(CalendarRow{"cal-b", "", "", "", "", "Old", "", "", "", "c9"}));
  EXPECT_EQ(cut.id, "cal-b");
  EXPECT_EQ(cut.column_9, "c9");
  EXPECT_EQ(cut.column_10, "");
  EXPECT_EQ(cut.column_11, "");
}

using tavik::testing::FakeEnvelope;
using tavik::testing::FakeTexts;

class CalendarTasks : public testing::ManagementFixture {
 protected:
  void SetUp() override {
    ManagementFixture::SetUp();
    // The recorder holds a pointer to this fixture, so TearDown has to replace it before the
    // fixture is destroyed.
    kd_core::set_product_event_recorder(
        {.calendar_created = [this](const std::string& account, const std::string& calendar_id) {
          // Tasks started on a slot run on another thread, so access to the reports is locked.
          std::lock_guard lock(m_reported_mutex);
          m_reported.push_back(account + "/" + calendar_id);
        }});
  }
  void TearDown() override {
    ManagementFixture::TearDown();
    kd_core::set_product_event_recorder({});
  }
  // Needs the signed-in session to be in place; the tests expect its user id to be "u1".
  SessionCredentials session() { return *horlane::snapshot_signed_in_session(); }

  // Leaves the colour empty and the first-calendar question undetermined, so the task's own
  // defaults and its extra listing are exercised. The policy text is not blank, so the policy call
  // is made too.
  CalendarCreateRequest create_request() {
    CalendarCreateRequest r;
    r.session = session();
    r.name = "Work";
    r.policy_json = calendar_text_policy_json({});
    r.account = calendar_list_account(r.session);
    return r;
  }

  // Each "calendar created" report as account/calendar.
  std::vector<std::string> reported() {
    std::lock_guard lock(m_reported_mutex);
    return m_reported;
  }

 private:
  std::mutex m_reported_mutex;
  std::vector<std::string> m_reported;
};

TEST_F(CalendarTasks, CreateWithDefaultsSendsElevenTextsThenThePolicyAndListsTheCalendar) {
  auto result = calendar_create_task(create_request());
  ASSERT_TRUE(result) << result.error();
  const auto* created = std::get_if<CalendarCreated>(&*result);
  ASSERT_NE(created, nullptr);

  const auto sent = service.requests("HAPI_CreateCalendar");
  ASSERT_EQ(sent.size(), 1u);
  const FakeTexts& p3 = sent[0].p3;
  ASSERT_EQ(p3.size(), 11u);
  EXPECT_EQ(p3[0], "ws-1");
  EXPECT_EQ(p3[1], "user");
  EXPECT_EQ(p3[2], "u1");
  EXPECT_EQ(p3[5], "#6195D2");
  EXPECT_EQ(p3[6], "0");
  EXPECT_EQ(p3[7], "private");
  EXPECT_TRUE(kd_sockets::is_uuid_text(p3[8]));
  // In a UUID's text, index 14 is the version digit: eight digits, a hyphen, four digits and
  // another hyphen come before it.
  EXPECT_EQ(p3[8][14], '7');
  EXPECT_EQ((FakeTexts{p3[9], p3[10]}), (FakeTexts{"1", "1"}));

  const auto policy = service.requests("HAPI_SetCalendarTextPolicy");
  ASSERT_EQ(policy.size(), 1u);
  ASSERT_EQ(policy[0].p3.size(), 3u);
  EXPECT_EQ(policy[0].p3[1], calendar_text_policy_json({}));
  // Each call carries its own request id; the create call's id must not be used again for the
  // policy.
  EXPECT_NE(policy[0].p3[2], p3[8]);

  EXPECT_TRUE(created->first_calendar);  // the listing found none before
  EXPECT_FALSE(created->policy_failure);
  ASSERT_TRUE(created->lists);
  ASSERT_EQ(created->lists->own.size(), 1u);
  EXPECT_EQ(horlane::calendar_row(created->lists->own[0])[5], "Work");
  // The policy is read from the reloaded calendar, so this covers the whole way there and back.
  EXPECT_EQ(parse_calendar_text_policy(created->lists->own[0]), CalendarTextPolicy{});
  EXPECT_EQ(reported(), (std::vector<std::string>{"u1/" + horlane::calendar_row(created->lists->own[0])[0]}));
}

TEST_F(CalendarTasks, APolicyFailureAfterCreationStillReportsTheCalendarCreated) {
  // Fails only the policy call; the create call before it succeeds as usual.
  service.queue_reply("HAPI_SetCalendarTextPolicy", FakeEnvelope::failure("HAPI_SetCalendarTextPolicy", "500001"));
  CalendarCreateRequest request = create_request();
  // A known answer skips the listing before creation, which is why a single listing request is
  // expected below.
  request.first_calendar = FirstCalendar::No;
  std::vector<std::string> placed;
  // Capturing by reference works because the task body runs on this thread and ends before the
  // locals do.
  request.place_created_row = [&](const std::string& account, const Calendar& created) {
    placed.push_back(account + "/" + created.id);
  };
  auto result = calendar_create_task(request);
  ASSERT_TRUE(result) << result.error();
  const auto& created = std::get<CalendarCreated>(*result);
  EXPECT_TRUE(created.policy_failure);
  EXPECT_FALSE(created.first_calendar);
  EXPECT_TRUE(service.requests("HAPI_ListCalendars").size() == 1u);  // only the reload
  ASSERT_TRUE(created.lists);
  EXPECT_EQ(created.lists->own.size(), 1u);
  EXPECT_EQ(placed, (std::vector<std::string>{"u1/" + horlane::calendar_row(created.lists->own[0])[0]}));
  // Both lists use the form account/id, so equality shows that the report and the placed row name
  // the same calendar, once each, despite the failed policy.
  EXPECT_EQ(reported(), placed);
}

TEST_F(CalendarTasks, MakePrimaryPatchesOnlyThePrimaryFlag) {
  // The other calendar starts as primary so that the reload can show the flag moving from it to
  // the chosen one.
  FakeTexts other(23), chosen(23);
  other[0] = "cal-a";
  other[8] = "1";
  chosen[0] = "cal-b";
  chosen[5] = "Home";
  chosen[11] = "etag-b";
  service.add_calendar("u1", other);
  service.add_calendar("u1", chosen);
  auto result = calendar_update_task(make_primary_patch(horlane::decode_calendar(chosen)), session());
  ASSERT_TRUE(result) << result.error();

  const auto sent = service.requests("HAPI_PatchCalendar");
  ASSERT_EQ(sent.size(), 1u);
  FakeTexts p3 = sent[0].p3;
  ASSERT_EQ(p3.size(), 12u);
  EXPECT_TRUE(kd_sockets::is_uuid_text(p3[7]));
  // The request id differs on each run, so it is checked for its form and then replaced, letting
  // the whole request be compared at once.
  p3[7] = "uuid";
  EXPECT_EQ(p3, (FakeTexts{"cal-b", "", "", "", "", "", "etag-b", "uuid", "1", "", "", ""}));
  const auto& lists = std::get<CalendarsRefreshed>(*result).lists;
  ASSERT_EQ(lists.own.size(), 2u);
  // The reload shows "0" for the old primary although the patch named only the chosen calendar.
  // The name "Home" survives because its text was sent empty.
  EXPECT_EQ(horlane::calendar_row(lists.own[0])[8], "0");
  EXPECT_EQ(horlane::calendar_row(lists.own[1])[8], "1");
  EXPECT_EQ(horlane::calendar_row(lists.own[1])[5], "Home");
}

TEST_F(CalendarTasks, DeleteRemovesTheRowAndAFailedReloadIsAFailure) {
  FakeTexts row(23);
  row[0] = "cal-x";
  service.add_calendar("u1", row);
  auto result = calendar_delete_task("cal-x", session());
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(std::get<CalendarsRefreshed>(*result).lists.own.empty());
  ASSERT_EQ(service.requests("HAPI_DeleteCalendar").at(0).p3.size(), 2u);

  // The first deletion removed the row, so it is added again for the second half. The queued
  // failure hits the reload, not the deletion.
  service.add_calendar("u1", row);
  service.queue_reply("HAPI_ListCalendars", FakeEnvelope::failure("HAPI_ListCalendars", "500001"));
  EXPECT_FALSE(calendar_delete_task("cal-x", session()));
  // The calendar is gone although the task reported a failure.
  EXPECT_TRUE(service.calendars("u1").empty());
}

TEST_F(CalendarTasks, OneTaskAtATimeOnTheSlot) {
  // The delay keeps the deletion running while the update is tried; without it the slot might
  // already be free and the update accepted.
  service.server().set_behaviour("HAPI_DeleteCalendar", {.delay = std::chrono::milliseconds(300)});
  auto slot = std::make_shared<CalendarListSlot>();
  ASSERT_TRUE(start_calendar_delete(slot, "missing", session()));
  auto refused = start_calendar_update(slot, CalendarPatch{}, session());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "task already in progress");
  // The result can be taken only once the background task has ended; the wait also keeps it from
  // outliving the test.
  ASSERT_TRUE(kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  auto result = slot->take_result();
  // The outer value says that the slot held a result, the inner one whether the task succeeded.
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);  // the fake knows no such calendar
  // The refused update must not have been queued to run later.
  EXPECT_EQ(service.requests("HAPI_PatchCalendar").size(), 0u);
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_management
