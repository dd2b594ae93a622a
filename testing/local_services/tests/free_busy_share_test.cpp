// A calendar Dana shares with Robin as free/busy only, through the local
// services: Robin lists it with that role, its busy times answer for each
// of its events without a word of them, and Robin is told who shared what.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/local_services/tests/two_demo_accounts.h"

namespace tavik::testing {
namespace {

using Json = nlohmann::json;

const char* const kPersonal = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0001";

class FreeBusyShareTest : public TwoDemoAccounts {
 protected:
  FreeBusyShareTest() : TwoDemoAccounts("free-busy-share") {}
  void SetUp() override { start_services(); }

  std::vector<FakeNotification> notices(const std::string& user, const std::string& code) const {
    std::vector<FakeNotification> out;
    for (auto& n : services->notifications->items()) {
      if (n.user == user && n.api_code == code) out.push_back(std::move(n));
    }
    return out;
  }
};

TEST_F(FreeBusyShareTest, RobinSeesEachEventAsBusyWithoutItsWordsAndIsToldWhoSharedWhat) {
  const auto granted_before = notices(robin, "HAPI_CalendarAccessGranted").size();
  ASSERT_EQ(call(dana, "HAPI_BatchApplyCalendarAccess", {kPersonal, "fb-1"}, {{"grant", "user", robin, "", "freebusy"}})
                .envelope.p1,
            "Success");

  // Robin lists Personal as a free/busy calendar.
  const auto shared = call(robin, "HAPI_ListSharedCalendars", {"0", "200"}).envelope.p4;
  const auto listed = std::find_if(shared.begin(), shared.end(),
                                   [](const FakeTexts& row) { return row.at(calendar_column::id) == kPersonal; });
  ASSERT_NE(listed, shared.end());
  EXPECT_EQ(listed->at(calendar_column::role), "freebusy");

  // Every event of Personal is one busy interval: its calendar and times.
  std::vector<FakeTexts> expected;
  std::vector<std::string> titles;
  std::int64_t first = INT64_MAX, last = INT64_MIN;
  for (const auto& [id, e] : services->calendar->events()) {
    if (e.at(event_column::calendar_id) != kPersonal || e.at(event_column::transparency) == "transparent") continue;
    const std::int64_t s = std::stoll(e.at(event_column::start)), f = std::stoll(e.at(event_column::end));
    if (s >= f) continue;
    first = std::min(first, s);
    last = std::max(last, f);
    expected.push_back({kPersonal, e.at(event_column::start), e.at(event_column::end)});
    titles.push_back(e.at(event_column::title));
  }
  ASSERT_FALSE(expected.empty()) << "the demo's Personal calendar holds no events";
  const auto reply =
      call(robin, "HAPI_FreeBusyQuery", {std::to_string(first), std::to_string(last)}, {{"calendar", kPersonal}});
  ASSERT_EQ(reply.envelope.p1, "Success");
  std::vector<FakeTexts> answered;
  for (const auto& row : reply.envelope.p4) {
    ASSERT_GE(row.size(), 6u);
    answered.push_back({row[2], row[4], row[5]});
    for (const auto& text : row) {
      for (const auto& title : titles) EXPECT_NE(text, title) << "a busy interval tells an event's title";
    }
  }
  std::sort(answered.begin(), answered.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(answered, expected);

  // Robin's notifications name Dana and the calendar; Dana's hold no such notice.
  const auto granted = notices(robin, "HAPI_CalendarAccessGranted");
  ASSERT_EQ(granted.size(), granted_before + 1);
  const FakeNotification& notice = granted.back();
  EXPECT_EQ(notice.actor_user_id, dana);
  EXPECT_FALSE(notice.is_read);
  const Json payload = Json::parse(notice.payload_json);
  EXPECT_EQ(payload["calendarUuid"], kPersonal);
  EXPECT_EQ(payload["calendarName"], "Personal");
  EXPECT_EQ(payload["actor"], Json::array({dana, "Dana Demo"}));
  EXPECT_EQ(payload["permission"], "freebusy");
  for (const auto& n : notices(dana, "HAPI_CalendarAccessGranted")) {
    EXPECT_NE(Json::parse(n.payload_json)["calendarUuid"], kPersonal);
  }
}

}  // namespace
}  // namespace tavik::testing
