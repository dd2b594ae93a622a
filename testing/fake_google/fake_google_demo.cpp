/*
 * Builds the demo account's data as JSON texts and hands them to the FakeGoogle through its own
 * calls, starting with the token, client and consent. Event dates are offsets from the seed day,
 * turned into text by day_text, so the same day gives the same events. The import calendar is
 * added to the same account by seed_google_import_demo.
 */
#include "testing/fake_google/fake_google_demo.h"

#include <cstdio>

namespace tavik::testing {
namespace {

std::string day_text(std::int64_t day) {
  // Civil date of a day count (days since 1970-01-01).
  const std::int64_t z = day + 719468;
  // Division truncates toward zero, so a negative z is shifted first to round down; doe then stays
  // within 0 to 146096 for days before the epoch of this count too.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Years are counted from March here, which puts the leap day at the end of the year. Day 0 gives
  // doy 306 and mp 10, hence d 1 and m 1; January and February belong to the next civil year, so y
  // becomes 1969 + 1 = 1970.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char buffer[64];  // room for any 64-bit year, month and day
  std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                static_cast<long long>(d));
  return buffer;
}

}  // namespace

void seed_google_demo(FakeGoogle& google, std::int64_t day) {
  google.grant(kDemoGoogleRefreshToken, kDemoGoogleAccount);
  google.set_client(kLocalGoogleClientId, kLocalGoogleClientSecret);
  google.set_consent(kDemoGoogleAccount);
  google.put_calendar(kDemoGoogleAccount,
                      R"({"id":"demo.calendar@example.com","summary":"Demo Google","accessRole":"owner",)"
                      R"("colorId":"14","backgroundColor":"#9fe1e7","timeZone":"Europe/Berlin"})");
  google.put_calendar(kDemoGoogleAccount,
                      R"({"id":"team@group.example.com","summary":"Team","accessRole":"writer",)"
                      R"("backgroundColor":"#16a765","timeZone":"Europe/Berlin"})");
  google.put_calendar(kDemoGoogleAccount,
                      R"({"id":"holidays@group.example.com","summary":"Holidays","accessRole":"reader","timeZone":"UTC"})");
  // A weekly series, listed as its single occurrences the way singleEvents
  // gives them; two weeks on, one occurrence was edited (an hour later, a
  // longer title), and four weeks on one was cancelled.
  for (int week = -8; week <= 12; ++week) {
    const std::string date = day_text(day + 7 * week);
    // The fixed positions rely on a four-digit year: "2026-01-05" becomes "20260105".
    const std::string compact = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
    const bool edited = week == 2, cancelled = week == 4;
    const std::string hour = edited ? "10" : "09";
    // The account name serves as calendar id too. The id and originalStartTime keep the 09:00 slot
    // (08:00 UTC) even for the edited week, whose start and end alone move to 10:00, so the
    // occurrence can still be matched to its place in the series. The etag value includes its own
    // quotes.
    google.put_event(kDemoGoogleAccount, kDemoGoogleAccount,
                     R"({"id":"weekly_)" + compact + R"(T080000Z","recurringEventId":"weekly","summary":")" +
                         (edited ? "Weekly planning with review" : "Weekly planning") + R"(","etag":"\")" +
                         (edited ? "2" : "1") + R"(\"","status":")" + (cancelled ? "cancelled" : "confirmed") +
                         R"(","originalStartTime":{"dateTime":")" + date +
                         R"(T09:00:00+01:00","timeZone":"Europe/Berlin"},"start":{"dateTime":")" + date + "T" + hour +
                         R"(:00:00+01:00","timeZone":"Europe/Berlin"},"end":{"dateTime":")" + date + "T" + hour +
                         R"(:30:00+01:00","timeZone":"Europe/Berlin"}})");
  }
  // The end date of an all-day event is exclusive: day + 3 to day + 5 covers two days.
  google.put_event(kDemoGoogleAccount, "team@group.example.com",
                   R"({"id":"offsite","summary":"Team offsite","location":"Lakeside","start":{"date":")" +
                       day_text(day + 3) + R"("},"end":{"date":")" + day_text(day + 5) + R"("}})");
  seed_google_import_demo(google, day);
  google.put_event(kDemoGoogleAccount, "holidays@group.example.com",
                   R"({"id":"holiday","summary":"Public holiday","start":{"date":")" + day_text(day + 10) +
                       R"("},"end":{"date":")" + day_text(day + 11) + R"("}})");
}

}  // namespace tavik::testing
