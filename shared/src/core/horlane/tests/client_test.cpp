/*
 * Drives calendar calls against a fake HTTP service and checks three things: the envelope that
 * goes out, how an answer is sorted into success or error, and which outcomes reach beyond the
 * call. A test usually sets up an answer on the service, takes a client from the fixture, calls
 * horlane_call or horlane_call_once and looks at the result. The effects it watches are the
 * signed-in session, the calendar change counter with its wakes, and the offline state.
 */
#include "core/horlane/client.h"

#include "core/horlane/tests/client_fixture.h"
#include "core/kdCore/services_silence.h"
#include "core/kdCore/signed_in_session.h"
#include "testing/client_fixtures/address_secrets.h"

namespace qim_app_shared::core::horlane {
namespace {

using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;
using testing::ClientFixture;

using CalendarCall = ClientFixture;

// The body is compared as one string, so key order, the lack of spaces and the empty p6 list are
// all part of the check. The login identifier travels in p1 and the session token in p2, ahead of
// the three arguments in p3 to p5.
TEST_F(CalendarCall, SendsTheEnvelopeWithTheSignedInCredentials) {
  auto reply = horlane_call(client(), "HAPI_GetWorkingTimeZone", {"a"}, {{"r"}}, {{{"t"}}});
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->req, "HAPI_GetWorkingTimeZone");

  const auto raw = service.server().requests("HAPI_GetWorkingTimeZone");
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0].path, "/api/horlane/HAPI_GetWorkingTimeZone");
  EXPECT_EQ(raw[0].body,
            R"({"req":"HAPI_GetWorkingTimeZone","p1":"u1","p2":"tok","p3":["a"],"p4":[["r"]],"p5":[[["t"]]],"p6":[]})");
}

// A session code counts as the whole six-digit number: 200003 and 210232 end the session, while
// 20000 and 2000031 give the plain failure text. API_SearchUname is the exception, where 200003
// ends the session under status 401 but not under 200.
TEST_F(CalendarCall, ClassifiesRepliesAndEndsRejectedSessions) {
  struct Case {
    const char* name;
    std::string op;
    int status;
    std::string body;
    std::string want_error;  // empty: success
    bool session_ended;
  };
  const Case cases[] = {
      {"empty req counts as the operation", "HAPI_ListCalendars", 200, R"({"p1":"Success"})", "", false},
      {"reply of another operation", "HAPI_ListCalendars", 200,
       R"({"req":"HAPI_Other","p1":"Success"})", "HAPI_ListCalendars failed", false},
      {"five-digit code", "HAPI_ListCalendars", 200, R"({"p1":"Fail","p2":"20000"})",
       "HAPI_ListCalendars failed", false},
      {"seven-digit code beginning like a session code", "HAPI_ListCalendars", 200,
       R"({"p1":"Fail","p2":"2000031"})", "HAPI_ListCalendars failed", false},
      {"error status without an envelope", "HAPI_ListCalendars", 502, "<html>bad gateway</html>",
       "HAPI_ListCalendars HTTP 502", false},
      {"non-JSON success body", "HAPI_ListCalendars", 200, "not json",
       "failed to decode HAPI_ListCalendars response JSON", false},
      {"name search may answer 200003 without ending the session", "API_SearchUname", 200,
       R"({"p1":"Fail","p2":"200003"})", "*", false},
      {"name search with an error status ends it", "API_SearchUname", 401,
       R"({"p1":"Fail","p2":"200003"})", "*", true},
      {"session code ends the session", "HAPI_ListCalendars", 200, R"({"p1":"Fail","p2":"210232"})",
       "*", true},
      {"session code under an error status", "HAPI_ListCalendars", 401,
       R"({"req":"","p1":"Fail","p2":"200003"})", "*", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Signs in again on each turn, because a case that ended the session would leave the next one
    // with none to keep or lose.
    sign_in("u1", "tok");
    service.queue_http(c.op, HttpReply::json(c.body, c.status));
    auto reply = horlane_call_once(client(), c.op, {}, {}, {});
    if (c.want_error.empty()) {
      ASSERT_TRUE(reply) << reply.error().message;
      EXPECT_EQ(reply->req, c.op);
    } else {
      ASSERT_FALSE(reply);
      // "*" accepts any message, as long as it is not empty.
      if (c.want_error != "*") {
        EXPECT_EQ(reply.error().message, c.want_error);
      }
      EXPECT_FALSE(reply.error().message.empty());
    }
    EXPECT_EQ(signed_in(), !c.session_ended);
  }
}

TEST_F(CalendarCall, ARejectionOfOldCredentialsLeavesANewerSignInAlone) {
  // This client is taken before the second sign-in, so it goes on carrying "tok". The rejection of
  // that token must not sign out the session that now holds "tok2".
  const HorlaneClient old = client();
  sign_in("u1", "tok2");
  service.queue_reply("HAPI_ListCalendars", FakeEnvelope::failure("HAPI_ListCalendars", "200003"));
  EXPECT_FALSE(horlane_call_once(old, "HAPI_ListCalendars", {}, {}, {}));
  ASSERT_TRUE(signed_in());
  EXPECT_EQ(snapshot_signed_in_session()->session_token, "tok2");
}

// The code is read despite the spaces around it and reaches the caller as a number. Its message
// differs from the generic text that the five-digit and seven-digit codes get.
TEST_F(CalendarCall, SixDigitFailureCodesTravelWithTheError) {
  service.queue_reply("HAPI_ListCalendars", FakeEnvelope::failure("HAPI_ListCalendars", " 200003 "));
  auto reply = horlane_call_once(client(), "HAPI_ListCalendars", {}, {}, {});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, 200003u);
  EXPECT_NE(reply.error().message, "HAPI_ListCalendars failed");
}

