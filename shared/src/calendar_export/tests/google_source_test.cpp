/*
 * Runs the gathering of export items against a fake Google service, set up by the fixture with one
 * account and two connected calendars. The tests fill or script that service, gather February 2024
 * and check both the items returned and the number of requests made, so needless token fetches and
 * listings show up as failures.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "calendar_export/google_export_source.h"
#include "calendar_export/tests/export_fixture.h"
#include "external_calendars/tests/google_fixture.h"

namespace qim_app_shared::calendar_export {
namespace {

using external_calendars::testing::kAccount;
using external_calendars::testing::kRefreshToken;
using testing::options_for;
using testing::ymd;

class ExportGoogle : public external_calendars::testing::GoogleFixture {
 protected:
  GatherInput february() {
    GatherInput input;
    input.options = options_for(ymd(2024, 2, 1), ymd(2024, 2, 29), ExportLayout::Month);
    input.day_after_end = ymd(2024, 3, 1);
    input.external_calendars = {{"external:team", "Team", "#4285f4", kAccount, "team", 0},
                                {"external:home", "Home", "#4285f4", kAccount, "home", 0}};
    // A new source for each call, so a second gathering in a test does not reuse the first one's
    // source.
    input.google = std::make_shared<GoogleExportSource>();
    return input;
  }
};

TEST_F(ExportGoogle, ConnectedEventsAreGatheredUnderTheirOwnCalendarsWithOneTokenAnAccount) {
  google.put_calendar(kAccount, R"({"id":"team"})");
  google.put_calendar(kAccount, R"({"id":"home"})");
  google.put_event(kAccount, "team",
                   R"({"id":"a","summary":"Review","location":"Room 1",)"
                   R"("start":{"dateTime":"2024-02-03T10:00:00+01:00"},"end":{"dateTime":"2024-02-03T11:30:00+01:00"}})");
  google.put_event(kAccount, "home", R"({"id":"b","summary":"Away","start":{"date":"2024-02-10"},"end":{"date":"2024-02-12"}})");

  // The start at 10:00+01:00 must come out as the instant 09:00 UTC. The all-day end date is
  // exclusive: 12 February stays the end of an event that covers the 10th and 11th.
  auto gathered = gather_export_items(february());
  ASSERT_TRUE(gathered) << gathered.error().message;
  ASSERT_EQ(gathered->google.size(), 2u);
  const auto& review = gathered->google[0];
  EXPECT_EQ(review.calendar_id, "external:team");
  EXPECT_EQ(review.title, "Review");
  EXPECT_EQ(review.location, "Room 1");
  EXPECT_FALSE(review.all_day);
  ASSERT_TRUE(review.instants);
  EXPECT_EQ(review.instants->start_ms, 1'706'950'800'000);  // 2024-02-03 09:00 UTC
  EXPECT_EQ(review.instants->end_ms - review.instants->start_ms, 90 * 60'000);
  const auto& away = gathered->google[1];
  EXPECT_EQ(away.calendar_id, "external:home");
  EXPECT_TRUE(away.all_day);
  EXPECT_EQ(away.local_start.date, ymd(2024, 2, 10));
  EXPECT_EQ(away.local_end.date, ymd(2024, 2, 12));
  EXPECT_EQ(away.event_id.rfind("external:", 0), 0u);

  // Both calendars belong to one account, so one token has to serve the two listings.
  EXPECT_EQ(google.requests("token").size(), 1u);
  EXPECT_EQ(google.requests("events").size(), 2u);
}

TEST_F(ExportGoogle, ARevokedAccountOrAFailingListingEndsTheExport) {
  google.put_calendar(kAccount, R"({"id":"team"})");
  google.put_calendar(kAccount, R"({"id":"home"})");
  // The expected message joins the status code, its standard phrase and the text of the service's
  // reply.
  google.script("events", tavik::testing::FakeGoogle::error_reply(403, "Rate Limit"));
  auto refused = gather_export_items(february());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Google Calendar returned HTTP 403 Forbidden: Rate Limit");

  google.revoke(kRefreshToken);
  // The count is taken after the refused listing, so equality below shows that a revoked account
  // ends the export before events are requested.
  const auto before = google.requests("events").size();
  EXPECT_FALSE(gather_export_items(february()));
  EXPECT_EQ(google.requests("events").size(), before);
}

}  // namespace
}  // namespace qim_app_shared::calendar_export
