/*
 * Starts the seeded local services for each test and checks the demo account's relationships from
 * outside, through envelope calls and websocket frames, with a look into the services' own objects
 * where a test needs identifiers or notices. The fixture signs the demo user in with the token
 * that call() sends, so a test can go straight to its operation. Tests that act for the sharer
 * sign that account in themselves. The later tests change relationships or the profile and then
 * follow the effect to the other people: first in the lists they read, then in the events their
 * sockets receive.
 */
#include "testing/local_services/demo_relationships.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <memory>
#include <set>
#include <vector>
#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {
namespace {

class DemoRelationships : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests use services without
  // checking it again. The session is opened in prepare with the same literal "token" that call()
  // passes; change both together.
  void SetUp() override {
    LocalServicesOptions options;
    options.database = (folder.path / "state.sqlite").string();
    options.seed = true;
    // Counted in days since 1970-01-01, so 20,436 is 14 December 2025. The fixed day keeps the
    // seeded rows independent of the date of the run.
    options.seed_day = 20'436;
    options.prepare = [](LocalServices& s) {
      if (s.demo) s.calendar->sign_in(s.demo->user_uuid, "token");
    };
    std::string error;
    services = start_local_services(options, error);
    ASSERT_TRUE(services) << error;
  }
  FakeEnvelope call(const std::string& op, FakeTexts p3) {
    return calendar_call(services->base_url(), op, services->demo->user_uuid, "token", std::move(p3)).envelope;
  }
  // Members are destroyed in reverse order: declared before services, the folder object outlives
  // the services whose database lies in it.
  TestFolder folder{"demo-relationships"};
  std::unique_ptr<LocalServices> services;
};

TEST_F(DemoRelationships, TheDemoAccountHasEveryKindOfRelationship) {
  const auto accepted = call("HAPI_Relationships_ListAcceptedContacts", {"0", "50"});
  ASSERT_EQ(accepted.p4.size(), 3u) << accepted.to_json();
  int pictures = 0;
  bool sharer = false;
  // Adding a bool counts the rows with a text in the picture column. The sharer is looked for by
  // identifier, since the order of the rows is not part of the check.
  for (const auto& row : accepted.p4) {
    pictures += !row.at(3).empty();
    sharer = sharer || row.at(0) == services->demo->sharer_uuid;
  }
  EXPECT_EQ(pictures, 2);
  EXPECT_TRUE(sharer);
  const auto shared = call("HAPI_ListSharedCalendars", {"0", "200"});
  ASSERT_EQ(shared.p4.size(), 1u);
  EXPECT_EQ(shared.p4[0].at(calendar_column::owner), services->demo->sharer_uuid);

  const auto saved = call("HAPI_Relationships_ListAddressBookContacts", {"external", "", "0", "50"});
  ASSERT_EQ(saved.p4.size(), 1u);
  // The columns are written as offsets from 14, so these two are 28 and 29. at() throws on a
  // shorter row, which fails the test instead of reading past its end.
  EXPECT_EQ(saved.p4[0].at(14 + 14), "Sunday calls at four");
  EXPECT_EQ(saved.p4[0].at(14 + 15), R"(["family"])");
  for (const char* direction : {"incoming", "outgoing"}) {
    EXPECT_EQ(call("HAPI_Relationships_ListContactRequests", {direction, "0", "50"}).p4.size(), 1u) << direction;
  }
  int blocked = 0, muted = 0;
  // The loop binds to p4, a data member of the returned temporary, and that keeps the whole
  // envelope alive until the loop ends.
  for (const auto& row : call("HAPI_Relationships_ListRelationships", {"all", "0", "50"}).p4) {
    blocked += row.at(14 + 9) == "blocked";
    muted += row.at(14 + 10) == "muted";
  }
  EXPECT_EQ(blocked, 1);
  EXPECT_EQ(muted, 1);
}

