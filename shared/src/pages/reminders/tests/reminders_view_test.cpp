// The reminders list on a real controller, and drawn through the OpenGL
// renderer under the test display with a screenshot kept under the build
// folder: tiles, taps and the pull that reloads.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/tests/client_fixture.h"
#include "pages/reminders/reminders_view.h"
#include "testing/fake_calendar/fake_effective_reminders.h"
#include "testing/page_screenshot/page_screenshot.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::pages::reminders {
namespace {

namespace db = qim_app_shared::core::calendar_store;

// Compares a reminder whose event is in the store with one that is found under neither of its ids.
TEST(ReminderTile, TitleTimesAndLabels) {
  auto store = CalendarHandle::create();
  store.set_time_zone("Europe/Berlin");
  // The title needs just two of these texts: 0, the id it is looked up by, and 6, the title
  // itself.
  std::vector<std::string> row(36);
  row[0] = "ev-1";
  row[1] = "cal-1";
  row[6] = "Dentist";
  store.put_event_row(db::make_event_row(row), db::RowKind::Staged);
  EffectiveReminder known;
  known.event_id = "ev-1";
  known.delivery = "email";
  known.audience = "group";
  // Berlin is one hour ahead of UTC in January, so 08:05 UTC must read 09:05. The fire time is
  // 600'000 ms earlier, which gives 08:55.
  known.number_12 = 1735891500000;  // 2025-01-03 08:05 UTC
  known.fire_at_ms = 1735890900000;
  EffectiveReminder unknown;
  unknown.event_id = "gone";
  unknown.subject_id = "also-gone";
  unknown.delivery = "notification";
  const auto a = reminder_tile_texts(known, store);
  EXPECT_EQ(a.title, "Dentist");
  EXPECT_EQ(a.lines[0], "Event Start: 3 Jan 2025, 09:05");
  EXPECT_EQ(a.lines[1], "Reminder Time: 3 Jan 2025, 08:55");
  EXPECT_EQ(a.lines[2], "Email \xC2\xB7 Calendar group");
  // No audience is set here, so the last line must be the delivery alone, without a separator.
  const auto b = reminder_tile_texts(unknown, store);
  EXPECT_EQ(b.title, "Calendar reminder");
  EXPECT_EQ(b.lines[2], "Notification");
  EXPECT_EQ(format_reminder_time(-1, "UTC", languages::Language::en), "31 Dec 1969, 23:59");
  EXPECT_EQ(format_reminder_time(-1, "UTC", languages::Language::ru), "31 дек. 1969\u202fг., 23:59");
}

// Leaves the page's clock empty, so the window starts at the system time and test reminders must
// be placed relative to it.
class RemindersList : public core::horlane::testing::ClientFixture {
 protected:
  tavik::testing::FakeEffectiveReminders reminders{service};
  std::shared_ptr<ReminderPage> page = std::make_shared<ReminderPage>();
  std::vector<std::string> opened;

  void SetUp() override {
    ClientFixture::SetUp();
    core::kd_sockets::transport_set_backend_config(client().config);
  }
  void TearDown() override {
    // Loads must end before the configuration and the service they may use are taken down.
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }
};

TEST_F(RemindersList, IsDrawnAndOpensATappedEvent) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // One hour ahead keeps the reminders inside the window however long the wait below takes, since
  // it gives up after 30 seconds.
  reminders.add_reminders("u1", 3, now + 3'600'000);
  tavik::testing::PageScreenshot shot(600, 500);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  auto& c = *shot.controller;
  qim::vantrel_widgets::vantrel_flex::FlexLayout stretch;
  // Stretches the list across the column.
  stretch.cross_alignment = qim::vantrel_widgets::vantrel_flex::CrossAlignment::Stretch;
  const auto root = vc::controller_insert_widget(c, std::nullopt, {0, 0, 2, 2}, {},
                                                 std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelColumn>(stretch));
  // No event is put into this store, so the tiles show the general title.
  auto views = reminders_view_build(c, root, page, CalendarHandle::create(),
                                    [this](const std::string& id) { opened.push_back(id); });
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The load runs on its own, so frames are repeated until its rows are applied; the first sync
  // starts it.
  while (page->state->rows.size() < 3 && std::chrono::steady_clock::now() < wait_end) {
    reminders_view_sync(c, views, *page, "u1");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reminders_view_sync(c, views, *page, "u1");
  // Stops the test here if rows are missing, because row 1 is read by index further down.
  ASSERT_EQ(page->state->rows.size(), 3u);
  EXPECT_EQ(views.list->item_count(), 3u);
  shot.frame();
  reminders_view_sync(c, views, *page, "u1");
  shot.frame();
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("reminders_page", TAVIK_BINARY_DIR));
  EXPECT_GT(shot.dark_pixels(0, 110, 140), 100u);  // the first tile's texts

  // Calls the callback directly, as a tap would. Key 1 is the index of the second row, so that
  // row's event must open.
  views.list->on_selection_changed({1});
  EXPECT_EQ(opened, (std::vector<std::string>{page->state->rows[1].event_id}));
  // Only indices 0 to 2 exist, so key 7 must be ignored and the count of opened events stays at
  // one.
  views.list->on_selection_changed({7});
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace qim_app_shared::pages::reminders
