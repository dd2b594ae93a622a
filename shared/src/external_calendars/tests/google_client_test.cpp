/*
 * Drives the Google token, listing, calendar and reply functions against a fake Google server and
 * compares their results, error texts and the requests they sent. A test either puts calendars and
 * events into the fake or scripts the next reply of one endpoint, calls the client, then reads the
 * recorded requests back. Each scripted reply answers one request, so a call that sends twice
 * needs two of them. The tests at the end need no server: they hand responses and event bodies
 * straight to the functions that check and read them.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "base/log.h"

#include "external_calendars/google/google_calendars.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_response.h"
#include "google_fixture.h"
#include "store_fixture.h"

namespace qim_app_shared::external_calendars {
namespace {

using tavik::testing::FakeGoogle;
using tavik::testing::HttpReply;
using testing::GoogleFixture;
using testing::kAccount;
using testing::kRefreshToken;
using testing::utc;

using GoogleTokens = GoogleFixture;

// Every failure keeps one message for the user, while the cause tells the cases apart. The causes
// are compared whole, so a refresh token slipping into one would fail the test.
TEST_F(GoogleTokens, TokenReplyFailuresKeepTheirMeaningAndNeverShowTheToken) {
  struct Case { const char* name; HttpReply reply; const char* cause; };
  // An error code counts only when it is text: the number 7 and an empty object both end as
  // unknown_error, and a blank description adds nothing. The HTML reply is reported as unreadable
  // although its status is 502. Success replies are checked too: a 200 without an access token is
  // refused, and so is one that names access_token twice, instead of one of the two values being
  // picked.
  const Case cases[] = {
      {"revoked", HttpReply::json(R"({"error":"invalid_grant","error_description":"Bad"})", 400),
       "Google Calendar authorization expired or was revoked. Reconnect this Google account to continue syncing "
       "(Google: invalid_grant)"},
      {"html", tavik::testing::FakeGoogle::html_reply(502), "Google OAuth returned an unreadable token response"},
      {"other code", HttpReply::json(R"({"error":"unauthorized_client"})", 401),
       "Google Calendar authorization failed (HTTP 401 Unauthorized, unauthorized_client)"},
      {"empty object", HttpReply::json("{}", 503),
       "Google Calendar authorization failed (HTTP 503 Service Unavailable, unknown_error)"},
      {"numeric code, blank description", HttpReply::json(R"({"error":7,"error_description":"  "})", 400),
       "Google Calendar authorization failed (HTTP 400 Bad Request, unknown_error)"},
      {"no access token", HttpReply::json(R"({"refresh_token":null})"), "Google OAuth returned an invalid token response"},
      {"repeated member", HttpReply::json(R"({"access_token":"a","access_token":"b"})"),
       "Google OAuth returned an invalid token response"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    google.script("token", c.reply);
    auto granted = google::google_access_token(kAccount);
    ASSERT_FALSE(granted);
    EXPECT_EQ(granted.error().message, "Could not refresh Google Calendar access");
    EXPECT_EQ(granted.error().cause, c.cause);
  }
  // The members are compared as one string, so their order matters as well as their values. The
  // client's id and secret travel in the form body, which is why the Authorization header has to
  // be empty.
  const auto sent = google.requests("token");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].body, "client_id=test-client.apps.example&client_secret=test-secret&refresh_token=" +
                              std::string(kRefreshToken) + "&grant_type=refresh_token");
  EXPECT_EQ(sent[0].header("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent[0].header("authorization"), "");
}

// The revoked grant is found out by asking the server; the four states after it have to fail
// without a token request.
TEST_F(GoogleTokens, RevokedGrantAndMissingStatesFailBeforeOrAtTheRequest) {
  google.revoke(kRefreshToken);
  auto revoked = google::google_access_token(kAccount);
  ASSERT_FALSE(revoked);
  EXPECT_NE(revoked.error().cause.find("(Google: invalid_grant)"), std::string::npos);
  EXPECT_EQ(revoked.error().message.find(kRefreshToken), std::string::npos);
  EXPECT_EQ(revoked.error().cause.find(kRefreshToken), std::string::npos);

  // Taken after the revoked attempt, so that the equal count at the end proves that none of the
  // later calls reached the token endpoint.
  const auto before = google.request_count("token");
  EXPECT_EQ(google::google_access_token("other@example.com").error().message,
            "Google Calendar authorization is missing; reconnect this account");
  // A token stored for another user of this machine is not this user's.
  store_refresh_token("shared@example.com", "x", "user-2");
  EXPECT_EQ(google::google_access_token("shared@example.com").error().message,
            "Google Calendar authorization is missing; reconnect this account");
  ::unsetenv("TAVIKCAL_GOOGLE_CLIENT_ID");
  // A change to the environment takes effect through this reload, so the test reloads after
  // removing the client id and again after putting it back.
  google::reload_google_settings();
  EXPECT_EQ(google::google_access_token(kAccount).error().message, "Google Calendar is not configured");
  ::setenv("TAVIKCAL_GOOGLE_CLIENT_ID", testing::kClientId, 1);
  google::reload_google_settings();
  // The client is configured again by now, so the empty user is what the next call fails on.
  sign_in("", "");
  EXPECT_EQ(google::google_access_token(kAccount).error().message, "Sign in before using connected calendars");
  EXPECT_EQ(google.request_count("token"), before);
}

// Form values and path segments are escaped differently: a space becomes "+" in a form but "%20"
// in a path, where a real "+" has to be written "%2B". In a form "*" stays as it is and "~"
// becomes "%7E".
TEST(GoogleHttp, EncodingsAndStatusTexts) {
  EXPECT_EQ(google::form_urlencode("a b@c:+*~"), "a+b%40c%3A%2B*%7E");
  EXPECT_EQ(*google::path_segment("team cal+1@group", "bad"), "team%20cal%2B1%40group");
  // An empty segment, "." or ".." would change which path the address names instead of naming an
  // item in it, so these are refused with the caller's own error text.
  for (const char* bad : {"", ".", ".."}) EXPECT_EQ(google::path_segment(bad, "bad").error().message, "bad");
  EXPECT_EQ(google::status_text(410), "410 Gone");
  EXPECT_EQ(google::status_text(299), "299 <unknown status code>");
  // A message is taken only from an "error" object whose "message" is text that is not blank.
  // Everything else, a body that is not JSON included, gives no message at all rather than an
  // empty one.
  struct Case { const char* body; std::optional<std::string> message; };
  const Case cases[] = {
      {R"({"error":{"code":403,"message":"Forbidden"}})", "Forbidden"},
      {R"({"error":"plain"})", std::nullopt},
      {R"({"error":{"message":"   "}})", std::nullopt},
      {"<html></html>", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(google::google_error_message(std::string(c.body)), c.message) << c.body;
}

using GoogleEvents = GoogleFixture;

// With three events and pages of two, the first page holds a and b and the second holds c. The
// cancelled b is dropped, leaving two results in the order the server sent them: a stays ahead of
// c although c starts two days earlier.
TEST_F(GoogleEvents, ListingPagesInOrderWithEncodedPathAndQuery) {
  const std::string calendar = "team cal+1@group";
  google.put_calendar(kAccount, R"({"id":"team cal+1@group","accessRole":"owner"})");
  google.put_event(kAccount, calendar,
                   R"({"id":"a","summary":"Timed","start":{"dateTime":"2025-03-03T10:00:00+01:00","timeZone":"Europe/Berlin"},"end":{"dateTime":"2025-03-03T11:00:00+01:00"}})");
  google.put_event(kAccount, calendar, R"({"id":"b","status":"cancelled","start":{"date":"2025-03-04"},"end":{"date":"2025-03-05"}})");
  google.put_event(kAccount, calendar, R"({"id":"c","summary":7,"start":{"date":"2025-03-01"},"end":{"date":"2025-03-02"}})");
  google.set_page_size(2);
  auto events = google::google_list_events(access(), calendar, utc("2025-03-01T00:00:00Z"), utc("2025-04-01T00:00:00Z"));
  ASSERT_TRUE(events) << events.error().message;
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[0].title, "Timed");
  // 10:00 at +01:00 is stored as 09:00 UTC, and the zone name is kept beside the instants.
  EXPECT_EQ(std::get<TimedTimes>((*events)[0].time), (TimedTimes{utc("2025-03-03T09:00:00Z"), utc("2025-03-03T10:00:00Z"), "Europe/Berlin"}));
  // A summary that is a number is treated like a missing one, so the event is still listed under
  // the placeholder title.
  EXPECT_EQ((*events)[1].title, "Untitled event");
  EXPECT_EQ(std::get<AllDayTimes>((*events)[1].time).end_date_exclusive, testing::ymd(2025, 3, 2));
  EXPECT_EQ((*events)[0].calendar_id, external_local_id(ExternalKind::Google, "calendar", kAccount, calendar));
  // Both window ends are written with the offset "+00:00", whose plus sign must be escaped or it
  // would be read as a space. The second request repeats the whole query and only appends the
  // token of the next page.
  const auto sent = google.requests("events");
  ASSERT_EQ(sent.size(), 2u);
  const std::string query =
      "/calendar/v3/calendars/team%20cal%2B1%40group/events?timeMin=2025-03-01T00%3A00%3A00%2B00%3A00"
      "&timeMax=2025-04-01T00%3A00%3A00%2B00%3A00&singleEvents=true&showDeleted=false&maxResults=2500";
  EXPECT_EQ(sent[0].target, query);
  EXPECT_EQ(sent[1].target, query + "&pageToken=page-2");
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
  // changing rest of the access token open.
  EXPECT_EQ(sent[0].header("authorization").rfind("Bearer fake-access-", 0), 0u);
}

// One bad event must not cost the user the rest of the calendar. Of six items over two pages, a
// and b are read and four are left out, and the whole listing logs a single warning that counts
// them and quotes the first error.
TEST_F(GoogleEvents, EventsThatCannotBeReadAreLeftOutAndReportedOnce) {
  std::mutex mutex;
  std::vector<std::string> warnings;
  // The sink writes into locals of this test, and the lock keeps warnings logged from different
  // threads from colliding in the vector.
  qim::log::set_sink([&](const qim::log::Record& record) {
    std::lock_guard lock(mutex);
    if (record.level == qim::log::Level::Warn) warnings.emplace_back(record.message);
  });
  // An empty id leaves the member out of the JSON altogether, so that case is an event without an
  // id, not one with a blank id.
  const auto item = [](const char* id, const char* start, const char* end) {
    return std::string("{") + (*id ? std::string(R"("id":")") + id + "\"," : "") + R"("start":)" + start +
           R"(,"end":)" + end + "}";
  };
  const char* day = R"({"date":"2025-03-01"})";
  const char* next_day = R"({"date":"2025-03-02"})";
  // The far event comes first, so its range error is the one the warning has to quote. The third
  // item has a start time without an offset, which names no instant.
  google.script("events", HttpReply::json(R"({"nextPageToken":"page-2","items":[)" +
                                          item("far", R"({"dateTime":"4048-01-01T00:00:00+14:00"})",
                                               R"({"dateTime":"4048-01-01T01:00:00+14:00"})") +
                                          "," + item("a", day, next_day) + "," +
                                          item("no-offset", R"({"dateTime":"2025-03-01T10:00:00"})",
                                               R"({"dateTime":"2025-03-01T11:00:00Z"})") +
                                          "]}"));
  // The second page adds an item without an id and one that starts on a date but ends at a time,
  // bringing the unreadable ones to four.
  google.script("events", HttpReply::json(R"({"items":[)" + item("", day, next_day) + "," +
                                          item("mixed", day, R"({"dateTime":"2025-03-01T11:00:00Z"})") + "," +
                                          item("b", day, next_day) + "]}"));
  auto listed = google::google_list_events(access(), "c", utc("2025-03-01T00:00:00Z"), utc("2025-04-01T00:00:00Z"));
  // Removed before the first ASSERT, which returns from the test on failure and would leave the
  // logger holding references to dead locals.
  qim::log::set_sink(nullptr);
  ASSERT_TRUE(listed) << listed.error().message;
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].remote_id, "a");
  EXPECT_EQ((*listed)[1].remote_id, "b");
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "Google calendar listing left out 4 unreadable events; the first: input is out of range"});
}

// Unlike a single bad event, a failed page fails the listing as a whole. The calendar exists and
// holds a readable event, so each error comes from the scripted fault and not from missing data.
TEST_F(GoogleEvents, FaultsEndTheWholeListing) {
  google.put_calendar(kAccount, R"({"id":"c"})");
  google.put_event(kAccount, "c", R"({"id":"a","start":{"date":"2025-03-01"},"end":{"date":"2025-03-02"}})");
  const auto list = [&] {
    return google::google_list_events(access(), "c", utc("2025-03-01T00:00:00Z"), utc("2025-04-01T00:00:00Z"));
  };
  // One item here and 2,500 more from the loop make 2,501, one above the maxResults the client
  // asks for.
  std::string over_full_page = R"({"items":[{})";
  for (int i = 0; i < 2'500; ++i) over_full_page += ",{}";
  over_full_page += "]}";
  struct Case { const char* name; HttpReply reply; const char* error; };
  // A blank message from Google is left off instead of ending the text in a bare colon, and a 401
  // has its own sentence that ignores what Google wrote. A page that is HTML under status 200
  // counts as invalid data, not as an empty listing.
  const Case cases[] = {
      {"403", FakeGoogle::error_reply(403, "Rate Limit"), "Google Calendar returned HTTP 403 Forbidden: Rate Limit"},
      {"410", FakeGoogle::error_reply(410, " "), "Google Calendar returned HTTP 410 Gone"},
      {"500 html", FakeGoogle::html_reply(500), "Google Calendar returned HTTP 500 Internal Server Error"},
      {"401", FakeGoogle::error_reply(401, "x"), "Google Calendar access expired; reconnect this account"},
      {"200 html", [] { auto r = FakeGoogle::html_reply(200); return r; }(), "Google Calendar returned invalid data"},
      {"past 2,500 items", HttpReply::json(over_full_page), "Google Calendar returned invalid data"},
      {"dropped", [] { HttpReply r; r.drop_after_handler = true; return r; }(), "Google events request failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    google.script("events", c.reply);
    // A GET whose kept-alive connection dies unanswered is sent once more
    // by the transport; the fault stands for both.
    if (c.reply.drop_after_handler) google.script("events", c.reply);
    auto listed = list();
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().message, c.error);
  }
  // The fake now hands out the same page token again. Following it would fetch the same page
  // without end, so the listing has to stop with an error.
  google.repeat_page_token("events", true);
  EXPECT_EQ(list().error().message, "Google Calendar returned invalid data");
  // A blank calendar id is refused with the same message as a bad time window.
  EXPECT_EQ(google::google_list_events(access(), " ", utc("2025-03-01T00:00:00Z"), utc("2025-04-01T00:00:00Z")).error().message,
            "Invalid Google Calendar event window");
}

using GoogleCalendars = GoogleFixture;

// Six entries in pages of four take two requests, and the second one's token names the offset 4.
// The deleted entry, the one with a blank id and the one that shows only free and busy times are
// left out without an error.
TEST_F(GoogleCalendars, EntriesBecomeRecordsWithShownColoursAndAccess) {
  google.set_page_size(4);
  for (const char* entry : {
           R"({"id":"a","summary":"Work","colorId":"+14","backgroundColor":"#9FE1E7","accessRole":"owner","timeZone":"Europe/Berlin"})",
           R"({"id":"b","colorId":"15","backgroundColor":"#9FE1E7","accessRole":"Owner"})",
           R"({"id":"gone","deleted":true})",
           R"({"id":"   "})",
           R"({"id":"busy","accessRole":"freeBusyReader"})",
           R"({"id":"c","summary":"  ","colorId":"25","backgroundColor":"#9fe1e7 ","accessRole":"writer"})",
       }) {
    google.put_calendar(kAccount, entry);
  }
  auto calendars = google::google_list_calendars(access());
  ASSERT_TRUE(calendars) << calendars.error().message;
  // "+14" is read as 14, so the first calendar's old colour is replaced; with number 15 the same
  // background is kept as written. The trailing space makes the third background invalid and
  // brings the default colour. A missing or blank summary falls back to the id and a missing zone
  // to UTC. Access is compared by exact case: "Owner" is listed, but its last field is false.
  const std::vector<google::GoogleCalendarInfo> want = {
      {"a", "Work", "#039be5", "Europe/Berlin", true},
      {"b", "b", "#9FE1E7", "UTC", false},
      {"c", "c", "#4285f4", "UTC", true},
  };
  EXPECT_EQ(*calendars, want);
  const auto sent = google.requests("calendarList");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].target, "/calendar/v3/users/me/calendarList?maxResults=250");
  EXPECT_EQ(sent[1].target, "/calendar/v3/users/me/calendarList?maxResults=250&pageToken=page-4");

  // An entry without any id fails the whole listing, whereas the blank id above was only skipped.
  google.script("calendarList", HttpReply::json(R"({"items":[{"summary":"no id"}]})"));
  EXPECT_EQ(google::google_list_calendars(access()).error().message, "Google Calendar returned invalid data");
}

// The replacement needs both the number and its old background. The id is compared as a number, so
// "014" equals 14 while "-14" does not, and the background in either letter case. A background has
// to be "#" with six hexadecimal digits: five digits, a "g" or a missing "#" give the default
// colour even when the number fits.
TEST(GoogleColours, LegacyColoursMapOnlyForTheirOwnNumber) {
  struct Case { std::optional<std::string> id; std::optional<std::string> background; const char* want; };
  const Case cases[] = {
      {"14", "#9FE1E7", "#039be5"}, {"014", "#9fe1e7", "#039be5"}, {"-14", "#9fe1e7", "#9fe1e7"},
      {"0", "#9fe1e7", "#9fe1e7"},  {std::nullopt, "#9fe1e7", "#9fe1e7"}, {"14", "9fe1e7a", "#4285f4"},
      {"14", "#9fe1e", "#4285f4"},  {"14", "#9fe1eg", "#4285f4"}, {"14", std::nullopt, "#4285f4"},
  };
  for (const auto& c : cases) EXPECT_EQ(google::google_calendar_colour(c.id, c.background), c.want);
}

}  // namespace
}  // namespace qim_app_shared::external_calendars


namespace qim_app_shared::external_calendars {
namespace {

// Checks a reply before its body is used, then builds the header that lets a change go through
// only for the version of the event the user saw.
TEST(GoogleResponses, ChecksAndVersionPreconditions) {
  using core::kd_sockets::HttpResponse;
  struct Reply { HttpResponse response; const char* want; };
  // A 200 gives back its body unchanged, but an empty one is invalid data. The 401 drops Google's
  // message while the 403 appends it.
  const Reply replies[] = {
      {{200, R"({"id":"a"})", {}}, R"({"id":"a"})"},
      {{200, "", {}}, "Google Calendar returned invalid data"},
      {{401, R"({"error":{"message":"ignored"}})", {}}, "Google Calendar access expired; reconnect this account"},
      {{404, "", {}}, "Google Calendar returned HTTP 404 Not Found"},
      {{403, R"({"error":{"message":"Forbidden"}})", {}}, "Google Calendar returned HTTP 403 Forbidden: Forbidden"},
  };
  for (const auto& r : replies) {
    auto checked = google::google_check_response(r.response);
    // One column serves both outcomes: the body on success, the error message otherwise.
    EXPECT_EQ(checked ? *checked : checked.error().message, r.want);
  }
  struct Snapshot { const char* json; const char* remote; const char* want; };
  // The etag is sent exactly as stored, its quotes included. A tab inside is accepted, but a line
  // feed is refused because it would end the header line. "*" counts as no version even with
  // spaces around it, since If-Match with "*" accepts whatever version exists and would overwrite
  // a newer one. The ids must agree in case too.
  const Snapshot snapshots[] = {
      {R"({"id":"e1","etag":"\"3\""})", "e1", "\"3\""},
      {R"({"id":"e1","etag":"a\tb"})", "e1", "a\tb"},
      {"not json", "e1", "Google event snapshot is unavailable. Reopen the event before changing it."},
      {R"({"id":"E1","etag":"x"})", "e1", "Google event snapshot does not match this event. Reopen it before changing it."},
      {R"({"id":"e1","etag":" * "})", "e1", "Google event version is unavailable. Reopen the event before changing it."},
      {R"({"id":"e1","etag":"a\nb"})", "e1", "Google event version is invalid. Reopen the event before changing it."},
  };
  for (const auto& s : snapshots) {
    SCOPED_TRACE(s.json);
    ExternalEvent event;
    event.remote_id = s.remote;
    event.source_json = s.json;
    core::kd_sockets::HeaderList headers;
    auto applied = google::apply_google_if_match(headers, event);
    EXPECT_EQ(applied ? headers.at(0).second : applied.error().message, s.want);
  }
}

}  // namespace
}  // namespace qim_app_shared::external_calendars

namespace qim_app_shared::external_calendars {
namespace {

// Timed events become instants with a limited range, while all-day events stay calendar dates.
// That is why years 1 and 9999 read as dates and fail as times.
TEST(GoogleEventReplies, OutOfRangeNumbersAndDatesAreRefusedOrReadWhole) {
  // "start" and "end" members around an id; `error` empty when the event reads.
  struct Case {
    const char* name;
    std::string body;
    const char* error;
  };
  const auto event = [](const std::string& start, const std::string& end) {
    return R"({"id":"e","start":)" + start + R"(,"end":)" + end + "}";
  };
  // A signed 64-bit count of nanoseconds since 1970 ends at 23:47:16.854775807 UTC on 11 April
  // 2262, so 23:47:15.999999999 still fits. Numbers in place of a time are treated as no time,
  // whatever their size, but the text "NaN" reaches the time parser and gets its error. 1e400 fits
  // no double and spoils the parse of the whole body, so even the id beside it is not found.
  const Case cases[] = {
      {"year 1 all-day", event(R"({"date":"0001-01-01"})", R"({"date":"0001-01-02"})"), ""},
      {"year 9999 all-day", event(R"({"date":"9999-12-30"})", R"({"date":"9999-12-31"})"), ""},
      {"year 1 timed", event(R"({"dateTime":"0001-01-01T00:00:00Z"})", R"({"dateTime":"0001-01-01T01:00:00Z"})"),
       "input is out of range"},
      {"year 9999 timed",
       event(R"({"dateTime":"9999-12-31T22:00:00Z"})", R"({"dateTime":"9999-12-31T23:59:60.999999999Z"})"),
       "input is out of range"},
      {"two thousand years on", event(R"({"dateTime":"4048-01-01T00:00:00+14:00"})",
                                      R"({"dateTime":"4048-01-01T01:00:00+14:00"})"),
       "input is out of range"},
      {"last whole second", event(R"({"dateTime":"2262-04-11T22:47:15+00:00"})",
                                  R"({"dateTime":"2262-04-11T23:47:15.999999999Z"})"),
       ""},
      {"numeric instant", event(R"({"dateTime":-0})", R"({"dateTime":1e-400})"), "Google timed event has no start time"},
      {"64-bit limits", event(R"({"dateTime":9223372036854775807})", R"({"dateTime":-9223372036854775808})"),
       "Google timed event has no start time"},
      {"NaN-like text", event(R"({"dateTime":"NaN"})", R"({"dateTime":"-0"})"), "premature end of input"},
      {"number past double", R"({"id":"e","start":{"date":"2025-01-01"},"end":{"date":"2025-01-02"},"x":[1e400]})",
       "Google event has no ID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = google::read_google_event("me@example.com", "cal", c.body);
    // A successful read is turned into the empty string, which is what the rows that must read
    // expect.
    EXPECT_EQ(read ? std::string() : read.error().message, c.error);
  }
}

}  // namespace
}  // namespace qim_app_shared::external_calendars
