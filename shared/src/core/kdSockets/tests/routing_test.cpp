/*
 * Checks how an operation's name and a reply's code steer a call. The name picks the URL's folder
 * and tells whether a call changes calendars; the code tells whether an update is needed, the
 * session is over, or a message exists for it. The update notice and the response texts are shared
 * state that outlives a test, so the tests using them clear them first.
 */
#include <gtest/gtest.h>

#include "core/kdSockets/replies.h"
#include "core/kdSockets/routing.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

TEST(KdBuildUrl, RoutesByPrefixAndKeepsOnlyTheOrigin) {
  struct Case {
    const char* base;
    const char* op;
    const char* want;
  };
  // Spaces around the base and its path, query and fragment are dropped, while the port stays.
  // Prefixes match by case and in full: "HAPI_" alone gets its folder, "HAP" and "hapi_lower" do
  // not. An operation without a known prefix goes directly under /api/. In the last row "?", "#"
  // and "/" are percent-encoded, so the name remains one path segment.
  Case cases[] = {
      {"  https://svc.example:8443/some/path?q=1#f \n", "EAAPI_Login",
       "https://svc.example:8443/api/auth/EAAPI_Login"},
      {"https://s", "HOAPI_Auth_SignOut", "https://s/api/auth/HOAPI_Auth_SignOut"},
      {"https://s", "HOAPI_Directory_ListMyWorkspaces",
       "https://s/api/tdirectory/HOAPI_Directory_ListMyWorkspaces"},
      {"https://s", "HOAPI_Relationships_List", "https://s/api/relationships/HOAPI_Relationships_List"},
      {"https://s", "HOAPI_UserSettings_ListMySettings",
       "https://s/api/usersettings/HOAPI_UserSettings_ListMySettings"},
      {"https://s", "HOAPI_Other", "https://s/api/HOAPI_Other"},
      {"https://s", "HAPI_ListCalendars", "https://s/api/horlane/HAPI_ListCalendars"},
      {"https://s", "HAPI_", "https://s/api/horlane/HAPI_"},
      {"https://s", "HAP", "https://s/api/HAP"},
      {"https://s", "TDAPI_X", "https://s/api/tdirectory/TDAPI_X"},
      {"https://s", "RAPI_X", "https://s/api/relationships/RAPI_X"},
      {"https://s", "USAPI_X", "https://s/api/usersettings/USAPI_X"},
      {"https://s", "API_ProfileSmallPic", "https://s/api/API_ProfileSmallPic"},
      {"https://s", "hapi_lower", "https://s/api/hapi_lower"},
      {"http://127.0.0.1:9", "X?y#z/w", "http://127.0.0.1:9/api/X%3Fy%23z%2Fw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + c.op);
    auto url = kd_build_url(c.base, c.op);
    ASSERT_TRUE(url) << url.error().message;
    EXPECT_EQ(*url, c.want);
  }
}

TEST(KdBuildUrl, RefusesUnusableBases) {
  struct Case {
    const char* base;
    const char* want;
  };
  // The second base ends in U+2003, an em space, so trimming must cover Unicode spaces for it to
  // count as empty. The mailto address gets past the check for an invalid base and fails only when
  // the API path is built, hence its different message.
  Case cases[] = {
      {"", "kdSockets base_url is empty"},
      {" \t\xE2\x80\x83", "kdSockets base_url is empty"},
      {"plain words", "invalid base URL: plain words"},
      {"https://", "invalid base URL: https://"},
      {"mailto:someone@example.org", "failed to build API URL for HAPI_X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    auto url = kd_build_url(c.base, "HAPI_X");
    ASSERT_FALSE(url);
    EXPECT_EQ(url.error().message, c.want);
  }
  EXPECT_FALSE(kd_build_url("plain words", "HAPI_X").error().cause.empty());
}

// p2 comes first because most tests vary only the code; p1 is "Fail" unless a test needs another
// status.
RObj fail_reply(std::string p2, std::vector<std::string> p3 = {}, std::string p1 = "Fail") {
  RObj r;
  r.p1 = std::move(p1);
  r.p2 = std::move(p2);
  r.p3 = std::move(p3);
  return r;
}

TEST(UpdateRequired, QualifiesOnlyExactFailures) {
  // The version is taken from the first entry of p3 and is empty when p3 is.
  EXPECT_EQ(update_required(fail_reply("APP_UPDATE_REQUIRED", {"2.5.0"})), UpdateRequired{"2.5.0"});
  EXPECT_EQ(update_required(fail_reply("200014")), UpdateRequired{""});
  EXPECT_EQ(update_required(fail_reply("210001", {"3"})), UpdateRequired{"3"});
  // The code is compared untrimmed and the status by case, so neither a leading space nor "fail"
  // qualifies.
  EXPECT_FALSE(update_required(fail_reply(" 200014")));
  EXPECT_FALSE(update_required(fail_reply("200014", {}, "fail")));
  EXPECT_FALSE(update_required(fail_reply("200003")));
  // The text has the same prefix whichever code asked for the update.
  EXPECT_EQ(update_required_text(fail_reply("210001", {"3"})), "APP_UPDATE_REQUIRED:3");
  EXPECT_FALSE(update_required_text(fail_reply("200003")));
}

TEST(UpdateRequired, LastNoticeWinsAndTakingEmptiesIt) {
  // Clears a notice that an earlier test in this process may have left.
  take_update_required_notice();
  note_update_required(fail_reply("200014", {"2.5"}));
  note_update_required(fail_reply("APP_UPDATE_REQUIRED", {"2.6"}));
  // A reply that asks for no update must leave the stored notice alone, so 2.6 is still there to
  // take.
  note_update_required(fail_reply("200003"));
  EXPECT_EQ(take_update_required_notice(), UpdateRequired{"2.6"});
  EXPECT_FALSE(take_update_required_notice());
}

TEST(FailureText, UsesCodeMessagesOnlyForSixDigitFailures) {
  // Empty hooks select the built-in texts expected below, whatever was set before.
  set_response_texts({});
  // Here the code is trimmed before use, unlike in the update and session checks, which compare it
  // exactly.
  EXPECT_EQ(robj_failure_text(fail_reply(" 200003 "), "fb"),
            "Your session is invalid or expired. Sign in again.");
  EXPECT_EQ(robj_failure_text(fail_reply("20000"), "fb"), "fb");
  EXPECT_EQ(robj_failure_text(fail_reply("2000030"), "fb"), "fb");
  EXPECT_EQ(robj_failure_text(fail_reply("200003", {}, "Success"), "fb"), "fb");
  // Six digits without a message of their own give the general sentence with the code added, not
  // the caller's fallback.
  EXPECT_EQ(robj_failure_text(fail_reply("299999"), "fb"),
            "The request could not be completed. Retry or contact support. (code 299999)");
  // The message hook knows no code, so the text must come from default_message, with the code
  // appended in brackets.
  set_response_texts({.current_language = [] { return languages::Language::pt; },
                      .message = [](std::string_view, languages::Language) { return std::nullopt; },
                      .default_message = [](languages::Language) { return std::string("La demande a échoué."); }});
  EXPECT_EQ(robj_failure_text(fail_reply("299999"), "fb"), "La demande a échoué. (299999)");
  // Takes the hooks out again so that later tests get the built-in texts; a failed EXPECT above
  // does not skip this.
  set_response_texts({});
}

TEST(SessionInvalid, IsAnExactComparison) {
  // Two different codes end a session, and each counts only with the status "Fail".
  EXPECT_TRUE(robj_is_session_invalid(fail_reply("200003")));
  EXPECT_TRUE(robj_is_session_invalid(fail_reply("210232")));
  EXPECT_FALSE(robj_is_session_invalid(fail_reply(" 200003")));
  EXPECT_FALSE(robj_is_session_invalid(fail_reply("2000031")));
  EXPECT_FALSE(robj_is_session_invalid(fail_reply("200003", {}, "Success")));
}

TEST(CalendarMutation, NeedsAVerbAndACalendarNoun) {
  for (const char* yes : {"HAPI_CreateEvent", "HAPI_DeleteRecurringFollowing", "HAPI_SetWorkingTimeZone",
                          "HAPI_SplitRecurringSeries", "HAPI_RevokeCalendarAccess",
                          "HAPI_FinishCalendarImport", "HAPI_CancelCalendarImport"}) {
    EXPECT_TRUE(horlane_is_calendar_mutation(yes)) << yes;
  }
  // Each name lacks something: "HAPI_ListCalendars" has no changing verb, "HAPI_Set" has no noun,
  // "HAPI_CreateWellbeingHabit" has a noun that is not a calendar's, and "XHAPI_CreateEvent" does
  // not start with the prefix.
  for (const char* no : {"HAPI_ListCalendars", "HAPI_ProjectEventsUnified",
                         "HAPI_RegisterHorlaneSyncClient", "HAPI_Set", "HAPI_CreateWellbeingHabit",
                         "HAPI_SetMyAffirmationAutomation", "XHAPI_CreateEvent"}) {
    EXPECT_FALSE(horlane_is_calendar_mutation(no)) << no;
  }
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
