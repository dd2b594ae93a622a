#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "core/kdSockets/uuid.h"
#include "core/usersettings/client/user_settings_client.h"
#include "testing/client_fixtures/address_secrets.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::usersettings::client {
namespace {

using kd_sockets::RObj;
using tavik::testing::HttpReply;

constexpr const char* kList = "HOAPI_UserSettings_ListMySettings";
constexpr const char* kBatch = "HOAPI_UserSettings_BatchSetMySettings";

RObj snapshot_reply(const std::string& op, const std::string& owner = "user-1") {
  RObj r;
  r.req = op;
  r.p1 = "Success";
  r.p2 = "200000";
  r.p3 = {owner, "8"};
  r.p4 = {{"tavik", "preferred_locale", "en-GB"},
          {"tavik", "theme_mode", "dark"},
          {"horlane", "working_time_zone", " Europe/Paris"},
          {"horlane", "allow_contact_calendar_direct_share", "0"},
          {"horlane", "allow_group_reminders", "1"},
          {"messaging", "allow_messages", "none"},
          {"messaging", "message_notifications", "0"},
          {"messaging", "read_receipts", "0"}};
  return r;
}

class UserSettings : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    sign_in("user-1", "tok-1");
  }
  UserSettingsClient client() {
    UserSettingsClient c{kd_core::session_snapshot(kd_core::client_state_lock().session()),
                         kd_sockets::backend_config()};
    c.wait_before_retry = [this](std::chrono::milliseconds d) {
      m_waits.push_back(d);
      server().clear_behaviour(kBatch);
    };
    return c;
  }
  kd_core::SessionSnapshot snapshot() {
    return kd_core::session_snapshot(kd_core::client_state_lock().session());
  }
  std::vector<std::chrono::milliseconds> m_waits;
};

TEST_F(UserSettings, ADroppedBatchSetIsSentOnceMoreAndItsSnapshotApplied) {
  server().route_operation(kBatch, [](const auto&) { return envelope_reply(snapshot_reply(kBatch)); });
  server().set_behaviour(kBatch, {.drop_connection = true});
  auto c = client();
  auto reply = user_settings_call({"req-uuid"}, {{"horlane", "allow_group_reminders", "1"}}, c, kBatch);
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(m_waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(250)});
  auto seen = server().requests(kBatch);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].body, seen[1].body);
  EXPECT_EQ(seen[0].path, std::string("/api/usersettings/") + kBatch);
  auto parsed = user_settings_parse_snapshot(*reply, "user-1");
  ASSERT_TRUE(parsed);
  auto values = user_settings_calendar_values(*parsed);
  ASSERT_TRUE(values);
  EXPECT_EQ(*values, (CalendarUserSettings{" Europe/Paris", false, true}));
}

TEST_F(UserSettings, BatchSetSendsOneRowPerSettingAndUsesTheReplySnapshot) {
  server().route_operation(kBatch, [](const auto&) { return envelope_reply(snapshot_reply(kBatch)); });
  auto empty = user_settings_batch_set({}, client());
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message, "at least one user setting is required");
  EXPECT_EQ(server().request_count(kBatch), 0u);

  auto values = user_settings_batch_set({{"horlane", "working_time_zone", "Europe/Paris"},
                                         {"horlane", "allow_group_reminders", "1"}},
                                        client());
  ASSERT_TRUE(values) << values.error().message;
  EXPECT_EQ(*values, (CalendarUserSettings{" Europe/Paris", false, true}));
  ASSERT_EQ(server().request_count(kBatch), 1u);
  auto sent = kd_sockets::robj_decode(server().requests(kBatch)[0].body);
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->p3.size(), 1u);
  EXPECT_TRUE(kd_sockets::is_uuid_text(sent->p3[0])) << sent->p3[0];
  EXPECT_EQ(sent->p4, (kd_sockets::TextTable{{"horlane", "working_time_zone", "Europe/Paris"},
                                             {"horlane", "allow_group_reminders", "1"}}));
  EXPECT_EQ(sent->p1, "user-1");

  server().route_operation(kBatch, [](const auto&) {
    RObj reply = snapshot_reply(kBatch);
    reply.p4.pop_back();
    return envelope_reply(reply);
  });
  auto seven = user_settings_batch_set({{"tavik", "theme_mode", "light"}}, client());
  ASSERT_FALSE(seven);
  EXPECT_EQ(seven.error().message, "User settings response has an invalid snapshot header");
}

