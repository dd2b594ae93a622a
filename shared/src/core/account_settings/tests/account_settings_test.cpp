/*
 * Runs the account tasks against a fake identity service. A test starts a task on the shared slot,
 * lets apply() wait for it and fold its result into the cells, then checks the outcome, the
 * session, the stored files or the requests the fake received. The fixture signs a user in
 * beforehand, so the task tests begin with a live session. The time text test needs no fixture and
 * compares exact strings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/account_settings/account_settings.h"
#include "core/account_settings/account_time_text.h"
#include "core/calendar_copy/copy_store.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_account_operations.h"

namespace qim_app_shared::core::account_settings {
namespace {

namespace kc = kd_core;
using namespace std::chrono_literals;
constexpr auto kEnglish = languages::Language::en;

class AccountTasks : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    // The optionals delay construction until the base SetUp has run, since the identity needs
    // server() and the operations are built on the identity.
    identity.emplace(server());
    operations.emplace(*identity);
    user = identity->add_account("a@b.c", "pw", "active");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // session.
    ASSERT_TRUE(kc::native_auth::password_sign_in("a@b.c", "pw", false));
  }
  // Nothing reaches the cells until the background work has ended and its result is applied here.
  // The wait is a non-fatal check, so a time-out is reported and the result is still applied.
  AccountTaskOutcome apply() {
    EXPECT_TRUE(kd_sockets::wait_for_spawned_tasks(10s));
    return apply_account_task_result(cells, kEnglish);
  }
  bool stored(const char* key) { return std::filesystem::exists(m_storage->path_of(key)); }

  std::optional<tavik::testing::FakeIdentity> identity;
  // Declared after the identity it is built on, so it is destroyed first.
  std::optional<tavik::testing::FakeAccountOperations> operations;
  std::string user;
  AccountCells cells;
};

TEST_F(AccountTasks, AMalformedDeletionReplySignsNothingOut) {
  struct Case {
    const char* name;
    std::vector<std::string> p3;  // "{user}" and "{id}" are filled in by the fake's log
    const char* error;
  };
  // A well-formed UUID that matches neither the user nor the request, so the two cases using it
  // test a mismatch and not a malformed id.
  const std::string other = "0190f6c2-1111-7000-8000-000000000000";
  const std::vector<Case> cases = {
      {"six entries", {"{user}", "pending_deletion", "1", "2", "{id}", "x"}, "account deletion response has an invalid shape"},
      {"upper-case state", {"{user}", "PENDING_DELETION", "1", "2", "{id}"},
       "account deletion response returned unexpected state PENDING_DELETION"},
      {"another user", {other, "pending_deletion", "1", "2", "{id}"}, "account deletion response user UUID is invalid"},
      {"blank before the time", {"{user}", "pending_deletion", " 1", "2", "{id}"}, "account deletion timestamp is invalid"},
      {"deadline not after", {"{user}", "pending_deletion", "5", "5", "{id}"},
       "account deletion response timestamps are invalid"},
      {"another request", {"{user}", "pending_deletion", "1", "2", other}, "account deletion response did not echo the request UUID"},
  };
  // The cases share one session and one slot. That works because a refused reply leaves the user
  // signed in, as the last check of each round confirms, and apply() finishes the task before the
  // next start.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto p3 = k.p3;
    // The user is known now, but the request id exists only once a request arrives, so "{id}" is
    // left for the operation below.
    for (auto& t : p3) {
      if (t == "{user}") t = user;
    }
    // The echo must be the id the request carries; answer it through a
    // one-off operation that copies p3[0] of the request.
    identity->add_operation("EAAPI_RequestAccountDeletion", [p3](const tavik::testing::FakeEnvelope& e) {
      // The captured list is const inside the lambda, so the id is filled into a fresh copy for
      // each request.
      auto reply = p3;
      for (auto& t : reply) {
        if (t == "{id}") t = e.p3[0];
      }
      return tavik::testing::FakeEnvelope::success(e.req, reply);
    });
    ASSERT_TRUE(account_deletion_start(cells.slot, kc::current_session_snapshot(), "deleting"));
    const auto outcome = apply();
    EXPECT_FALSE(outcome.leave);
    // Fatal, because the next check dereferences the notice.
    ASSERT_TRUE(outcome.notice);
    EXPECT_EQ(outcome.notice->message, k.error);
    EXPECT_TRUE(kc::current_session_snapshot().signed_in());
  }
}

TEST_F(AccountTasks, AScheduledDeletionSignsOutAndShowsTheDeadline) {
  // 1767225600000 ms is 1767225600 s, exactly 20454 days of 86400 s, so the text must show
  // midnight on 1 January 2026.
  operations->set_purge_deadline(1767225600000);
  // Shows that the session file exists beforehand; without this, its absence after the deletion
  // would prove nothing.
  EXPECT_TRUE(stored("tavikcal.session"));
  ASSERT_TRUE(account_deletion_start(cells.slot, kc::current_session_snapshot(), "deleting"));
  // A second start while the first runs is dropped.
  EXPECT_FALSE(account_deletion_start(cells.slot, kc::current_session_snapshot(), "deleting"));
  const auto outcome = apply();
  EXPECT_TRUE(outcome.leave);
  ASSERT_TRUE(outcome.notice);
  EXPECT_NE(outcome.notice->message.find("01 Jan 2026 \u00b7 00:00 UTC"), std::string::npos);
  EXPECT_FALSE(kc::current_session_snapshot().signed_in());
  EXPECT_FALSE(stored("tavikcal.session"));
  EXPECT_FALSE(stored("tavikcal.identity-checkpoint"));
  const auto sent = identity->requests("EAAPI_RequestAccountDeletion");
  // One request in the log shows that the dropped second start never reached the service.
  ASSERT_EQ(sent.size(), 1u);
  // p3[0] holds the request id that the reply has to echo, so the fixed values start at index 1.
  EXPECT_EQ(sent[0].p3[1], "DELETE");
  EXPECT_EQ(sent[0].p3[2], "user_requested");
  EXPECT_NE(deletion_message(1767225600000, kEnglish).find("01 Jan 2026 \u00b7 00:00 UTC"), std::string::npos);
}

// Signing out leaves nothing of the account's saved calendar copy and
// remembered series splits on this device; another account's stay.
TEST_F(AccountTasks, SigningOutDeletesTheAccountsCalendarCopyAndSeriesSplits) {
  namespace splits = horlane::event_delete;
  // The user id is read while signed in, because the paths checked after the sign-out are derived
  // from it.
  const std::string me = kc::current_session_snapshot().user_uuid, other = "another-user";
  const auto mine = *calendar_copy::calendar_copy_path(me);
  const auto theirs = *calendar_copy::calendar_copy_path(other);
  // Both accounts get a copy and a split, so a sign-out that cleared the whole folder would fail
  // the checks on the other account.
  for (const auto& path : {mine, theirs}) ASSERT_TRUE(calendar_copy::save_calendar_copy(path, {.saved_at_ms = 1}, {}));
  for (const auto& account : {me, other}) ASSERT_TRUE(splits::note_series_split(account, "series-a", "series-b"));
  ASSERT_TRUE(account_sign_out_start(cells.slot, kc::current_session_snapshot(), "signing out"));
  apply();
  EXPECT_FALSE(kc::current_session_snapshot().signed_in());
  EXPECT_FALSE(std::filesystem::exists(mine));
  EXPECT_TRUE(std::filesystem::exists(theirs));
  EXPECT_FALSE(std::filesystem::exists(*splits::series_splits_path(me)));
  // Reads the other account's split back, which shows that its content survived and not just its
  // file.
  EXPECT_EQ(splits::split_series_parts(other, "series-a"), std::vector<std::string>{"series-b"});
}

// A failed details load is shown once and not started again every frame
// while the pages stay shown; leaving and coming back tries again.
TEST_F(AccountTasks, AFailedDetailsLoadWaitsForTheNextVisit) {
  tavik::testing::FakeIdentityScript fail;
  fail.status = 500;
  // The scripted failure serves the first load only: the load after the return succeeds without a
  // new script.
  identity->script("EAAPI_GetAccountIdentity", fail);
  account_settings_load_if_needed(cells, "Loading");
  // The status is set by the start itself, before apply() waits for the reply.
  EXPECT_EQ(cells.slot->status(), "Loading");
  const auto failed = apply();
  EXPECT_FALSE(failed.leave);
  EXPECT_TRUE(failed.notice);
  // Each round stands for one drawn frame; the earlier failure must keep the slot idle in all
  // three.
  for (int frame = 0; frame < 3; ++frame) {
    account_settings_load_if_needed(cells, "Loading");
    EXPECT_FALSE(cells.slot->in_flight());
  }
  EXPECT_EQ(identity->requests("EAAPI_GetAccountIdentity").size(), 1u);
  // Leaving the pages is what permits another attempt, so the request count goes from one to two.
  account_settings_pages_left(cells);
  account_settings_load_if_needed(cells, "Loading");
  const auto loaded = apply();
  EXPECT_FALSE(loaded.leave);
  EXPECT_FALSE(loaded.notice);
  EXPECT_EQ(identity->requests("EAAPI_GetAccountIdentity").size(), 2u);
  // The loaded flag is read under the mutex that belongs to the settings.
  std::lock_guard lock(cells.settings->mutex);
  EXPECT_TRUE(cells.settings->loaded);
}

TEST_F(AccountTasks, DeviceActionsReplaceTheirRecordAndBlockingThisDeviceSignsOut) {
  operations->add_device(user, {"d-1", "Laptop", "desktop", "linux", "2.4.4"});
  operations->add_device(user, {"d-2", "Phone", "mobile", "ios", "2.4.4"});
  // The details are loaded first, so that the settings hold device records which the block can
  // replace.
  ASSERT_TRUE(account_details_load_start(cells.slot, kc::current_session_snapshot(), "loading"));
  EXPECT_FALSE(apply().leave);
  auto devices = account_devices(*cells.settings);
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 2u);
  ASSERT_TRUE(device_action_start(cells.slot, kc::current_session_snapshot(), "d-2", kc::account::DeviceAction::Block));
  EXPECT_EQ(cells.slot->status(), "Blocking device...");
  EXPECT_FALSE(apply().leave);
  // Fetched again to see the new state; the untouched d-1 must stay active, which shows that only
  // the matching record was replaced.
  devices = account_devices(*cells.settings);
  EXPECT_EQ((*devices)[1].device_state, "blocked");
  EXPECT_EQ((*devices)[0].device_state, "active");
  // Blocking the device this installation runs on ends the session here.
  kc::client_state_lock()->current_device = kc::DeviceRecord{.device_id = "d-1"};
  // The same action as for d-2, but now the id equals current_device, and that makes the outcome a
  // sign-out.
  ASSERT_TRUE(device_action_start(cells.slot, kc::current_session_snapshot(), "d-1", kc::account::DeviceAction::Block));
  EXPECT_TRUE(apply().leave);
  EXPECT_FALSE(kc::current_session_snapshot().signed_in());
  // The device list must go with the session, so the settings no longer return one.
  EXPECT_FALSE(account_devices(*cells.settings));
}

TEST(AccountTimeText, InstantsReadInUtcOrTheWorkingZone) {
  struct Case {
    std::int64_t ms;
    std::optional<std::string> zone;
    const char* text;
  };
  // Paris was one hour ahead of UTC in January 1970, so instant 0 reads 01:00 there. An unknown
  // zone name falls back to UTC, and INT64_MAX / 1000 lies far above the last second of year 9999.
  const Case cases[] = {
      {0, std::nullopt, "01 Jan 1970 00:00 (UTC)"},
      {-1, std::nullopt, "31 Dec 1969 23:59 (UTC)"},
      {0, "Europe/Paris", "01 Jan 1970 01:00 (Europe/Paris)"},
      {0, "Mars/Olympus", "01 Jan 1970 00:00 (UTC)"},
      {INT64_MAX, std::nullopt, "Unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(last_seen_text(c.ms, c.zone, kEnglish), c.text);
  }
  // The smallest value floors to -9223372036854776 s without overflow and is then refused as
  // earlier than year 1.
  EXPECT_EQ(deadline_text(INT64_MIN, kEnglish), std::nullopt);
  // The language's own day: German puts a point after the day and the month.
  EXPECT_EQ(last_seen_text(0, "Europe/Berlin", languages::Language::de), "01. Jan. 1970 01:00 (Europe/Berlin)");
  EXPECT_EQ(deadline_text(1798761600000, languages::Language::de), "01. Jan. 2027 \u00b7 00:00 UTC");
}

}  // namespace
}  // namespace qim_app_shared::core::account_settings
