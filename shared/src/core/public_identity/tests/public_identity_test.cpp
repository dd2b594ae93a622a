/*
 * Checks how an identity reply is parsed, how a media row becomes a reference, and how a load
 * obtains its token. The parse cases vary one valid reply and compare error texts. The load test
 * runs the whole path with scripted answers, where a session refresh hands out the token that the
 * identity request must then carry.
 */
#include <gtest/gtest.h>

#include "core/public_identity/public_identity.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::public_identity {
namespace {

using kd_sockets::RObj;
constexpr const char* kOp = "EAAPI_GetPublicIdentity";

// The defaults make a successful answer to kOp, so a case names only what differs. p3 holds the
// user, handle, display name, version and state in that order.
RObj reply(std::vector<std::string> p3, std::string p1 = "Success", std::string req = kOp) {
  RObj r;
  r.req = std::move(req);
  r.p1 = std::move(p1);
  r.p3 = std::move(p3);
  return r;
}

TEST(PublicIdentityParse, ChecksShapeStateAndVersion) {
  struct Case {
    const char* name;
    RObj reply;
    std::string error;
  };
  // The reason for a failure travels in p2 and is shown to the user behind "Identity: ".
  RObj failed = reply({}, "Fail");
  failed.p2 = "no such user";
  Case cases[] = {
      {"complete", reply({"u", "ada", "Ada L", "3", "complete"}), ""},
      {"pending without names", reply({"u", "", "", "1", "pending_public_identity"}), ""},
      {"fail", failed, "Identity: no such user"},
      {"six entries", reply({"u", "a", "A", "1", "complete", "x"}), "Invalid public identity response"},
      {"other user", reply({"v", "a", "A", "1", "complete"}), "Invalid public identity response"},
      {"other operation", reply({"u", "a", "A", "1", "complete"}, "Success", "EAAPI_X"),
       "Invalid public identity response"},
      {"complete without handle", reply({"u", "", "A", "1", "complete"}), "Invalid public identity state"},
      {"unknown state", reply({"u", "a", "A", "1", "done"}), "Invalid public identity state"},
      {"version 0", reply({"u", "a", "A", "0", "complete"}), "Invalid public identity version"},
      {"version empty", reply({"u", "a", "A", "", "complete"}), "cannot parse integer from empty string"},
      {"version word", reply({"u", "a", "A", "v1", "complete"}), "invalid digit found in string"},
      {"version huge", reply({"u", "a", "A", "99999999999999999999", "complete"}),
       "number too large to fit in target type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = public_identity_parse(c.reply, kOp, "u");
    // Success is turned into an empty text, so one comparison covers both the accepted and the
    // refused replies.
    EXPECT_EQ(r ? std::string() : r.error().message, c.error);
  }
  // A leading plus is accepted, so "+3" gives version 3, and the state "complete" becomes true in
  // the last field.
  auto ok = public_identity_parse(reply({"u", "ada", "Ada L", "+3", "complete"}), kOp, "u");
  EXPECT_EQ(*ok, (PublicIdentity{"u", "ada", "Ada L", 3, true}));
}

// A row is the address, the token and the header name. Only the address is required: a blank one
// gives no reference, as does an empty row.
TEST(MediaRefFromRow, DefaultsTheHeader) {
  auto ref = media_ref_from_row({" https://cdn/x "});
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->url, "https://cdn/x");
  EXPECT_EQ(ref->token, "");
  EXPECT_EQ(ref->token_header, "x-tavik-token");
  EXPECT_EQ(media_ref_from_row({"u", "t", "x-other"})->token_header, "x-other");
  EXPECT_FALSE(media_ref_from_row({"  ", "t"}));
  EXPECT_FALSE(media_ref_from_row({}));
}

class PublicIdentityLoad : public tavik::testing::ClientServicesTest {};

TEST_F(PublicIdentityLoad, LoadsThroughTheIdentityToken) {
  sign_in("u", "t");
  // The session needs a refresh token before the load can ask for an identity token. The scripted
  // answer below supplies one, "jwt", in its p4 row.
  kd_core::client_state_lock()->identity_refresh_token = "r0";
  on_identity("EAAPI_RefreshSession", [](const RObj&) {
    RObj r = reply({"u", "s", "active", "active", "", "r1"}, "Success", "");
    r.p4 = {{"tavik-identity", "tavik-identity", "jwt", "60", ""}};
    return envelope_reply(r);
  });
  on_identity(kOp, [](const RObj&) { return envelope_reply(reply({"u", "ada", "Ada", "2", "complete"})); });
  // Copy the snapshot first: the lock must not be held during the call.
  auto snapshot = kd_core::session_snapshot(kd_core::client_state_lock().session());
  auto identity = public_identity_get(snapshot);
  ASSERT_TRUE(identity) << identity.error().message;
  EXPECT_EQ(identity->handle, "ada");
  // The identity request must carry the token from the refresh answer, not the session token "t".
  EXPECT_EQ(identity_requests(kOp).back().p2, "jwt");
}

}  // namespace
}  // namespace qim_app_shared::core::public_identity
