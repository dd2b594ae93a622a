/*
 * Runs relationships_change against the loopback service and checks both directions: the texts a
 * change puts in p3, and the cause and code a failed change brings back. Both tests walk a table
 * of cases on one shared fixture, so the reply or fault is set for the operation just before the
 * call that meets it.
 */
#include <gtest/gtest.h>

#include "core/relationships/relationship_changes.h"
#include "core/relationships/tests/relationships_fixture.h"
#include "testing/fake_calendar/fake_relationships.h"

namespace qim_app_shared::core::relationships {
namespace {

using kd_sockets::FailureCause;
using tavik::testing::FakeRelationshipFault;
using Kind = FakeRelationshipFault::Kind;

class RelationshipChanges : public testing::RelationshipsFixture {};

TEST_F(RelationshipChanges, EachChangeSendsItsOperationWithItsTextsAndTheRequestId) {
  struct Case {
    RelationshipChange change;
    const char* operation;
    // The texts without the request id, which the loop appends as the last one.
    Texts sent;
  };
  const RelationshipSubject bo{"user", "u2"};
  // Some texts do not come from the change itself: SaveContact adds "manual" and MuteSubject adds
  // "0". Muting u2 therefore sends user, u2, 0 and then req-9.
  const Case cases[] = {
      {AcceptContactRequest{"r1"}, "HAPI_Relationships_AcceptContactRequest", {"r1"}},
      {DeclineContactRequest{"r2"}, "HAPI_Relationships_DeclineContactRequest", {"r2"}},
      {RequestContact{"cyd"}, "HAPI_Relationships_RequestContactByUname", {"cyd"}},
      {RemoveContact{bo}, "HAPI_Relationships_RemoveContact", {"user", "u2"}},
      {SaveContact{{"external_email", "a@b.c"}, "Abby", "met at work", "[\"x\"]"},
       "HAPI_Relationships_UpsertContact",
       {"external_email", "a@b.c", "Abby", "met at work", "[\"x\"]", "manual"}},
      {MuteSubject{bo}, "HAPI_Relationships_MuteSubject", {"user", "u2", "0"}},
      {UnmuteSubject{bo}, "HAPI_Relationships_UnmuteSubject", {"user", "u2"}},
      {BlockSubject{bo, "spam"}, "HAPI_Relationships_BlockSubject", {"user", "u2", "spam"}},
      {UnblockSubject{bo}, "HAPI_Relationships_UnblockSubject", {"user", "u2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    // The model's own answer does not matter here: only what was sent.
    service.queue_reply(c.operation, tavik::testing::FakeEnvelope::success(c.operation));
    ASSERT_TRUE(relationships_change(relationships(), c.change, "req-9"));
    Texts want = c.sent;
    want.push_back("req-9");
    // The last request of the operation is the one this round made.
    EXPECT_EQ(service.requests(c.operation).back().p3, want);
  }
}

TEST_F(RelationshipChanges, AFailureCarriesItsCauseAndTheServicesCode) {
  struct Case {
    const char* name;
    // A case sets a fault or a raw HTTP reply, not both; the signed-out case sets neither, as its
    // failure comes from the cleared token.
    std::optional<FakeRelationshipFault> fault;
    std::optional<tavik::testing::HttpReply> http;
    bool signed_out;
    FailureCause cause;
    // Expected when the service itself refused with a number; a 500, a dropped connection, a
    // malformed body and a missing token leave it empty.
    std::optional<std::uint32_t> code;
  };
  const char* op = "HAPI_Relationships_RemoveContact";
  const Case cases[] = {
      {"refused with a code", FakeRelationshipFault{Kind::FailCode, "210404"}, {}, false, FailureCause::Refused, 210404},
      {"server error", FakeRelationshipFault{Kind::NotJson500, ""}, {}, false, FailureCause::Unavailable, {}},
      {"no answer", FakeRelationshipFault{Kind::Drop, ""}, {}, false, FailureCause::Network, {}},
      {"malformed reply", {}, tavik::testing::HttpReply::json("{\"req\": [1, 2"), false, FailureCause::InvalidData, {}},
      {"signed out", {}, {}, true, FailureCause::Permission, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault) fake.inject(op, *c.fault);
    if (c.http) service.queue_http(op, *c.http);
    auto client = relationships();
    // Changes this client's copy of the session; the next case takes a new snapshot with its token
    // intact.
    if (c.signed_out) client.session.session_token.clear();
    auto done = relationships_change(client, RemoveContact{{"user", "u2"}}, "req-1");
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().cause, c.cause) << done.error().detail;
    EXPECT_EQ(done.error().code, c.code);
    EXPECT_FALSE(kd_sockets::service_error_text(done.error()).empty());
  }
}

}  // namespace
}  // namespace qim_app_shared::core::relationships