TEST_F(UserSettings, ListFailsAtOnceAndASecondBatchFailureIsReturned) {
  server().set_behaviour(kList, {.drop_connection = true});
  server().set_behaviour(kBatch, {.drop_connection = true});
  auto c = client();
  EXPECT_FALSE(user_settings_call({}, {}, c, kList));
  EXPECT_EQ(server().request_count(kList), 1u);
  c.wait_before_retry = [this](std::chrono::milliseconds d) { m_waits.push_back(d); };
  EXPECT_FALSE(user_settings_call({"r"}, {}, c, kBatch));
  EXPECT_EQ(server().request_count(kBatch), 2u);
}

TEST_F(UserSettings, ABatchSetIsSentAgainOnlyWhenNoAnswerCameBack) {
  struct Case {
    const char* name;
    tavik::testing::RouteBehaviour behaviour;
    std::size_t sent;
  };
  const Case cases[] = {
      {"answer cut after its headers", {.cut_after_headers = true}, 1},
      {"applied, then no answer", {.drop_after_handler = true}, 2},
  };
  server().route_operation(kBatch, [](const auto&) { return envelope_reply(snapshot_reply(kBatch)); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().set_behaviour(kBatch, c.behaviour);
    const auto before = server().request_count(kBatch);
    auto settings = client();
    settings.wait_before_retry = [](std::chrono::milliseconds) {};
    EXPECT_FALSE(user_settings_call({"r"}, {{"horlane", "allow_group_reminders", "1"}}, settings, kBatch));
    EXPECT_EQ(server().request_count(kBatch) - before, c.sent);
  }
}

TEST_F(UserSettings, ErrorsShowNoUserInfoOrQueryOfTheAddress) {
  for (const std::string base : {tavik::testing::kAddressWithSecrets, tavik::testing::kNonAddressWithSecrets}) {
    SCOPED_TRACE(base);
    auto settings = client();
    settings.config = std::make_shared<const kd_sockets::BackendConfig>(
        kd_sockets::BackendConfig{base, std::chrono::seconds(5)});
    auto reply = user_settings_call({}, {}, settings, kList);
    ASSERT_FALSE(reply);
    EXPECT_TRUE(tavik::testing::shows_no_address_secret(reply.error()));
  }
}

TEST_F(UserSettings, CallErrors) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string error;
  };
  RObj wrong_code = snapshot_reply(kList);
  wrong_code.p2 = "200001";
  RObj invalid;
  invalid.p1 = "Fail";
  invalid.p2 = "200003";
  Case cases[] = {
      {"503 not an envelope", 503, "busy", "HOAPI_UserSettings_ListMySettings HTTP 503"},
      {"200 not an envelope", 200, "", "failed to decode HOAPI_UserSettings_ListMySettings response JSON"},
      {"success with another code", 200, kd_sockets::robj_encode(wrong_code).value(),
       "HOAPI_UserSettings_ListMySettings failed"},
      {"401 invalid session", 401, kd_sockets::robj_encode(invalid).value(),
       "Your session is invalid or expired. Sign in again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().route_operation(kList, [&](const auto&) { return HttpReply::json(c.body, c.status); });
    auto reply = user_settings_call({}, {}, client(), kList);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().message, c.error);
  }
  EXPECT_EQ(kd_core::client_state_lock()->user_uuid, "");
  auto anonymous = user_settings_call({}, {}, client(), kList);
  EXPECT_EQ(anonymous.error().message, "User settings client is not authenticated");
}