TEST_F(CalendarCall, OnlyCalendarChangingSuccessesRaiseTheChangeCounter) {
  struct Case {
    const char* op;
    bool raises;
  };
  // HAPI_CreateCalendar and HAPI_GrantCalendarAccess succeed without raising the counter, so the
  // operation decides and not success alone.
  const Case cases[] = {{"HAPI_PatchEvent", true},
                        {"HAPI_ListCalendars", false},
                        {"HAPI_SetWorkingTimeZone", true},
                        {"HAPI_DeleteCalendar", true},
                        {"HAPI_CreateCalendar", false},
                        {"HAPI_GrantCalendarAccess", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    service.queue_reply(c.op, FakeEnvelope::success(c.op));
    // Both values are read before the call and compared as differences, since earlier turns have
    // already moved them.
    const auto counter = calendar_change_counter();
    const int wakes_before = wakes();
    ASSERT_TRUE(horlane_call_once(client(), c.op, {}, {}, {}));
    EXPECT_EQ(calendar_change_counter() - counter, c.raises ? 1u : 0u);
    EXPECT_EQ(wakes() - wakes_before, c.raises ? 1 : 0);
  }
  // A failed change raises nothing.
  service.queue_reply("HAPI_PatchEvent", FakeEnvelope::failure("HAPI_PatchEvent", "404001"));
  const auto counter = calendar_change_counter();
  EXPECT_FALSE(horlane_call_once(client(), "HAPI_PatchEvent", {}, {}, {}));
  EXPECT_EQ(calendar_change_counter(), counter);
}

TEST_F(CalendarCall, RefusesToSendWithoutCompleteCredentials) {
  HorlaneClient c = client();
  // Blanking the login identifier is enough for a refusal, even with the token still in place. The
  // zero request count below shows that the refusal comes before anything is sent.
  c.credentials.primary_login_identifier.clear();
  auto reply = horlane_call(c, "HAPI_ListCalendars", {}, {}, {});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "Horlane client is not authenticated");
  EXPECT_EQ(service.server().request_count(), 0u);
}

