#include <gtest/gtest.h>

#include "core/kdSockets/native/native_runtime_services.h"
#include "core/kdSockets/routing.h"
#include "core/kdSockets/transport.h"
#include "testing/client_fixtures/address_secrets.h"
#include "testing/fake_services/fake_server.h"
#include "vantrel_app/native/network_service.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

namespace native = qim::vantrel_app::native;
using tavik::testing::FakeServer;
using tavik::testing::HttpReply;

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto services = std::make_shared<RuntimeServices>();
    services->network = make_native_network(native::make_network_service());
    attach_runtime_services(services);
  }
  void TearDown() override { attach_runtime_services(nullptr); }
  FakeServer server;
};

TEST_F(TransportTest, PostsTheBodyToTheRoutedPathAndReturnsEveryStatus) {
  server.route_operation("HAPI_ListCalendars", [](const auto&) {
    HttpReply r = HttpReply::json(R"({"p1":"Fail"})", 503);
    r.headers.push_back({"Retry-After", "7"});
    return r;
  });
  BackendConfig config{server.base_url() + "/ignored?x=1", std::chrono::seconds(5)};
  auto url = kd_build_url(config.base_url, "HAPI_ListCalendars");
  ASSERT_TRUE(url);
  auto reply = kd_post(config, *url, R"({"req":"HAPI_ListCalendars"})");
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->status, 503);
  EXPECT_EQ(reply->body, R"({"p1":"Fail"})");
  EXPECT_EQ(reply->retry_after, "7");
  auto seen = server.requests("HAPI_ListCalendars");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/api/horlane/HAPI_ListCalendars");
  EXPECT_EQ(seen[0].header("content-type"), "application/json; charset=UTF-8");
  EXPECT_EQ(seen[0].body, R"({"req":"HAPI_ListCalendars"})");
}

TEST_F(TransportTest, TransportFailuresNameTheAddressWithoutItsQuery) {
  server.set_behaviour("HAPI_X", {.drop_connection = true});
  BackendConfig config{server.base_url(), std::chrono::seconds(5)};
  auto reply = kd_post(config, server.base_url() + "/api/horlane/HAPI_X?secret=1", "{}");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "HTTP POST failed for " + server.base_url() + "/api/horlane/HAPI_X");
  const std::string with_user = "http://alice:PWSECRET@127.0.0.1:" + std::to_string(server.port());
  auto named = kd_post(config, with_user + "/api/horlane/HAPI_X?token=QSECRET", "{}");
  ASSERT_FALSE(named);
  EXPECT_TRUE(tavik::testing::shows_no_address_secret(named.error()));
  EXPECT_FALSE(reply.error().cause.empty());
}

// An earlier exchange leaves a kept-alive connection behind; a POST that the
// server applies and then loses must still reach it only once.
TEST_F(TransportTest, APostIsSentOnceAndTellsWhetherAnAnswerArrived) {
  struct Case {
    const char* name;
    tavik::testing::RouteBehaviour behaviour;
    qim::AnswerArrived answer;
  };
  const Case cases[] = {
      {"applied, then dropped", {.drop_after_handler = true}, qim::AnswerArrived::No},
      {"answer cut after its headers", {.cut_after_headers = true}, qim::AnswerArrived::Yes},
      {"dropped before the handler", {.drop_connection = true}, qim::AnswerArrived::No},
  };
  server.route_operation("HAPI_ListCalendars", [](const auto&) { return HttpReply::json("{}"); });
  server.route_operation("HAPI_CreateEvent", [](const auto&) {
    return HttpReply::json(R"({"req":"HAPI_CreateEvent","p1":"Success","p3":["event-1"]})");
  });
  BackendConfig config{server.base_url(), std::chrono::seconds(5)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.set_behaviour("HAPI_CreateEvent", c.behaviour);
    const auto before = server.request_count("HAPI_CreateEvent");
    ASSERT_TRUE(kd_post(config, server.base_url() + "/api/horlane/HAPI_ListCalendars", "{}"));
    auto reply = kd_post(config, server.base_url() + "/api/horlane/HAPI_CreateEvent", R"({"p3":["x"]})");
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().answer, c.answer);
    EXPECT_EQ(server.request_count("HAPI_CreateEvent") - before, 1u);
  }
}

TEST_F(TransportTest, SlowAnswersTimeOut) {
  server.route_operation("HAPI_Slow", [](const auto&) { return HttpReply::json("{}"); });
  server.set_behaviour("HAPI_Slow", {.delay = std::chrono::milliseconds(2000)});
  BackendConfig config{server.base_url(), std::chrono::milliseconds(200)};
  auto reply = kd_post(config, server.base_url() + "/api/horlane/HAPI_Slow", "{}");
  ASSERT_FALSE(reply);
  EXPECT_NE(reply.error().cause.find("timed out"), std::string::npos) << reply.error().cause;
}

TEST_F(TransportTest, WithoutServicesNothingIsSent) {
  attach_runtime_services(nullptr);
  BackendConfig config{server.base_url(), std::chrono::seconds(5)};
  auto reply = kd_post(config, server.base_url() + "/api/HAPI_X", "{}");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "QIM runtime network service is unavailable");
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(TransportTest, PlainHttpIsRefusedForNonLoopbackHosts) {
  auto network = make_native_network(native::make_network_service());
  HttpExchange exchange;
  exchange.url = "http://example.org/api/x";
  auto reply = network->post(exchange);
  ASSERT_FALSE(reply);
  EXPECT_NE(reply.error().message.find("loopback"), std::string::npos);
}

TEST_F(TransportTest, HeaderValuesWithLineBreaksAreRefused) {
  auto network = make_native_network(native::make_network_service());
  HttpExchange exchange;
  exchange.url = server.base_url() + "/api/x";
  exchange.headers = {{"Authorization", "ZunSession a\r\nX-Evil: 1"}};
  EXPECT_FALSE(network->post(exchange));
  EXPECT_EQ(server.request_count(), 0u);
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
