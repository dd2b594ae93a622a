#include <gtest/gtest.h>

#include <chrono>

#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdSockets/replies.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::kd_core::eauth {
namespace {

using kd_sockets::RObj;
using tavik::testing::HttpReply;

std::uint64_t now() {
  return std::uint64_t(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
}

class IdentityClient : public tavik::testing::ClientServicesTest {
 protected:
  void reply_with(const std::string& req, const std::string& p1 = "Success") {
    server().route("/api", [=](const auto&) {
      RObj r;
      r.req = req;
      r.p1 = p1;
      return HttpReply::json(kd_sockets::robj_encode(r).value());
    });
  }
  RObj last_sent() { return kd_sockets::robj_decode(server().requests("/api").back().body).value(); }
};

TEST_F(IdentityClient, DeviceRowOperationsCarryTheDeviceRowWithTheClientVersion) {
  reply_with("");
  auto reply = identity_call(RObj{}, "EAAPI_VerifyAccount", identity_backend_config());
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->req, "EAAPI_VerifyAccount");
  auto sent = last_sent();
  EXPECT_EQ(sent.req, "EAAPI_VerifyAccount");
  ASSERT_EQ(sent.p4.size(), 1u);
  ASSERT_EQ(sent.p4[0].size(), 8u);
  EXPECT_EQ(sent.p4[0][5], "2.4.4");
  EXPECT_EQ(sent.p4[0][7], "tavik-client-cal");

  RObj own;
  own.p4 = {{"a", "b", "c"}};
  ASSERT_TRUE(identity_call(own, "EAAPI_Login", identity_backend_config()));
  EXPECT_EQ(last_sent().p4[0], (kd_sockets::TextRow{"a", "b", "c", "", "", "2.4.4"}));

  RObj other;
  other.p4 = {{"x"}};
  ASSERT_TRUE(identity_call(other, "EAAPI_GetAccount", identity_backend_config()));
  EXPECT_EQ(last_sent().p4, (kd_sockets::TextTable{{"x"}}));
}

TEST_F(IdentityClient, RepliesForAnotherOperationAreRefused) {
  reply_with("EAAPI_Other");
  auto reply = identity_call(RObj{}, "EAAPI_GetAccount", identity_backend_config());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "Identity returned a response for another operation");
}

TEST_F(IdentityClient, StatusAndBodyFailures) {
  server().route("/api", [](const auto&) { return HttpReply::json("not json"); });
  auto bad = identity_call(RObj{}, "EAAPI_GetAccount", identity_backend_config());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "failed to decode EAAPI_GetAccount Identity response");

  server().route("/api", [](const auto&) { return HttpReply::json("{}", 429); });
  auto before = sign_in_not_before();
  auto limited = identity_call(RObj{}, "EAAPI_GetAccount", identity_backend_config());
  ASSERT_FALSE(limited);
  EXPECT_EQ(limited.error().message, "EAAPI_GetAccount HTTP 429");
  EXPECT_EQ(sign_in_not_before(), before);
}

TEST_F(IdentityClient, TooManySignInsRecordsTheBackOff) {
  struct Case {
    std::optional<std::string> retry_after;
    std::uint64_t delay;
  };
  Case cases[] = {
      {"120", 120},
      {std::nullopt, 60},
      {"soon", 60},
      {"-5", 60},
      {"Wed, 21 Oct 2015 07:28:00 GMT", 0},
      {"7200", 3600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retry_after.value_or("(none)"));
    server().route("/api", [&](const auto&) {
      HttpReply r = HttpReply::json("{}", 429);
      if (c.retry_after) r.headers.push_back({"Retry-After", *c.retry_after});
      return r;
    });
    auto t0 = now();
    auto reply = identity_call(RObj{}, "EAAPI_Login", identity_backend_config());
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().message, "Too many sign-in attempts. Please wait before trying again.");
    EXPECT_GE(sign_in_not_before(), t0 + c.delay);
    EXPECT_LE(sign_in_not_before(), now() + c.delay);
  }
  EXPECT_EQ(sign_in_backoff_text(sign_in_not_before() - 30),
            "Please wait 30 seconds before trying to sign in again.");
  EXPECT_FALSE(sign_in_backoff_text(sign_in_not_before()));
}

