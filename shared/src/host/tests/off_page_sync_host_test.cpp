// A sync asked for while no calendar page shows still runs, so the store
// is current when one shows again; the month window itself loads only for
// the pages that show it.

#include "host/host_features.h"
#include "host/tests/calendar_host_fixture.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/month_sync_request.h"

namespace qim_app_shared::host {
namespace {

using ui_common::PageKind;

class OffPageSyncHost : public testing::CalendarHostTest {
 protected:
  OffPageSyncHost() : CalendarHostTest(false) {}
  std::size_t sent(const char* op) const { return calendar.requests(op).size(); }
};

TEST_F(OffPageSyncHost, AWantedSyncRunsOnAnyPageAndAWindowReloadDoesNot) {
  tavik::testing::FakeTexts own(23);
  own[0] = "c1";
  own[15] = "owner";
  calendar.add_calendar("user-1", own);
  calendar.sign_in("user-1", "token-1");
  sign_in();
  show(PageKind::CalendarMonth);
  ASSERT_EQ(sent("HAPI_LoadHorlaneEventWindows"), 1u);
  auto& month = host->features().calendar.page_state().month();

  show(PageKind::Reminders);
  const std::size_t syncs = sent("HAPI_SyncHorlane");
  pages::calendar_month::month_sync_request(month);
  month.sync_requested_at->set(month.now() - std::chrono::seconds(1));  // past the request's short pause
  settle();
  EXPECT_EQ(sent("HAPI_SyncHorlane"), syncs + 1);

  month.reload_requested->set(true);
  settle();
  EXPECT_EQ(sent("HAPI_LoadHorlaneEventWindows"), 1u) << "no calendar page shows the window";
}

}  // namespace
}  // namespace qim_app_shared::host
