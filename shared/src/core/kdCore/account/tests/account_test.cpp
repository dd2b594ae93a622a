#include <gtest/gtest.h>

#include "core/kdCore/account/account_identity.h"
#include "core/kdCore/account/device_action.h"
#include "core/kdCore/session_commit.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::kd_core::account {
namespace {

using kd_sockets::RObj;

class Account : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    sign_in("user-1", "tok-1");
    client_state_lock()->identity_refresh_token = "r0";
    on_identity("EAAPI_RefreshSession", [](const RObj&) {
      RObj r;
      r.p1 = "Success";
      r.p3 = {"user-1", "sess-1", "active", "active", "", "r1"};
      r.p4 = {{"tavik-identity", "tavik-identity", "jwt", "3600", ""}};
      return envelope_reply(r);
    });
  }
  SessionSnapshot snap() { return session_snapshot(client_state_lock().session()); }
  void answer(const std::string& op, RObj reply) {
    on_identity(op, [reply](const RObj&) { return envelope_reply(reply); });
  }
  RObj success(const std::string& op, std::vector<std::string> p3) {
    RObj r;
    r.req = op;
    r.p1 = "Success";
    r.p3 = std::move(p3);
    return r;
  }
  std::string outcome_text(const DeviceActionSlot& slot) {
    auto r = slot.result();
    if (!r) return "(none)";
    if (!*r) return r->error();
    return "ok:" + (*r)->device.device_id;
  }
  std::string run(DeviceAction action, const std::string& uuid) {
    auto slot = std::make_shared<DeviceActionSlot>();
    auto g = slot->start("Delinking device...");
    device_action(slot, *g, snap(), uuid, action, uuid);
    EXPECT_FALSE(slot->in_flight());
    return outcome_text(*slot);
  }
};

TEST_F(Account, DeviceActionsSignOutOnlyForThisInstallation) {
  DeviceRecord mine;
  mine.device_id = "dev-1";
  mine.physical_device_id = "machine";
  mine.app_id = "app-a";
  struct Case {
    const char* name;
    DeviceAction action;
    std::string returned;
    bool signed_out;
  };
  Case cases[] = {
      {"unblock own device", DeviceAction::Unblock, R"({"device_id":"dev-1"})", false},
      {"same machine, other app", DeviceAction::Revoke,
       R"({"device_id":"dev-9","physical_device_id":"machine","app_id":"app-b"})", false},
      {"same device id", DeviceAction::Block, R"({"device_id":"dev-1","app_id":"zzz"})", true},
      {"same machine and app", DeviceAction::Revoke,
       R"({"device_id":"dev-9","physical_device_id":"machine","app_id":"app-a"})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sign_in("user-1", "tok-1");
    client_state_lock()->identity_refresh_token = "r0";
    client_state_lock()->current_device = mine;
    std::string op = device_action_operation(c.action);
    answer(op, success(op, {c.returned}));
    std::string outcome = run(c.action, "  dev-x ");
    EXPECT_EQ(outcome.rfind("ok:", 0), 0u) << outcome;
    EXPECT_EQ(client_state_lock()->user_uuid.empty(), c.signed_out);
    auto sent = identity_requests(op).back();
    EXPECT_EQ(sent.p3[0], "dev-x");
    EXPECT_EQ(sent.p3[1].size(), 36u);
    EXPECT_EQ(sent.p1, "user-1");
    EXPECT_EQ(sent.p2, "jwt");
  }
}

TEST_F(Account, DeviceActionFailures) {
  EXPECT_EQ(run(DeviceAction::Revoke, "   "), "device uuid is empty");
  EXPECT_EQ(server().request_count(), 0u);

  RObj refused;
  refused.req = "EAAPI_BlockDevice";
  refused.p1 = "Fail";
  answer("EAAPI_BlockDevice", refused);
  EXPECT_EQ(run(DeviceAction::Block, "d"), "EAAPI_BlockDevice failed: Device action failed.");

  answer("EAAPI_RevokeDevice", success("EAAPI_RevokeDevice", {}));
  EXPECT_EQ(run(DeviceAction::Revoke, "d"), "failed to decode EAAPI device JSON: ");
}

TEST_F(Account, ASupersededOutcomeIsDropped) {
  answer("EAAPI_UnblockDevice", success("EAAPI_UnblockDevice", {R"({"device_id":"d"})"}));
  auto slot = std::make_shared<DeviceActionSlot>();
  auto first = slot->start("Unblocking device...");
  slot->finish(*first, tl::unexpected(std::string("cancelled by page")));
  auto second = slot->start("Unblocking device...");
  int wakes = m_wakes;
  device_action(slot, *first, snap(), "d", DeviceAction::Unblock, "d");
  EXPECT_TRUE(slot->in_flight());
  EXPECT_FALSE(slot->result());
  EXPECT_GT(m_wakes, wakes);
  EXPECT_EQ(slot->generation(), *second);
}

TEST(DecodeAccountIdentity, ReadsAlternativesAndKeepsPersonalDataOutOfErrors) {
  auto a = decode_account_identity(
      R"({"act_first_name":"  ","first_name":"Ada","phone":"+44 1","act_identity_complete":"TRUE","updated_at_ms":"17"})");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->first_name, "Ada");
  EXPECT_EQ(a->telephone, "+44 1");
  EXPECT_TRUE(a->identity_complete);
  EXPECT_EQ(a->updated_at_ms, 17);
  auto array = decode_account_identity("[1]");
  ASSERT_TRUE(array);
  EXPECT_EQ(array->first_name, "");
  auto bad = decode_account_identity(R"({"act_primary_email":"ada@example.org")");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "failed to decode EAAPI account identity JSON: ");
}

TEST_F(Account, LoadsIdentityAndDevices) {
  answer("EAAPI_GetAccountIdentity",
         success("EAAPI_GetAccountIdentity", {R"({"user_uuid":"user-1"})", "a", "b"}));
  RObj devices = success("EAAPI_ListDevices", {});
  devices.p4 = {{}, {R"({"device_id":"d1"})"}, {R"({"device_id":"d2"})", "extra"}};
  answer("EAAPI_ListDevices", devices);
  auto load = account_identity_fetch(snap());
  ASSERT_TRUE(load) << load.error().message;
  EXPECT_EQ(load->identity.user_uuid, "user-1");
  EXPECT_EQ(load->p3_1, "a");
  // The state comes beside the record unless the record names its own.
  EXPECT_EQ(load->identity.account_state, "b");
  answer("EAAPI_GetAccountIdentity", success("EAAPI_GetAccountIdentity",
                                             {R"({"account_state":"pending_verification"})", "a", "active"}));
  auto own = account_identity_fetch(snap());
  ASSERT_TRUE(own) << own.error().message;
  EXPECT_EQ(own->identity.account_state, "pending_verification");
  ASSERT_EQ(load->devices.size(), 2u);
  EXPECT_EQ(load->devices[1].device_id, "d2");

  devices.p4 = {{R"({"device_id":"d1"})"}, {"{broken"}};
  answer("EAAPI_ListDevices", devices);
  auto slot = std::make_shared<AccountSettingsSlot>();
  auto g = slot->start("Loading…");
  account_identity_load(snap(), slot, *g);
  auto r = slot->result();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->error(), "failed to decode EAAPI device JSON: ");

  RObj refused;
  refused.p1 = "Fail";
  answer("EAAPI_GetAccountIdentity", refused);
  auto failed = account_identity_fetch(snap());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message,
            "EAAPI_GetAccountIdentity failed: Account identity could not be loaded.");
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core::account