TEST(Rfc2822, ParsesZonesAndRefusesJunk) {
  EXPECT_EQ(parse_rfc2822("Wed, 21 Oct 2015 07:28:00 GMT"), 1445412480);
  EXPECT_EQ(parse_rfc2822("21 Oct 2015 09:28:00 +0200"), 1445412480);
  EXPECT_EQ(parse_rfc2822("Wed, 21 Oct 2015 03:28 EDT"), 1445412480);
  EXPECT_FALSE(parse_rfc2822("21 Foo 2015 07:28:00 GMT"));
  EXPECT_FALSE(parse_rfc2822("tomorrow"));
}

RObj failed(std::string p2, std::vector<std::string> p3 = {}) {
  RObj r;
  r.p1 = "Fail";
  r.p2 = std::move(p2);
  r.p3 = std::move(p3);
  return r;
}

TEST(IdentityFailureError, FirstMatchWins) {
  kd_sockets::set_response_texts({});
  EXPECT_EQ(identity_failure_error(failed(" 200003 "), "fb"),
            "Your session is invalid or expired. Sign in again.");
  EXPECT_EQ(identity_failure_error(failed("APP_UPDATE_REQUIRED", {"2.5.0"}), "fb"),
            "APP_UPDATE_REQUIRED:2.5.0");
  EXPECT_EQ(identity_failure_error(failed("   "), "fb"), "fb");
  EXPECT_EQ(identity_failure_error(failed(" device blocked "), "fb"), " device blocked ");
}

TEST(IdentityFailure, TheReplysWordsForAnUpdateOrTheAccountLimitAreReadHereIntoTheirKind) {
  kd_sockets::set_response_texts({});
  struct Case {
    const char* name;
    RObj reply;
    const qim::ErrorKind* kind;
    std::optional<std::uint32_t> code;
  };
  const Case cases[] = {
      {"the update word", failed("APP_UPDATE_REQUIRED", {"2.5.0"}), &kd_sockets::kUpdateRequiredKind, std::nullopt},
      {"an update code", failed("200014"), &kd_sockets::kUpdateRequiredKind, std::nullopt},
      {"the account limit", failed(" Total System Users Exceeded "), &kAccountLimitKind, std::nullopt},
      {"a refusal's code", failed(" 200003 "), nullptr, 200003},
      {"other words", failed("device blocked"), nullptr, std::nullopt},
      {"no reason", failed("  "), &kNoReasonGivenKind, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qim::Error error = identity_failure(c.reply, "fb");
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.code, c.code);
  }
}

TEST(FindServiceCredential, PicksTheOneValidRow) {
  kd_sockets::TextTable rows = {{"tavik-identity", "tavik-identity", "tok", "3600", "x"}};
  EXPECT_EQ(find_service_credential(rows, "tavik-identity").value(), "tok");
  EXPECT_EQ(find_service_credential(rows, "tavik-zun").error().message,
            "Identity did not return the requested service credential");
  const char* invalid = "Identity returned an invalid service credential response";
  for (const auto& bad : std::vector<kd_sockets::TextTable>{
           {{"s", "s", "tok", "0", "x"}},
           {{"s", "s", "tok", "-5", "x"}},
           {{"s", "s", "", "5", "x"}},
           {{"s", "s", "tok", "5"}},
           {{"s", "s", "a", "5", "x"}, {"s", "s", "b", "5", "x"}},
       }) {
    EXPECT_EQ(find_service_credential(bad, "s").error().message, invalid);
  }
  EXPECT_EQ(find_service_credential({{"s", "s", "tok", "+5", ""}}, "s").value(), "tok");
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core::eauth