// The second argument identifies the request: sending it again with the same id repeats the
// success, while a new id for the same requester fails because nothing is pending any more. The
// contact count shows that the repeat added nothing: three seeded contacts become four, not five.
TEST_F(DemoRelationships, AnAcceptedRequestIsAppliedOnceAndToldToTheRequester) {
  const auto incoming = call("HAPI_Relationships_ListContactRequests", {"incoming", "0", "50"});
  ASSERT_EQ(incoming.p4.size(), 1u);
  const std::string requester = incoming.p4[0].at(0);
  const std::string id = "0190a000-0000-7000-8000-000000000001";
  EXPECT_EQ(call("HAPI_Relationships_AcceptContactRequest", {requester, id}).p1, "Success");
  EXPECT_EQ(call("HAPI_Relationships_AcceptContactRequest", {requester, id}).p1, "Success");  // the same request
  EXPECT_EQ(call("HAPI_Relationships_AcceptContactRequest", {requester, "0190a000-0000-7000-8000-000000000002"}).p1,
            "Fail");
  EXPECT_EQ(call("HAPI_Relationships_ListAcceptedContacts", {"0", "50"}).p4.size(), 4u);

  // Builds the event text directly, without a socket, so its field names are checked apart from
  // its delivery.
  const auto event = nlohmann::json::parse(relationship_event_json({requester, "identity.relationship.contact_accepted"}, 7));
  EXPECT_EQ(event["apiCode"], "HAPI_Relationships_ProjectionChanged");
  EXPECT_EQ(event["payload"]["eventType"], "identity.relationship.contact_accepted");
  EXPECT_EQ(event["payload"]["recipientUserUuid"], requester);
}

namespace asio = boost::asio;
namespace beast = boost::beast;
using Socket = beast::websocket::stream<asio::ip::tcp::socket>;

// The next frame a socket receives, as an envelope.
FakeEnvelope next_frame(Socket& socket) {
  // Blocks until a whole message has arrived, so call it only where a frame is due. Text that
  // cannot be read as an envelope yields a default one through value_or.
  beast::flat_buffer buffer;
  socket.read(buffer);
  return FakeEnvelope::from_json(beast::buffers_to_string(buffer.data())).value_or(FakeEnvelope{});
}

// Folds an event into one comparable text, its type, " for " and the recipient, so one comparison
// checks both. Any other frame comes back as its own text, which a failed expectation then prints.
std::string event_type(const FakeEnvelope& frame) {
  if (frame.req != "ZUNAPI_Event" || frame.p3.empty()) return "not an event: " + frame.to_json();
  const auto event = nlohmann::json::parse(frame.p3[0], nullptr, false);
  return event.is_object() ? event["payload"].value("eventType", "") + " for " +
                                 event["payload"].value("recipientUserUuid", "")
                           : frame.p3[0];
}

// Each socket opened with an account's sign-in token gets its own handshake
// answer and the relationship events of that account, and no one else's.
TEST_F(DemoRelationships, RelationshipEventsReachOnlyTheSocketsOfTheAccountTheyConcern) {
  const std::string dana = services->demo->user_uuid, robin = services->demo->sharer_uuid;
  services->calendar->sign_in(robin, "robin-token");
  const std::string url = services->notification_url();
  // The scheme has a colon of its own, so the search runs from the end. The rest is taken whole as
  // the port, which needs a URL that ends with it.
  const std::string port = url.substr(url.rfind(':') + 1);
  asio::io_context io;
  asio::ip::tcp::resolver resolver(io);
  // Returns once the hello is written, without waiting for the answer: the first next_frame on
  // each socket must take that answer before any event is read. The hello carries a token issued
  // by the identity service, not the calendar session's token.
  const auto open = [&](const std::string& user) {
    auto socket = std::make_unique<Socket>(io);
    asio::connect(socket->next_layer(), resolver.resolve("127.0.0.1", port));
    socket->handshake("127.0.0.1", "/ws");
    FakeEnvelope hello;
    hello.req = "ZUNAPI_OpenWebSocket";
    hello.p3 = {"identity_jwt", services->identity->issue_token(user)};
    socket->write(asio::buffer(hello.to_json()));
    return socket;
  };
  // Robin's socket opens first: Dana's handshake answer must not reach it.
  auto robins = open(robin);
  const FakeEnvelope robin_hello = next_frame(*robins);
  auto danas = open(dana);
  const FakeEnvelope dana_hello = next_frame(*danas);
  ASSERT_EQ(robin_hello.p1, "Success") << robin_hello.to_json();
  ASSERT_EQ(dana_hello.p1, "Success") << dana_hello.to_json();
  EXPECT_NE(robin_hello.p3, dana_hello.p3) << "one key for two accounts";

  // Removal, request and accept take the pair from contacts to strangers and back. Each step has
  // an id of its own, so none passes for a repeat of an earlier one.
  ASSERT_EQ(call("HAPI_Relationships_RemoveContact", {"user", robin, "0190a000-0000-7000-8000-00000000000a"}).p1,
            "Success");
  EXPECT_EQ(event_type(next_frame(*robins)), "identity.relationship.contact_removed for " + robin);
  const auto asked = calendar_call(services->base_url(), "HAPI_Relationships_RequestContactByUname", robin,
                                   "robin-token", {services->demo->email, "0190a000-0000-7000-8000-00000000000b"});
  ASSERT_EQ(asked.envelope.p1, "Success") << asked.envelope.to_json();
  // Dana's first event is Robin's request: the removal told only Robin.
  EXPECT_EQ(event_type(next_frame(*danas)), "identity.relationship.contact_requested for " + dana);
  ASSERT_EQ(call("HAPI_Relationships_AcceptContactRequest", {robin, "0190a000-0000-7000-8000-00000000000c"}).p1,
            "Success");
  // Robin's next is the accept: neither his own request nor Dana's handshake came to him.
  EXPECT_EQ(event_type(next_frame(*robins)), "identity.relationship.contact_accepted for " + robin);
}

