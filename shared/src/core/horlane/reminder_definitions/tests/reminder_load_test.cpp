/*
 * Checks how a calendar's manage permission and an event's reminder definitions are fetched
 * through a client talking to a fake calendar service. The fixture's service holds the listings
 * and records each request, so the tests assert both the outcome and which listings were asked, in
 * what order. Replies that must break the paging rules are queued or scripted in place of the
 * stored listings. Failures are compared by their exact message, so rewording one in the loader
 * breaks these tests.
 */
#include "core/horlane/reminder_definitions/reminder_load.h"

#include <gtest/gtest.h>

#include "core/horlane/reminder_definitions/calendar_permission.h"
#include "core/horlane/reminder_definitions/tests/reminder_rows.h"
#include "core/horlane/tests/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_series.h"

namespace qim_app_shared::core::horlane::reminder_definitions {
namespace {

using tavik::testing::FakeEnvelope;

using testing::calendar;
using testing::definition;
using testing::event;

class ReminderService : public horlane::testing::ClientFixture {
 protected:
  // Built from the inherited service, which is constructed before this member and destroyed after
  // it.
  tavik::testing::FakeCalendarSeries series{service};
};

TEST_F(ReminderService, PermissionComesFromTheListingThatHoldsTheCalendar) {
  // With the one added below, the user owns 250 calendars and the wanted one comes last, which
  // makes the lookup go past the first page.
  for (int i = 0; i < 249; ++i) service.add_calendar("u1", calendar("own-" + std::to_string(i)));
  service.add_calendar("u1", calendar("own-last"));
  service.add_shared_calendar("u1", calendar("s-admin", "admin"));
  service.add_shared_calendar("u1", calendar("s-Admin", "Admin"));
  service.add_shared_calendar("u1", calendar("s-editor", "editor"));
  Texts narrow = calendar("s-narrow", "owner");
  // Cuts the row to columns 0 to 14, so the "owner" role in column 15 is gone. The calendar is
  // still found but gives no right to manage it.
  narrow.resize(15);
  service.add_shared_calendar("u1", narrow);

  auto own = calendar_can_manage(client(), "own-last");
  ASSERT_TRUE(own.has_value());
  // An own calendar is manageable although its role text is empty; being in the own listing is
  // enough.
  EXPECT_TRUE(*own);
  EXPECT_EQ(service.requests("HAPI_ListCalendars").size(), 2u);
  // A hit in the own listing must end the search before the shared one is asked.
  EXPECT_TRUE(service.requests("HAPI_ListSharedCalendars").empty());

  const struct {
    const char* id;
    // Without a value the lookup itself must fail: false means the calendar was found with too low
    // a role, an error means neither listing holds it.
    std::optional<bool> allowed;
  } cases[] = {{"s-admin", true}, {"s-Admin", false}, {"s-editor", false}, {"s-narrow", false},
               {"OWN-LAST", std::nullopt}, {" own-last", std::nullopt}};
  // Roles and ids are matched exactly: "Admin" does not count as "admin", and an id in other case
  // or with a leading space is not found.
  for (const auto& c : cases) {
    auto got = calendar_can_manage(client(), c.id);
    if (c.allowed) {
      ASSERT_TRUE(got.has_value()) << c.id;
      EXPECT_EQ(*got, *c.allowed) << c.id;
    } else {
      ASSERT_FALSE(got.has_value()) << c.id;
      EXPECT_EQ(got.error().message,
                "This calendar is no longer accessible. Reopen the event after syncing.");
    }
  }
}

TEST_F(ReminderService, PermissionRefusesBrokenPaging) {
  // A total of 5 with no rows promises calendars that never come, while the other three totals do
  // not read as a count at all. The two kinds of failure carry different messages.
  const struct {
    const char* total;
    std::size_t rows;
    const char* message;
  } cases[] = {
      {"5", 0, "Horlane returned an incomplete calendar page."},
      {"-1", 1, "Horlane returned invalid calendar pagination."},
      {"12a", 1, "Horlane returned invalid calendar pagination."},
      {"", 1, "Horlane returned invalid calendar pagination."},
  };
  for (const auto& c : cases) {
    // One reply is queued per case, and its rows never hold "mine", so the lookup cannot succeed
    // before it judges the total.
    service.queue_reply("HAPI_ListCalendars",
                        FakeEnvelope::success("HAPI_ListCalendars", {c.total},
                                              tavik::testing::FakeRows(c.rows, calendar("other"))));
    auto got = calendar_can_manage(client(), "mine");
    ASSERT_FALSE(got.has_value()) << c.total;
    EXPECT_EQ(got.error().message, c.message) << c.total;
  }
  // Total "0" with an empty page moves on to the shared listing.
  service.queue_reply("HAPI_ListCalendars", FakeEnvelope::success("HAPI_ListCalendars", {"0"}));
  service.add_shared_calendar("u1", calendar("mine", "owner"));
  // Comparing the result with true also fails when it holds an error, so this checks success and
  // permission together.
  EXPECT_EQ(calendar_can_manage(client(), "mine"), true);
}

TEST_F(ReminderService, PermissionStopsFollowingEndlessPages) {
  // Every request gets the same single row and a huge total, so neither a match nor the end of the
  // listing can stop the loop; only the page limit does.
  service.script("HAPI_ListCalendars", [](const FakeEnvelope&) {
    return tavik::testing::HttpReply::json(
        FakeEnvelope::success("HAPI_ListCalendars", {"999999999"}, {calendar("other")}).to_json());
  });
  auto got = calendar_can_manage(client(), "mine");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message, "Horlane returned invalid calendar pagination.");
  EXPECT_EQ(service.requests("HAPI_ListCalendars").size(), kPermissionPageLimit);
}

TEST_F(ReminderService, LoadsOwnAndSeriesDefinitionsAsTheRowNeeds) {
  // event() puts each row in "cal-1", so that calendar has to be listed for the load to find its
  // permission and report group_allowed.
  service.add_calendar("u1", calendar("cal-1"));
  series.set_reminder_definitions("ev", {definition("d-own", "600000")});
  series.set_reminder_definitions("series", {definition("d-series", "0")});
  const struct {
    Texts row;
    // The event ids whose definitions must be requested, in order. A clone asks only for its
    // series, while an exception asks for itself first and then for its series.
    std::vector<std::string> listed;
    std::size_t own;
    std::size_t inherited;
  } cases[] = {
      {event("ev", "recurrence_clone", "series"), {"series"}, 0, 1},
      {event("ev", "special_day", "ev"), {"ev"}, 1, 0},
      {event("ev", "special_day", "series"), {"series"}, 0, 1},
      {event("ev", "default", ""), {"ev"}, 1, 0},
      {event("ev", "recurrence_exception", "series"), {"ev", "series"}, 1, 1},
  };
  // The service keeps the requests of earlier cases too, so each case looks only at those from
  // this index on. After the first case it is 1, and the second case starts at requests[1].
  std::size_t seen = 0;
  for (const auto& c : cases) {
    auto got = load_reminder_definitions(client(), c.row);
    ASSERT_TRUE(got.has_value()) << got.error().message;
    EXPECT_EQ(got->own.size(), c.own);
    EXPECT_EQ(got->inherited.size(), c.inherited);
    EXPECT_TRUE(got->group_allowed);
    EXPECT_EQ(got->event.row(), c.row);
    const auto requests = service.requests("HAPI_ListEventReminderDefinitions");
    std::vector<std::string> listed;
    for (std::size_t i = seen; i < requests.size(); ++i) {
      listed.push_back(requests[i].p3.at(0));
      // The id is compared with itself here, so this line pins the other two texts and the length
      // of three; the id is checked through listed below.
      EXPECT_EQ(requests[i].p3, (Texts{requests[i].p3.at(0), "0", "100"}));
    }
    seen = requests.size();
    EXPECT_EQ(listed, c.listed) << c.row[5];
  }
}

TEST_F(ReminderService, OneBadDefinitionFailsTheLoad) {
  service.add_calendar("u1", calendar("cal-1"));
  Texts short_row = definition("d", "0");
  // Leaves 11 of the 12 texts. The complete "d1" before it shows that a load with one bad row
  // returns an error and not the rows it could read.
  short_row.pop_back();
  series.set_reminder_definitions("ev", {definition("d1", "0"), short_row});
  auto got = load_reminder_definitions(client(), event("ev", "default", ""));
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message, "Horlane returned an incomplete reminder definition.");
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::reminder_definitions