// A refusal is an answer, so its error is marked as a rejection; the service's own words, "Too
// long", do not show in the message. A dropped connection fails as well but must not carry that
// mark, or callers could not tell the two apart.
TEST_F(CalendarCall, FeedbackRefusalIsARejectionButATransportFailureIsNot) {
  service.queue_reply("HAPI_SubmitFeedback", FakeEnvelope::failure("HAPI_SubmitFeedback", "Too long"));
  auto refused = horlane_call(client(), "HAPI_SubmitFeedback", {"hi"}, {}, {});
  ASSERT_FALSE(refused);
  EXPECT_TRUE(is_horlane_api_rejection(refused.error()));
  EXPECT_EQ(refused.error().message, "HAPI_SubmitFeedback failed");
  EXPECT_EQ(refused.error().cause, R"(HorlaneApiRejection("HAPI_SubmitFeedback failed"))");

  service.server().set_behaviour("HAPI_SubmitFeedback", {.drop_connection = true});
  auto dropped = horlane_call(client(), "HAPI_SubmitFeedback", {"hi"}, {}, {});
  ASSERT_FALSE(dropped);
  EXPECT_FALSE(is_horlane_api_rejection(dropped.error()));
}

// A call the services never answered marks the signed-in pages offline; the
// next answer, even a refusal, ends it.
TEST_F(CalendarCall, ACallLeftUnansweredMarksThePagesOfflineUntilTheNextAnswer) {
  // The state lock is a temporary that ends with the return statement, so it is not held while the
  // calls below run.
  const auto offline = [] { return kd_core::shows_offline(kd_core::client_state_lock().session()); };
  service.server().set_behaviour("HAPI_ListCalendars", {.drop_connection = true});
  ASSERT_FALSE(horlane_call(client(), "HAPI_ListCalendars", {}, {}, {}));
  EXPECT_TRUE(offline());
  // Another operation answers here while HAPI_ListCalendars is still set to drop: the offline
  // state belongs to the session and not to one operation.
  service.queue_reply("HAPI_GetWorkingTimeZone", FakeEnvelope::failure("HAPI_GetWorkingTimeZone", "No"));
  ASSERT_FALSE(horlane_call(client(), "HAPI_GetWorkingTimeZone", {}, {}, {}));
  EXPECT_FALSE(offline());
}

TEST_F(CalendarCall, ErrorsShowNoUserInfoOrQueryOfTheAddress) {
  for (const std::string base : {tavik::testing::kAddressWithSecrets, tavik::testing::kNonAddressWithSecrets}) {
    SCOPED_TRACE(base);
    auto calendar = client();
    // The configuration is held through a pointer to const, so this client gets a new one in place
    // of an edited one.
    calendar.config = std::make_shared<const kd_sockets::BackendConfig>(
        kd_sockets::BackendConfig{base, std::chrono::seconds(5)});
    auto reply = horlane_call(calendar, "HAPI_ListCalendars", {}, {}, {});
    ASSERT_FALSE(reply);
    EXPECT_TRUE(tavik::testing::shows_no_address_secret(reply.error()));
  }
}

TEST_F(CalendarCall, JournaledOperationWithoutEditIdentityIsSentPlainly) {
  // Fifteen texts make position 14 the last one. With no edit identity given, the caller's text
  // there must arrive unchanged, and the storage must see no write.
  Texts fields(15);
  fields[0] = "cal";
  fields[14] = "caller-chosen";
  auto reply = horlane_call(client(), "HAPI_CreateEvent", fields, {}, {});
  ASSERT_TRUE(reply) << reply.error().message;
  const auto sent = service.requests("HAPI_CreateEvent");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3[14], "caller-chosen");
  EXPECT_EQ(storage->writes(), 0u);
}

// The request id sits at a different position per operation, so code that fills it in must look
// the position up. Names match exactly: a changed case or an added letter gives an operation that
// is not journaled.
TEST(CalendarOperations, JournaledOperationsAndTheirRequestIdPositions) {
  EXPECT_EQ(horlane_is_journaled_op("HAPI_PatchEvent").request_id_position, 14u);
  EXPECT_EQ(horlane_is_journaled_op("HAPI_DeleteEvent").request_id_position, 2u);
  EXPECT_EQ(horlane_is_journaled_op("HAPI_DeleteRecurrenceException").request_id_position, 3u);
  EXPECT_TRUE(horlane_is_journaled_op("HAPI_SplitRecurringSeries").journaled);
  EXPECT_FALSE(horlane_is_journaled_op("HAPI_patchEvent").journaled);
  EXPECT_FALSE(horlane_is_journaled_op("HAPI_PatchEvents").journaled);
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
