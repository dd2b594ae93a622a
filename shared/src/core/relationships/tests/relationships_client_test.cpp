/*
 * Follows relationship calls from the envelope sent to the page read back, and checks when a
 * rejecting reply ends the sign-in. Replies come either from the fake's model, whose people and
 * connections a test edits, or from an envelope queued for one operation when the exact texts
 * matter. Each call takes its session from a snapshot, which the last test uses to keep old
 * credentials in hand after a new sign-in.
 */
#include <gtest/gtest.h>

#include "core/relationships/relationship_listings.h"
#include "core/relationships/relationships_client.h"
#include "core/relationships/tests/relationships_fixture.h"
#include "testing/fake_calendar/fake_relationships.h"

namespace qim_app_shared::core::relationships {
namespace {

using tavik::testing::FakeEnvelope;
using tavik::testing::FakeRelationshipFault;
using Kind = FakeRelationshipFault::Kind;

class RelationshipsCall : public testing::RelationshipsFixture {};

TEST_F(RelationshipsCall, RepliesBecomeSuccessOrTheUsersFailureText) {
  struct Case {
    const char* op;
    std::optional<Kind> fault;
    // Without a token the call fails before anything is sent, so the request count must stay where
    // it was.
    bool empty_token;
    std::string error;  // empty: success
  };
  // A reply with the EmptyReq fault still succeeds, and its req then reads as the operation
  // called; one with ForeignReq fails with the general text, although the service did answer.
  const Case cases[] = {
      {"HAPI_Relationships_ListRelationships", std::nullopt, true, "Relationships client is not authenticated"},
      {"HAPI_Relationships_RemoveContact", Kind::NotJson500, false, "HAPI_Relationships_RemoveContact HTTP 500"},
      {"HAPI_Relationships_ListRelationships", Kind::EmptyReq, false, ""},
      {"HAPI_Relationships_AcceptContactRequest", Kind::ForeignReq, false, "HAPI_Relationships_AcceptContactRequest failed"},
  };
  // Gives the accept case a pending request from u2 to u1 to name in its arguments.
  fake.edit([](auto& model) {
    model.add_person({"u2", "Bo", "bo", "", ""});
    model.request("u2", "u1");
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    const auto before = service.requests().size();
    if (c.fault) fake.inject(c.op, {*c.fault, ""});
    auto client = relationships();
    if (c.empty_token) client.session.session_token.clear();
    const bool accept = std::string(c.op) == "HAPI_Relationships_AcceptContactRequest";
    Texts args = accept ? Texts{"u2", "req-1"} : std::string(c.op) == "HAPI_Relationships_RemoveContact"
                                                      ? Texts{"user", "u2", "req-2"}
                                                      : Texts{"all", "0", "50"};
    auto reply = relationships_call(client, c.op, args, {});
    if (c.error.empty()) {
      ASSERT_TRUE(reply) << reply.error().message;
      EXPECT_EQ(reply->req, c.op);
    } else {
      ASSERT_FALSE(reply);
      EXPECT_EQ(reply.error().message, c.error);
    }
    // One request per call, also after the HTTP 500: a failure is not sent again.
    EXPECT_EQ(service.requests().size(), before + (c.empty_token ? 0 : 1));
  }
  // The credentials travel in p1 and p2, and the envelope's own token, user_id and email stay
  // unset. The case without a token sent nothing, so no blank p2 turns up here.
  for (const auto& sent : service.requests()) {
    EXPECT_EQ(sent.p1, "u1");
    EXPECT_EQ(sent.p2, "tok");
    EXPECT_FALSE(sent.token || sent.user_id || sent.email);
  }
}

TEST_F(RelationshipsCall, PageCountersReadOnlyPlainDigits) {
  // 18446744073709551616 is 2^64, one more than 64 bits hold, and reads 0 instead of stopping at
  // the largest value. The space in " 7" is not trimmed, so that reads 0 as well.
  const std::pair<const char*, std::uint64_t> cases[] = {
      {"+7", 7}, {"7", 7}, {"-7", 0}, {"", 0}, {"7a", 0}, {"18446744073709551616", 0}, {"+", 0}, {" 7", 0}};
  const std::string op = "HAPI_Relationships_ListAcceptedContacts";
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // The same text fills all three counters. An unreadable counter does not fail the page: the
    // row is still listed, with the texts it leaves out empty.
    service.queue_reply(op, FakeEnvelope::success(op, {text, text, text}, {{"u9", "Ann"}}));
    auto page = relationships_list_accepted_contacts(relationships(), 0, 50);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->total, expected);
    EXPECT_EQ(page->offset, expected);
    EXPECT_EQ(page->limit, expected);
    ASSERT_EQ(page->entries.size(), 1u);
    EXPECT_EQ(page->entries[0].person, (ContactPerson{"u9", "Ann", "", "", ""}));
  }
  // With a single text in p3 the total is read and the counters after it fall back to 0.
  service.queue_reply(op, FakeEnvelope::success(op, {"3"}));
  auto short_page = relationships_list_accepted_contacts(relationships(), 0, 50);
  ASSERT_TRUE(short_page);
  EXPECT_EQ(short_page->total, 3u);
  EXPECT_EQ(short_page->limit, 0u);
  EXPECT_TRUE(short_page->entries.empty());
}

TEST_F(RelationshipsCall, ListedRowsLandInTheirNamedFields) {
  const std::string op = "HAPI_Relationships_ListRelationships";
  // Each text names its own column, t14 for column 14, so a field read from the wrong place shows
  // up in the comparison.
  Texts full;
  for (int i = 0; i < 34; ++i) full.push_back("t" + std::to_string(i));
  // Ends at column 10, the picture token, so the fields read from column 14 onwards must stay
  // empty.
  const Texts person_only{"u7", "Bo", "@bo", "https://m/bo", "", "", "", "", "", "", "tok"};
  service.queue_reply(op, FakeEnvelope::success(op, {"2", "0", "50"}, {full, person_only}));
  auto page = relationships_list_relationships(relationships(), 0, 50);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->entries.size(), 2u);
  Relationship expected;
  expected.person = {"t0", "t1", "t2", "t3", "t10"};
  expected.key = "t14";
  expected.subject_kind = "t16";
  expected.subject_key = "t17";
  expected.user_id = "t18";
  expected.email = "t19";
  expected.phone = "t20";
  expected.display_name = "t21";
  expected.state = "t22";
  expected.block = "t23";
  expected.mute = "t24";
  expected.mute_until = "t25";
  expected.notes = "t28";
  expected.tags = "t29";
  expected.extra = "t33";
  EXPECT_EQ(page->entries[0], expected);
  Relationship short_row;
  short_row.person = {"u7", "Bo", "@bo", "https://m/bo", "tok"};
  EXPECT_EQ(page->entries[1], short_row);
}

