#include "testing/local_services/demo_relationships.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {
namespace {

class DemoRelationships : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalServicesOptions options;
    options.database = (folder.path / "state.sqlite").string();
    options.seed = true;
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
  TestFolder folder{"demo-relationships"};
  std::unique_ptr<LocalServices> services;
};

TEST_F(DemoRelationships, TheDemoAccountHasEveryKindOfRelationship) {
  const auto accepted = call("HAPI_Relationships_ListAcceptedContacts", {"0", "50"});
  ASSERT_EQ(accepted.p4.size(), 3u) << accepted.to_json();
  int pictures = 0;
  bool sharer = false;
  for (const auto& row : accepted.p4) {
    pictures += !row.at(3).empty();
    sharer = sharer || row.at(0) == services->demo->sharer_uuid;
  }
  EXPECT_EQ(pictures, 2);
  EXPECT_TRUE(sharer);
  const auto shared = call("HAPI_ListSharedCalendars", {"0", "200"});
  ASSERT_EQ(shared.p4.size(), 1u);
  EXPECT_EQ(shared.p4[0].at(4), services->demo->sharer_uuid);

  const auto saved = call("HAPI_Relationships_ListAddressBookContacts", {"external", "", "0", "50"});
  ASSERT_EQ(saved.p4.size(), 1u);
  EXPECT_EQ(saved.p4[0].at(14 + 14), "Sunday calls at four");
  EXPECT_EQ(saved.p4[0].at(14 + 15), R"(["family"])");
  for (const char* direction : {"incoming", "outgoing"}) {
    EXPECT_EQ(call("HAPI_Relationships_ListContactRequests", {direction, "0", "50"}).p4.size(), 1u) << direction;
  }
  int blocked = 0, muted = 0;
  for (const auto& row : call("HAPI_Relationships_ListRelationships", {"all", "0", "50"}).p4) {
    blocked += row.at(14 + 9) == "blocked";
    muted += row.at(14 + 10) == "muted";
  }
  EXPECT_EQ(blocked, 1);
  EXPECT_EQ(muted, 1);
}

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

  const auto event = nlohmann::json::parse(relationship_event_json({requester, "identity.relationship.contact_accepted"}, 7));
  EXPECT_EQ(event["apiCode"], "HAPI_Relationships_ProjectionChanged");
  EXPECT_EQ(event["payload"]["eventType"], "identity.relationship.contact_accepted");
  EXPECT_EQ(event["payload"]["recipientUserUuid"], requester);
}

}  // namespace
}  // namespace tavik::testing
