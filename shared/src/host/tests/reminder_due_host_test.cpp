// A due reminder pushed to a signed-in host, in the form the notification
// service pushes it: the realtime phase takes it and the reminder phase
// shows "Event Reminder" with the event's title and start, "Open Event"
// opens the event's card, the chime plays once, and a second push of the
// same reminder shows nothing; with reminders not managed, nothing shows.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/kdCore/transport_context.h"
#include "host/tests/local_services_host.h"
#include "local_settings/settings_store.h"
#include "testing/client_fixtures/wire_frame.h"
#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/local_services/reminder_delivery.h"
#include "testing/overlay_probe/overlay_probe.h"

namespace qim_app_shared::host::testing {
namespace {

namespace tt = tavik::testing;
using namespace std::chrono_literals;

class ReminderDueHost : public LocalServicesHost {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("TAVIKCAL_CHIME_COUNT_FILE", chime_file().c_str(), 1);
    LocalServicesHost::SetUp();
    close_overlays();
  }
  void TearDown() override {
    LocalServicesHost::TearDown();
    ::unsetenv("TAVIKCAL_CHIME_COUNT_FILE");
    std::filesystem::remove(chime_file());
  }
  // Named before the test's folder is made: the host counts into it from its start.
  static std::filesystem::path chime_file() {
    return std::filesystem::temp_directory_path() / ("reminder-chimes-" + std::to_string(::getpid()));
  }
  std::string chimes() const {
    std::ifstream in(chime_file());
    std::string line;
    std::getline(in, line);
    return line;
  }

  // The demo's next event from now: in the months the calendar page loaded.
  tt::ReminderSchedule next_event_schedule() const {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    tt::ReminderSchedule s;
    for (const auto& [id, row] : services->calendar->events()) {
      const std::string& text = row.at(tt::event_column::start);
      if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::int64_t start = std::stoll(text);
      if (start <= now || row.at(tt::event_column::title).empty()) continue;
      if (!s.occurrence_id.empty() && start >= s.occurrence_start_ms) continue;
      s.occurrence_id = s.event_id = id;
      s.title = row.at(tt::event_column::title);
      s.occurrence_start_ms = start;
    }
    s.recipient = user;
    s.schedule_id = tt::name_uuid("host-test/" + s.occurrence_id);
    s.revision = 2;
    s.delivery = "notification";
    return s;
  }
  // Pushes it on the realtime connection the host reads.
  void push_due(const tt::ReminderSchedule& s) {
    auto frame = tt::wire_frame({.req = "ZUNAPI_Event", .p3 = {tt::reminder_due_event(s, "notice-" + s.schedule_id).dump()}});
    const std::uint64_t generation = core::kd_core::transport_lock()->connection_generation;
    ASSERT_TRUE(core::kd_core::realtime_queue_frame(generation, std::move(frame)));
    settle();
  }
  std::vector<std::string> texts() { return tt::overlay_texts(*controller, overlays.handle()); }
  bool shows_containing(const std::string& part) {
    for (const auto& t : texts()) {
      if (t.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(ReminderDueHost, APushedReminderShowsItsEventOnceOpensItsCardAndChimes) {
  const tt::ReminderSchedule s = next_event_schedule();
  ASSERT_FALSE(s.occurrence_id.empty());
  push_due(s);
  ASSERT_TRUE(shows_containing("Event Reminder")) << "no reminder dialog";
  EXPECT_TRUE(shows_containing(s.title));
  EXPECT_TRUE(shows_containing("Event starts: "));
  const auto buttons = tt::overlay_button_labels(*controller, overlays.handle());
  EXPECT_EQ(buttons, (std::vector<std::string>{"Close", "Open Event"}));
  for (int i = 0; i < 500 && chimes() != "chimes 1"; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(chimes(), "chimes 1");

  ASSERT_TRUE(tt::overlay_press(*controller, overlays.handle(), "Open Event"));
  settle();
  EXPECT_FALSE(shows_containing("Event Reminder"));
  EXPECT_TRUE(shows_containing(s.title)) << "the event's card did not open";
  close_overlays();

  // The same reminder pushed again (a reconnection sends it anew) shows nothing.
  push_due(s);
  EXPECT_TRUE(overlays.handle().runtime->entries.empty());
}

TEST_F(ReminderDueHost, NothingShowsWhileRemindersAreNotManaged) {
  auto settings = local_settings::load_local_settings();
  settings.auto_manage_reminders = false;
  ASSERT_TRUE(local_settings::save_local_settings(*m_storage, settings));
  push_due(next_event_schedule());
  EXPECT_TRUE(overlays.handle().runtime->entries.empty());
  EXPECT_EQ(chimes(), "chimes 0");
}

}  // namespace
}  // namespace qim_app_shared::host::testing
