/*
 * Pins down how a pushed frame becomes an event and what the client then reads from it. The cases
 * wrap a JSON text in an envelope with `frame`, run it through `decode_realtime_event` and check
 * the fields, or pass the decoded event on to `sign_out_transition`. `event_actor` and
 * `pushed_event_kind` are also called directly, without a frame. The tables hold the edge cases of
 * trimming, letter case and key precedence, so a changed expectation there is a changed protocol
 * rule.
 */
#include <gtest/gtest.h>

#include "core/kdCore/realtime/realtime_event.h"
#include "core/kdCore/realtime/realtime_handler.h"
#include "core/kdCore/realtime/pushed_event_kind.h"

namespace qim_app_shared::core::kd_core {
namespace {

// Puts the JSON text in as the sole p3 entry and leaves the remaining envelope fields at their
// defaults, so a result depends on `req` and the JSON alone.
kd_sockets::RObj frame(std::string req, std::string event) {
  kd_sockets::RObj f;
  f.req = std::move(req);
  f.p3 = {std::move(event)};
  return f;
}

// Key lists are searched for the first value that is a string, and only then is that value
// trimmed. With `"apiCode":5,"api_code":"B"` the number is passed over and "B" is used. With
// `"eventId":"  ","event_id":"x"` the blank string is already the choice, so the id ends up empty
// and "x" is not consulted.
TEST(RealtimeEventDecode, ReadsTheFirstStringOfEachKeyList) {
  struct Case {
    const char* name;
    std::string req;
    std::string json;
    // Empty means the frame must not decode at all; `event_id` is then not compared.
    std::optional<std::string> api_code;
    std::string event_id;
  };
  const Case cases[] = {
      {"lower-case req", "zunapi_event", R"({"apiCode":"A","eventId":" e "})", "A", "e"},
      {"longer req", "ZUNAPI_EventX", R"({"apiCode":"A"})", std::nullopt, ""},
      {"number then string code", "ZUNAPI_Event", R"({"apiCode":5,"api_code":"B"})", "B", ""},
      {"only uuid", "ZUNAPI_Event", R"({"apiCode":"A","uuid":"u"})", "A", "u"},
      {"blank eventId wins", "ZUNAPI_Event", R"({"apiCode":"A","eventId":"  ","event_id":"x"})", "A", ""},
      {"blank code", "ZUNAPI_Event", R"({"apiCode":"  "})", std::nullopt, ""},
      {"text after the value", "ZUNAPI_Event", R"({"apiCode":"A"} x)", std::nullopt, ""},
      {"not an object", "ZUNAPI_Event", R"(["A"])", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = decode_realtime_event(frame(c.req, c.json));
    // Presence is compared before the value: a frame that wrongly decodes, or wrongly fails to,
    // stops the test here, and the refused cases leave the loop before the optional is
    // dereferenced.
    ASSERT_EQ(event.has_value(), c.api_code.has_value());
    if (!event) continue;
    EXPECT_EQ(event->api_code, *c.api_code);
    EXPECT_EQ(event->event_id, c.event_id);
  }
}

// Codes arrive in either case, except the reminder schedule codes, whose
// other spellings are not the service's and must not make the calendar sync.
TEST(PushedEventKinds, CodesAreMatchedIgnoringCaseExceptReminderSchedules) {
  // The whole code has to match: "HAPI_PatchEventX" shares a full prefix with a known code and is
  // still `Other`, as is the empty code.
  const std::pair<const char*, PushedEventKind> cases[] = {
      {"HAPI_PatchEvent", PushedEventKind::CalendarChange},
      {"hapi_deleterecurrenceexception", PushedEventKind::CalendarChange},
      {"HAPI_HorlaneSyncDirty", PushedEventKind::CalendarChange},
      {"hapi_calendaraccessrevoked", PushedEventKind::CalendarAccessChange},
      {"HAPI_HorlaneReminderScheduleUpserted", PushedEventKind::ReminderScheduleChange},
      {"hapi_horlanereminderscheduleupserted", PushedEventKind::Other},
      {"HAPI_HORLANEREMINDERDUE", PushedEventKind::ReminderDue},
      {"hapi_wellbeingsyncdirty", PushedEventKind::WellbeingSyncDirty},
      {"HAPI_Relationships_ProjectionChanged", PushedEventKind::RelationshipsChanged},
      {"HAPI_PatchEventX", PushedEventKind::Other},
      {"", PushedEventKind::Other},
  };
  for (const auto& [code, kind] : cases) EXPECT_EQ(pushed_event_kind(code), kind) << code;
}

// Session targets are a filtered list: " s1 " is trimmed, while 3 and "" are dropped, leaving one
// entry. Actor texts are positional instead: the number 7 becomes an empty string, so that "Ann"
// keeps index 1.
TEST(RealtimeEventDecode, TargetsAndActor) {
  auto event = decode_realtime_event(frame(
      "ZUNAPI_Event",
      R"({"apiCode":"A","actorUserId":" u1 ","targetSessionIds":[" s1 ",3,""],"payload":{"actor":[7,"Ann"]}})"));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->target_session_ids, std::vector<std::string>{"s1"});
  EXPECT_EQ(event->actor_texts, (std::vector<std::string>{"", "Ann"}));
  // The empty first text is filled from the trimmed `actorUserId`, whereas `actor_texts` above
  // keeps the gap as it was received.
  EXPECT_EQ(event->actor.texts[0], "u1");
  EXPECT_EQ(event->actor.texts[1], "Ann");
  // Only a truly empty first text takes the fallback id. Two spaces count as a text and stay
  // untrimmed, and an `actor` that is no array gets no fallback at all.
  auto blanks = event_actor(nlohmann::json::parse(R"({"actor":["  "]})"), "u1");
  EXPECT_EQ(blanks.second.texts[0], "  ");
  EXPECT_TRUE(event_actor(nlohmann::json::parse(R"({"actor":"x"})"), "u1").second.texts[0].empty());
}

TEST(RealtimeSignOut, OnlyAnOrderForThisAccountOrSessionCounts) {
  struct Case {
    const char* name;
    std::string json;
    // Three outcomes are told apart: no value means this is no sign-out order for us, an empty
    // string is an order that names no transition, and any other text is the trimmed transition.
    std::optional<std::string> transition;
  };
  const std::string own = "sess-1";
  // The action is trimmed and matched in any case, but "signout" without the underscore is not an
  // order. The scope is matched exactly, so "Account" fails where "account" passes. A
  // session-scoped order needs both a target list in the event and our own id, trimmed, among the
  // affected sessions.
  const Case cases[] = {
      {"padded upper-case action", R"({"apiCode":"accountstatechanged","payload":{"sessionAction":" SIGN_OUT ","transition":" blocked "}})",
       "blocked"},
      {"action without underscore", R"({"apiCode":"AccountStateChanged","payload":{"sessionAction":"signout"}})",
       std::nullopt},
      {"account scope", R"({"apiCode":"AuthenticationStateChanged","payload":{"sessionAction":"sign_out","affectedScope":"account"}})",
       ""},
      {"Account scope", R"({"apiCode":"AuthenticationStateChanged","payload":{"sessionAction":"sign_out","affectedScope":"Account"}})",
       std::nullopt},
      {"own session without targets",
       R"({"apiCode":"AuthenticationStateChanged","payload":{"sessionAction":"sign_out","affectedScope":"horlane_sessions","affectedHorlaneSessionIds":["sess-1"]}})",
       std::nullopt},
      {"own session with targets",
       R"({"apiCode":"AuthenticationStateChanged","targetDeviceIds":["d"],"payload":{"sessionAction":"sign_out","affectedScope":"horlane_sessions","affectedHorlaneSessionIds":[" sess-1 "]}})",
       ""},
      {"another session",
       R"({"apiCode":"AuthenticationStateChanged","targetDeviceIds":["d"],"payload":{"sessionAction":"sign_out","affectedScope":"horlane_sessions","affectedHorlaneSessionIds":["sess-2"]}})",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = decode_realtime_event(frame("ZUNAPI_Event", c.json));
    // Every case must decode, so that an expected empty result comes from the sign-out rules and
    // not from a frame that was refused earlier.
    ASSERT_TRUE(event);
    EXPECT_EQ(sign_out_transition(*event, own), c.transition);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