TEST(CalendarSettingChanges, SendsWhatDiffersWithFlagsAsTheServiceReadsThem) {
  const CalendarUserSettings loaded{"Europe/Paris", false, true};
  struct Case {
    const char* what;
    CalendarUserSettings requested;
    std::vector<UserSettingRow> rows;
  };
  const Case cases[] = {
      {"nothing changed", loaded, {}},
      {"a blank kept in the zone", {" Europe/Paris", false, true}, {{"horlane", "working_time_zone", " Europe/Paris"}}},
      {"sharing on", {"Europe/Paris", true, true}, {{"horlane", "allow_contact_calendar_direct_share", "1"}}},
      {"group reminders off", {"Europe/Paris", false, false}, {{"horlane", "allow_group_reminders", "0"}}},
      {"all three, in order",
       {"UTC", true, false},
       {{"horlane", "working_time_zone", "UTC"},
        {"horlane", "allow_contact_calendar_direct_share", "1"},
        {"horlane", "allow_group_reminders", "0"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(calendar_setting_changes(c.requested, loaded), c.rows) << c.what;
}

TEST(UserSettingsSnapshot, ValidatesStrictly) {
  struct Case {
    const char* name;
    std::function<void(RObj&)> change;
    std::string error;
  };
  const std::string header = "User settings response has an invalid snapshot header";
  Case cases[] = {
      {"valid", [](RObj&) {}, ""},
      {"count 08", [](RObj& r) { r.p3[1] = "08"; }, header},
      {"other owner", [](RObj& r) { r.p3[0] = "user-2"; }, header},
      {"seven rows", [](RObj& r) { r.p4.pop_back(); }, header},
      {"nine rows", [](RObj& r) { r.p4.push_back({"a", "b", "c"}); }, header},
      {"p6 not empty", [](RObj& r) { r.p6.push_back(RObj{}); }, header},
      {"rows swapped", [](RObj& r) { std::swap(r.p4[3], r.p4[4]); },
       "User settings response has an invalid row at index 3"},
      {"four texts", [](RObj& r) { r.p4[2].push_back("x"); },
       "User settings response has an invalid row at index 2"},
      {"Dark", [](RObj& r) { r.p4[1][2] = "Dark"; },
       "User settings response has an invalid value at index 1"},
      {"16 two-byte chars", [](RObj& r) {
         std::string s;
         for (int i = 0; i < 16; ++i) s += "\xC3\xA9";
         r.p4[0][2] = s;
       }, ""},
      {"17 chars", [](RObj& r) { r.p4[0][2] = std::string(17, 'a'); },
       "User settings response has an invalid value at index 0"},
      {"allow_messages 0", [](RObj& r) { r.p4[5][2] = "0"; },
       "User settings response has an invalid value at index 5"},
      {"empty zone", [](RObj& r) { r.p4[2][2] = ""; },
       "User settings response has an invalid value at index 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RObj reply = snapshot_reply(kList);
    c.change(reply);
    auto parsed = user_settings_parse_snapshot(reply, "user-1");
    EXPECT_EQ(parsed ? std::string() : parsed.error().message, c.error);
  }
}

TEST_F(UserSettings, ListTaskStoresTheCalendarValuesOrTheErrorText) {
  server().route_operation(kList, [](const auto&) { return envelope_reply(snapshot_reply(kList)); });
  auto slot = std::make_shared<CalendarSettingsSlot>();
  auto g = slot->start("Loading…");
  user_settings_list(slot, *g, snapshot());
  auto r = slot->result();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->value().allow_group_reminders);

  server().route_operation(kList, [](const auto&) {
    RObj reply = snapshot_reply(kList);
    reply.p4.pop_back();
    return envelope_reply(reply);
  });
  g = slot->start("Loading…");
  user_settings_list(slot, *g, snapshot());
  EXPECT_EQ(slot->result()->error(), "User settings response has an invalid snapshot header");
}

}  // namespace
}  // namespace qim_app_shared::core::usersettings::client
