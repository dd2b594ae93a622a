/*
 * Checks the exact texts that access listings and batches put on the wire, and how replies are
 * read back. The fixture seeds a fake service with one calendar and two grants; the tests call the
 * real client functions, then inspect the requests the fake recorded. Queued replies replace the
 * fake's own answer where a malformed one is needed.
 */
#include <gtest/gtest.h>

#include "core/calendar_management/calendar_access.h"
#include "core/horlane/tests/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_access.h"

namespace qim_app_shared::core::calendar_management {
namespace {

using tavik::testing::FakeEnvelope;

class CalendarAccess : public horlane::testing::ServiceClientFixture {
 protected:
  void SetUp() override {
    ServiceClientFixture::SetUp();
    access.set_calendar("cal", "u1", {"cal", "", "", "", "u1", "Team", "", "#8E24AA", "", "", "", "", "", "", "", "owner"});
    // The order of these two matters: the listing test expects the writer "b" as the second entry.
    access.add_grant("cal", {"reader", "user", "a", "direct"});
    access.add_grant("cal", {"writer", "user", "b", "direct"});
  }
  tavik::testing::FakeCalendarAccess access{service};
};

TEST_F(CalendarAccess, ListingSendsElevenTextsAndReadsCountersWithFallbacks) {
  auto page = calendar_access_list(client(), "cal", 0, 50);
  ASSERT_TRUE(page) << page.error().detail;
  const auto sent = service.requests("HAPI_ListCalendarAccess").back().p3;
  EXPECT_EQ(sent, (std::vector<std::string>{"cal", "", "user", "", "", "", "direct", "", "", "0", "50"}));
  ASSERT_EQ(page->entries.size(), 2u);
  EXPECT_EQ(page->total, 2u);
  // The first three texts are the name, picture and token, empty for these grants.
  EXPECT_EQ(page->entries[1], (AccessGrant{"", "", "", "writer", "user", "b", "direct"}));

  struct Case {
    std::vector<std::string> p3;
    std::uint64_t total, offset, limit;
  };
  // Nineteen texts reach index 18, the source, which is the last one the row reader uses.
  const tavik::testing::FakeTexts row(19, "x");
  // With three rows, offset 100 and limit 50, each fallback is recognisable. The first case has an
  // empty total and a limit of "-1", giving 3 and 50 while the offset is read as 7. The second
  // shows that "+9" reads as 9. The third has no counters at all, so all three fall back.
  for (const auto& c : {Case{{"x", "", "7", "-1"}, 3, 7, 50}, Case{{"x", "+9", "1", "20"}, 9, 1, 20},
                        Case{{}, 3, 100, 50}}) {
    service.queue_reply("HAPI_ListCalendarAccess", FakeEnvelope::success("HAPI_ListCalendarAccess", c.p3, {row, row, row}));
    auto read = calendar_access_list(client(), "cal", 100, 50);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->entries.size(), 3u);
    EXPECT_EQ(read->total, c.total);
    EXPECT_EQ(read->offset, c.offset);
    EXPECT_EQ(read->limit, c.limit);
  }
}

TEST_F(CalendarAccess, BatchRowsCarryAPermissionOnlyOnAGrantThatHasOne) {
  // One change for each way a permission is handled: dropped on a revocation, sent on a grant, and
  // left out when it is only spaces.
  const std::vector<AccessMutation> changes = {{AccessAction::Revoke, "a", "reader"},
                                               {AccessAction::Grant, "b", "reader"},
                                               {AccessAction::Grant, "c", "  "}};
  ASSERT_TRUE(calendar_access_apply(client(), "cal", "change-1", changes));
  const auto batches = service.requests("HAPI_BatchApplyCalendarAccess");
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].p3, (std::vector<std::string>{"cal", "change-1"}));
  EXPECT_EQ(batches[0].p4, (tavik::testing::FakeRows{{"revoke", "user", "a", ""},
                                                     {"grant", "user", "b", "", "reader"},
                                                     {"grant", "user", "c", ""}}));
  // The request count stays at one, which shows that the empty batch was refused before reaching
  // the service.
  EXPECT_FALSE(calendar_access_apply(client(), "cal", "change-2", {}));
  EXPECT_EQ(service.requests("HAPI_BatchApplyCalendarAccess").size(), 1u);
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_management
