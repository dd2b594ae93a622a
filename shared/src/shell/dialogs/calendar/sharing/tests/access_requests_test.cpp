/*
 * Runs the save's body directly, without a slot or background task, against a fake calendar
 * service, and checks the requests sent, the grants left behind and the notices raised. The
 * fixture gives each test a calendar "cal" owned by "u1" with two direct user grants, a=reader and
 * b=writer. The tests cover a full save, a refusal, a failure after the batch was applied, and the
 * repeat of one change id.
 */
#include <gtest/gtest.h>

#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/uuid.h"
#include "shell/dialogs/calendar/sharing/sharing_tasks.h"
#include "testing/fake_calendar/fake_calendar_access.h"
#include "testing/fake_calendar/fake_relationships.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {
namespace {

using tavik::testing::FakeAccessGrant;
using tavik::testing::FakeAccessNotice;
using tavik::testing::FakeEnvelope;

class SharingRequests : public core::horlane::testing::ServiceClientFixture {
 protected:
  void SetUp() override {
    ServiceClientFixture::SetUp();
    access.set_calendar("cal", "u1", {"cal", "", "", "", "u1", "Team", "", "#8E24AA", "", "", "", "", "", "", "", "owner"});
    access.add_grant("cal", {"reader", "user", "a", "direct"});
    access.add_grant("cal", {"writer", "user", "b", "direct"});
    // Notices are recorded as "event user" in arrival order, under a mutex that `notices()` also
    // takes before it returns a copy.
    access.on_notice([this](const FakeAccessNotice& n) {
      std::lock_guard lock(m_mutex);
      m_notices.push_back(n.event + " " + n.user);
    });
  }
  core::horlane::SessionCredentials session() { return *core::horlane::snapshot_signed_in_session(); }
  std::vector<std::string> notices() {
    std::lock_guard lock(m_mutex);
    return m_notices;
  }
  tavik::testing::FakeRelationships relationships{service};
  tavik::testing::FakeCalendarAccess access{service};

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_notices;
};

TEST_F(SharingRequests, SaveSendsOneBatchRevokesFirstThenRefreshesAndReloads) {
  // Covers the three kinds of change against the fixture's grants: a loses access, b goes from
  // writer to reader, and c is new.
  const std::vector<AccessMutation> changes = {{AccessAction::Revoke, "a", {}},
                                               {AccessAction::Grant, "b", "reader"},
                                               {AccessAction::Grant, "c", "writer"}};
  auto saved = sharing_save_task(session(), "cal", changes);
  ASSERT_TRUE(saved) << saved.error().detail;

  const auto batches = service.requests("HAPI_BatchApplyCalendarAccess");
  // One batch carries all three changes, with the calendar id and the request id as its two
  // parameters. The id differs on each run, so its form is checked and not its value.
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].p3.size(), 2u);
  EXPECT_EQ(batches[0].p3[0], "cal");
  EXPECT_TRUE(core::kd_sockets::is_canonical_uuid(batches[0].p3[1]));
  EXPECT_EQ(batches[0].p4, (tavik::testing::FakeRows{{"revoke", "user", "a", ""},
                                                     {"grant", "user", "b", "", "reader"},
                                                     {"grant", "user", "c", "", "writer"}}));

  auto& done = std::get<AccessSaved>(*saved);
  EXPECT_FALSE(done.follow_up_error);
  ASSERT_TRUE(done.lists.has_value());
  ASSERT_TRUE(done.snapshot.has_value());
  std::vector<std::string> reloaded;
  for (const auto& e : done.snapshot->entries) reloaded.push_back(e.subject_id + "=" + e.permission);
  // The reloaded snapshot shows the state after the batch: a is gone, b is lowered and c has
  // joined.
  EXPECT_EQ(reloaded, (std::vector<std::string>{"b=reader", "c=writer"}));
  EXPECT_EQ(notices(), (std::vector<std::string>{"HAPI_CalendarAccessRevoked a", "HAPI_CalendarAccessGranted b",
                                                 "HAPI_CalendarAccessGranted c"}));
  ASSERT_EQ(service.shared_calendars("c").size(), 1u);
  // Index 15 is the calendar row's access level, the field that holds "owner" in the fixture's own
  // row.
  EXPECT_EQ(service.shared_calendars("c")[0][15], "writer");
}

TEST_F(SharingRequests, FailuresBeforeAndAfterTheBatch) {
  // Someone else's calendar: refused, nothing follows.
  access.set_calendar("theirs", "u9", {"theirs"});
  auto refused = sharing_save_task(session(), "theirs", {{AccessAction::Grant, "c", "reader"}});
  ASSERT_FALSE(refused);
  // No list request means the save returned at the refused batch, before its refresh step.
  EXPECT_TRUE(service.requests("HAPI_ListCalendars").empty());
  EXPECT_TRUE(access.grants("theirs").empty());

  // Applied, but the reload fails: still saved, with the reload's text.
  service.queue_reply("HAPI_ListCalendarAccess", FakeEnvelope::failure("HAPI_ListCalendarAccess", "999999"), 500);
  auto saved = sharing_save_task(session(), "cal", {{AccessAction::Revoke, "a", {}}});
  ASSERT_TRUE(saved) << saved.error().detail;
  const auto& done = std::get<AccessSaved>(*saved);
  EXPECT_FALSE(done.snapshot.has_value());
  // The reload's failure, kept with the service's code for the dialog to word.
  ASSERT_TRUE(done.follow_up_error);
  // The first follow-up failure wins, so finding the reload's code here also shows that the list
  // refresh before it succeeded.
  EXPECT_EQ(done.follow_up_error->code, 999999u);
  // The revoke of a stays in force although the reload failed.
  EXPECT_EQ(access.grants("cal"), (std::vector<FakeAccessGrant>{{"writer", "user", "b", "direct"}}));
}

TEST_F(SharingRequests, TheFakeAppliesAChangeIdOnce) {
  // Both calls send the same change id, "change-1", and both get a successful reply, yet the batch
  // and its notice count once. The save itself takes a new id per call, so this test calls the
  // service directly.
  for (int i = 0; i < 2; ++i) {
    auto reply = core::horlane::horlane_call(client(), "HAPI_BatchApplyCalendarAccess", {"cal", "change-1"},
                                             {{"grant", "user", "d", "", "admin"}}, {});
    ASSERT_TRUE(reply);
  }
  EXPECT_EQ(access.applied_batches(), 1u);
  EXPECT_EQ(notices().size(), 1u);
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