TEST_F(RelationshipsCall, SearchSendsTheTrimmedQueryAndListingItsBounds) {
  fake.edit([](auto& model) {
    for (const char* id : {"u2", "u3"}) {
      model.add_person({id, std::string("Abby ") + id, id, "", ""});
      model.connect("u1", id);
    }
    model.add_person({"u4", "Zed", "zed", "", ""});
    model.connect("u1", "u4");
  });
  // The spaces around " ab " are removed before sending, and the match ignores case: Abby u2 and
  // Abby u3 are found, Zed is not.
  auto found = relationships_search_accepted_contacts(relationships(), " ab ", 0, 50);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->total, 2u);
  EXPECT_EQ(service.requests("HAPI_Relationships_SearchAcceptedContacts").back().p3,
            (Texts{"ab", "0", "50"}));
  // Starting at offset 1 leaves two of the three contacts in the page, while the total still
  // counts all three.
  auto listed = relationships_list_accepted_contacts(relationships(), 1, 50);
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->total, 3u);
  EXPECT_EQ(listed->entries.size(), 2u);
  EXPECT_EQ(service.requests("HAPI_Relationships_ListAcceptedContacts").back().p3, (Texts{"1", "50"}));
}

TEST_F(RelationshipsCall, ARejectedSessionEndsOnlyWhileItIsTheSignedInOne) {
  const std::string op = "HAPI_Relationships_ListRelationships";
  // Keeps the credentials of the first sign-in for the whole test, whatever happens to the
  // process's session.
  auto first = relationships();
  fake.inject(op, {Kind::FailCode, "210232"});
  EXPECT_FALSE(relationships_call(first, op, {"all", "0", "50"}, {}));
  EXPECT_FALSE(signed_in());
  // A second rejection arrives when nobody is signed in any more; the call still fails and the
  // state stays as it is.
  fake.inject(op, {Kind::FailCode, "210232"});
  EXPECT_FALSE(relationships_call(first, op, {"all", "0", "50"}, {}));
  EXPECT_FALSE(signed_in());

  // The same user with a new token: a matching user id is not enough, so the rejection of the old
  // token must leave this sign-in alone.
  sign_in("u1", "tok2");
  fake.inject(op, {Kind::FailCode, "210232"});
  auto reply = relationships_call(first, op, {"all", "0", "50"}, {});
  ASSERT_FALSE(reply);
  EXPECT_TRUE(signed_in());
  // A fresh snapshot carries the new token, and the injected fault was used up by the call before.
  EXPECT_TRUE(relationships_call(relationships(), op, {"all", "0", "50"}, {}));
}

}  // namespace
}  // namespace qim_app_shared::core::relationships
