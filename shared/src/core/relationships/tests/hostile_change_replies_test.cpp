// Every contacts change (a request sent, accepted or declined, a contact
// saved or removed, a subject muted or blocked and back), answered by the
// loopback service as a captive portal, a broken proxy or a faulty service
// answers: each fails with a sentence the user can read, never as done.

#include <gtest/gtest.h>

#include <string>

#include "core/kdSockets/service_error.h"
#include "core/relationships/relationship_changes.h"
#include "core/relationships/tests/relationships_fixture.h"

namespace qim_app_shared::core::relationships {
namespace {

using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;

class HostileChangeReplies : public testing::RelationshipsFixture {};

// Crosses the nine changes with the five replies, 45 calls in all. A change passes when its
// request reached the service once and the result is an error with a readable text.
TEST_F(HostileChangeReplies, EachChangeAnsweredBadlyFailsAndIsNotDone) {
  struct Change {
    RelationshipChange change;
    // Serves both as the key the bad reply is queued under and as the filter that counts requests,
    // so a name that differs from what the change sends fails the count below.
    const char* operation;
  };
  const RelationshipSubject bo{"user", "u2"};
  const Change changes[] = {
      {RequestContact{"cyd"}, "HAPI_Relationships_RequestContactByUname"},
      {AcceptContactRequest{"r1"}, "HAPI_Relationships_AcceptContactRequest"},
      {DeclineContactRequest{"r2"}, "HAPI_Relationships_DeclineContactRequest"},
      {SaveContact{{"external_email", "a@b.c"}, "Abby", "", "[]"}, "HAPI_Relationships_UpsertContact"},
      {RemoveContact{bo}, "HAPI_Relationships_RemoveContact"},
      {MuteSubject{bo}, "HAPI_Relationships_MuteSubject"},
      {UnmuteSubject{bo}, "HAPI_Relationships_UnmuteSubject"},
      {BlockSubject{bo, "spam"}, "HAPI_Relationships_BlockSubject"},
      {UnblockSubject{bo}, "HAPI_Relationships_UnblockSubject"},
  };
  const std::string portal =
      "<!DOCTYPE html><html><head><title>Sign in to the network</title></head>"
      "<body><form action=\"/login\"><input name=\"user\"></form></body></html>";
  struct Hostile {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture; the operation and the portal page
    // reach them as arguments.
    HttpReply (*reply)(const std::string& op, const std::string& portal);
  };
  const Hostile hostile_replies[] = {
      {"an HTML page with 200",
       [](const std::string&, const std::string& page) { return HttpReply{200, page, "text/html; charset=utf-8"}; }},
      {"a truncated JSON body",
       [](const std::string& op, const std::string&) {
         // The half that is kept comes from a successful envelope, so a reader that settles for
         // the start of a body would take it as done.
         const std::string json = FakeEnvelope::success(op, {"1"}).to_json();
         return HttpReply::json(json.substr(0, json.size() / 2));
       }},
      {"500 with an HTML body", [](const std::string&, const std::string& page) { return HttpReply{500, page, "text/html"}; }},
      {"a 50 MB body",
       [](const std::string& op, const std::string&) {
         const std::string json = FakeEnvelope::success(op).to_json();
         // Dropping the closing brace reopens the object for one more member, closed again below.
         // The pad is 50 << 20, or 52,428,800 characters, so size is what sets this body apart
         // from a success.
         std::string body = json.substr(0, json.size() - 1) + ",\"pad\":\"";
         body.append(50u << 20, 'x');
         body += "\"}";
         return HttpReply::json(std::move(body));
       }},
      {"1e400 beside the envelope",
       [](const std::string& op, const std::string&) {
         const std::string json = FakeEnvelope::success(op).to_json();
         // 1e400 is beyond the largest double, about 1.8e308, while the envelope beside it reports
         // success.
         return HttpReply::json(json.substr(0, json.size() - 1) + ",\"p7\":1e400}");
       }},
  };
  for (const Change& c : changes) {
    for (const Hostile& hostile : hostile_replies) {
      SCOPED_TRACE(std::string(c.operation) + ": " + hostile.name);
      // Counted anew for each reply, because the requests of earlier rounds with the same
      // operation are still listed. One more afterwards means sent and not repeated.
      const auto sent = service.requests(c.operation).size();
      service.queue_http(c.operation, hostile.reply(c.operation, portal));
      auto done = relationships_change(relationships(), c.change, "req-1");
      EXPECT_EQ(service.requests(c.operation).size(), sent + 1);
      // ADD_FAILURE does not leave the test, so the loop must move on itself: a successful result
      // has no error to read.
      if (done) {
        ADD_FAILURE() << "taken as done";
        continue;
      }
      EXPECT_FALSE(kd_sockets::service_error_text(done.error()).empty());
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::relationships
