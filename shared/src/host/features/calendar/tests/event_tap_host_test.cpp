// A chip tapped in a calendar view opens the event's card from the tap
// itself: the views and the card belong to one feature, so nothing waits in
// the host's command queue for the next frame.

#include <gtest/gtest.h>

#include <string>

#include "host/tests/local_services_host.h"
#include "shell/pages/calendar_pages.h"
#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/overlay_probe/overlay_probe.h"

namespace qim_app_shared::host::testing {
namespace {

namespace tt = tavik::testing;

class EventTapHost : public LocalServicesHost {
 protected:
  void SetUp() override {
    LocalServicesHost::SetUp();
    close_overlays();
  }
  bool shows_containing(const std::string& part) {
    for (const auto& t : tt::overlay_texts(*controller, overlays.handle())) {
      if (t.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(EventTapHost, ATappedChipOpensItsCardWithoutAHostCommand) {
  auto& views = host->calendar_pages();
  std::string id, title;
  for (const auto& [event_id, row] : services->calendar->events()) {
    const std::string& t = row.at(tt::event_column::title);
    if (t.empty() || !views.store.event(event_id)) continue;
    id = event_id, title = t;
    break;
  }
  ASSERT_FALSE(id.empty()) << "no demo event is in the loaded months";
  ASSERT_FALSE(shows_containing(title));
  ASSERT_TRUE(views.on_event_tap);

  views.on_event_tap(id);
  EXPECT_TRUE(host->shell_state()->lock()->commands.empty()) << "the tap went through the host's queue";
  settle();
  EXPECT_TRUE(shows_containing(title)) << "the event's card did not open";
  EXPECT_FALSE(overlays.handle().runtime->entries.empty());
}

}  // namespace
}  // namespace qim_app_shared::host::testing