// A picture the demo removes leaves the row her contact lists and the
// profile he opens of her, and he is told so that his lists reload.
TEST_F(DemoRelationships, ARemovedPictureLeavesTheContactsRowsAndTheyAreTold) {
  const std::string dana = services->demo->user_uuid, robin = services->demo->sharer_uuid;
  services->calendar->sign_in(robin, "robin-token");
  const auto robin_call = [&](const std::string& op, FakeTexts p3) {
    return calendar_call(services->base_url(), op, robin, "robin-token", std::move(p3)).envelope;
  };
  // The marker text keeps a missing row apart from a row with an empty picture, so the check after
  // the removal also proves that the contact is still listed. Both returns must have the same
  // type, hence the explicit std::string.
  const auto dana_row_picture = [&] {
    for (const auto& row : robin_call("HAPI_Relationships_ListAcceptedContacts", {"0", "50"}).p4) {
      if (row.at(0) == dana) return row.at(3);
    }
    return std::string("not listed");
  };
  ASSERT_FALSE(dana_row_picture().empty());
  std::vector<FakeRelationshipNotice> told;
  // Registered after the seeding and just before the removal, so that told holds the removal's
  // notices alone.
  services->relationships->on_notice([&](const FakeRelationshipNotice& notice) { told.push_back(notice); });

  FakeEnvelope removal;
  removal.req = "API_ProfilePicDelete";
  removal.p1 = dana;
  removal.p2 = "token";
  ASSERT_EQ(post_envelope(services->base_url() + "/api/API_ProfilePicDelete", removal).envelope.p1, "Success");

  EXPECT_EQ(dana_row_picture(), "");
  // The caller goes in p1 and p2, the person looked at in p3.
  FakeEnvelope peer;
  peer.req = "API_PeerProfile";
  peer.p1 = robin;
  peer.p2 = "robin-token";
  peer.p3 = {dana};
  const FakeEnvelope opened = post_envelope(services->base_url() + "/api/API_PeerProfile", peer).envelope;
  ASSERT_EQ(opened.p1, "Success") << opened.to_json();
  EXPECT_EQ(opened.p3.at(10), "") << "the profile Robin opens keeps her picture";
  // Everyone who lists her is told, not Dana herself: her three contacts and
  // the two people with a request from or to her.
  std::set<std::string> users;
  // The set counts people, not notices, so a person told twice counts once. Its size also catches
  // the case of no notice at all, in which this loop would check nothing.
  for (const auto& notice : told) {
    EXPECT_EQ(notice.event_type, "identity.profile.changed");
    users.insert(notice.user);
  }
  EXPECT_EQ(users.size(), 5u);
  EXPECT_TRUE(users.count(robin));
  EXPECT_FALSE(users.count(dana));
}

}  // namespace
}  // namespace tavik::testing
