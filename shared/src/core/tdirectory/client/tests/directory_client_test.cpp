/*
 * Checks how a workspace context is found, chosen and set, against a local server with one
 * prepared reply per operation. A prepared reply stays in place until the same operation is given
 * another, so a test can change one step of the chain and keep the others. Requests are read back
 * from the server to check what was sent.
 */
#include <gtest/gtest.h>

#include "core/tdirectory/client/directory_client.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::tdirectory::client {
namespace {

using kd_sockets::RObj;

class Directory : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    sign_in();
  }
  // The state lock is a temporary: it is held while the snapshot is made and released before the
  // snapshot is used for a call.
  kd_core::SessionSnapshot snap() { return kd_core::session_snapshot(kd_core::client_state_lock().session()); }
  void answer(const std::string& op, std::vector<std::string> p3, kd_sockets::TextTable p4 = {},
              std::string p1 = "Success", std::string p2 = "200000") {
    // Captures by value, because the handler runs after this function's arguments are gone.
    server().route_operation(op, [=](const auto&) {
      RObj r;
      r.req = op;
      r.p1 = p1;
      r.p2 = p2;
      r.p3 = p3;
      r.p4 = p4;
      return envelope_reply(r);
    });
  }
  RObj sent(const std::string& op) {
    // Reads the latest request of the operation; value() throws if its body is not an envelope.
    return kd_sockets::robj_decode(server().requests(op).back().body).value();
  }
};

TEST_F(Directory, AnExistingContextIsReturnedAsItCame) {
  answer("HOAPI_Directory_GetWorkspaceContext", {" ws-1 ", "b", "c"});
  auto context = directory_ensure_workspace(snap());
  ASSERT_TRUE(context) << context.error().message;
  EXPECT_EQ(*context, (WorkspaceContext{" ws-1 ", "b", "c"}));
  // A context that is already set costs one request: no listing and no set.
  EXPECT_EQ(server().request_count(), 1u);
  EXPECT_EQ(server().requests()[0].path, "/api/tdirectory/HOAPI_Directory_GetWorkspaceContext");
}

TEST_F(Directory, ChoosesTheFirstUsableWorkspaceAndSetsIt) {
  answer("HOAPI_Directory_GetWorkspaceContext", {"  "});
  // The row without texts and the blank one are passed over, " ws-3 " is chosen and sent trimmed
  // as "ws-3", and ws-4 is not reached.
  answer("HOAPI_Directory_ListMyWorkspaces", {}, {{}, {"   "}, {" ws-3 ", "name"}, {"ws-4"}});
  answer("HOAPI_Directory_SetWorkspaceContext", {});
  auto context = directory_ensure_workspace(snap());
  ASSERT_TRUE(context) << context.error().message;
  // The set reply carries no texts, so the resulting context is three empty ones.
  EXPECT_EQ(*context, (WorkspaceContext{"", "", ""}));
  EXPECT_EQ(sent("HOAPI_Directory_ListMyWorkspaces").p3, (std::vector<std::string>{"0", "50"}));
  auto set = sent("HOAPI_Directory_SetWorkspaceContext");
  ASSERT_EQ(set.p3.size(), 2u);
  EXPECT_EQ(set.p3[0], "ws-3");
  // The length of a uuid written as 32 hex digits and four hyphens.
  EXPECT_EQ(set.p3[1].size(), 36u);
  EXPECT_EQ(set.p1, "user-1");
}

TEST_F(Directory, Failures) {
  // The empty context stays in place for the next three checks and sends each of them on to the
  // listing.
  answer("HOAPI_Directory_GetWorkspaceContext", {});
  answer("HOAPI_Directory_ListMyWorkspaces", {});
  EXPECT_EQ(directory_ensure_workspace(snap()).error().message,
            "no TDirectory workspace is available for this account");
  answer("HOAPI_Directory_ListMyWorkspaces", {}, {}, "Fail", "200002");
  EXPECT_EQ(directory_ensure_workspace(snap()).error().message,
            "The service is temporarily unavailable. Retry shortly.");
  // A code that is not a number has no sentence of its own, so the text falls back to the
  // operation's name.
  answer("HOAPI_Directory_ListMyWorkspaces", {}, {}, "Fail", "oops");
  EXPECT_EQ(directory_ensure_workspace(snap()).error().message,
            "HOAPI_Directory_ListMyWorkspaces failed");
  answer("HOAPI_Directory_GetWorkspaceContext", {"x"}, {}, "Success", "");
  // Replaces the reply prepared just above: a success that names another operation must still
  // fail.
  server().route_operation("HOAPI_Directory_GetWorkspaceContext", [](const auto&) {
    RObj r;
    r.req = "HOAPI_Directory_Other";
    r.p1 = "Success";
    return envelope_reply(r);
  });
  EXPECT_EQ(directory_ensure_workspace(snap()).error().message,
            "HOAPI_Directory_GetWorkspaceContext failed");
}

}  // namespace
}  // namespace qim_app_shared::core::tdirectory::client
