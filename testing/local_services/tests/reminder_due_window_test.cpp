// A reminder coming due through `./scripts/run --local`, as a user meets
// it: an event with a reminder a minute before it starts, set in the
// editor, brings the "Event Reminder" dialog with the event's title and
// start when the services' timer reaches the reminder's time, the chime
// plays once, and "Open Event" opens the event's card. The services'
// reminder clock is run ahead to the reminder's time, so nobody waits for
// it; the dialog comes from the services' own push.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/local_services/tests/reminder_window_steps.h"

namespace tavik::testing {
namespace {

class ReminderDueWindowRun : public ReminderWindowSteps<LocalServicesWindowRun> {
 protected:
  void SetUp() override {
    ReminderWindowSteps::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    prepare_reminder_run();
  }
  void TearDown() override {
    ReminderWindowSteps::TearDown();
    if (stand_in > 0) {
      ::kill(-stand_in, SIGTERM);
      ::waitpid(stand_in, nullptr, 0);
    }
  }

  // A private session bus with the notification service's stand-in on it,
  // which the application is given; false when it did not come up.
  bool start_notification_stand_in() {
    const auto address = dir / "bus-address";
    stand_in = ::fork();
    if (stand_in == 0) {
      ::setpgid(0, 0);
      const std::string script = std::string(TAVIK_SOURCE_DIR) + "/testing/local_services/tests/notification_server.py";
      // Debian's interpreter, which has its D-Bus and GLib bindings.
      ::execlp("dbus-run-session", "dbus-run-session", "--", "/usr/bin/python3", script.c_str(), notices_file().c_str(),
               address.c_str(), static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::setpgid(stand_in, stand_in);
    if (!wait_until([&] { return std::filesystem::exists(address); }, 30s)) return false;
    std::ifstream in(address);
    std::getline(in, bus_address);
    app.env.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus_address);
    return !bus_address.empty();
  }
  std::filesystem::path notices_file() const { return dir / "notices"; }
  // The Notify calls the stand-in took, oldest first.
  std::vector<nlohmann::json> notices() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(notices_file());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
  }
  // The user takes the action `key` of notice `id`, as a click on it does.
  void take_action(int id, const std::string& key) const {
    run_command("DBUS_SESSION_BUS_ADDRESS='" + bus_address +
                "' dbus-send --session --type=method_call --dest=org.freedesktop.Notifications "
                "/org/freedesktop/Notifications org.tavik.NotificationStandIn.Take uint32:" +
                std::to_string(id) + " string:" + key);
  }

  pid_t stand_in = -1;
  std::string bus_address;
};

TEST_F(ReminderDueWindowRun, TheEditorsReminderBringsTheDialogWithItsEventAtItsTimeAndChimesOnce) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle();
  EXPECT_EQ(chimes(), "chimes 0");

  const std::int64_t start_ms = add_event_with_reminder("Dentist");
  ASSERT_GT(start_ms, 0);
  EXPECT_FALSE(shows("Event Reminder")) << "a reminder showed before its time";

  // The reminder's time comes on the services' clock three seconds from now.
  const auto due_at = std::chrono::steady_clock::now() + 3s;
  ASSERT_TRUE(reach_on_services_clock(start_ms - 60'000, 3'000)) << "the services took no clock";
  ASSERT_TRUE(wait_until([&] { return shows("Event Reminder"); }, 60s)) << "no reminder dialog";
  EXPECT_LE(std::chrono::steady_clock::now() - due_at, 5s) << "the dialog came late";
  app.wait_idle();
  screenshot("reminder-due");
  EXPECT_TRUE(shows_within("An event reminder is due.\\n\\nDentist\\nEvent starts: ")) << "no title and start";
  EXPECT_TRUE(shows_within(" 09:00")) << "the start is not the event's";
  EXPECT_TRUE(shows("Open Event"));
  EXPECT_TRUE(wait_until([&] { return chimes() == "chimes 1"; }, 30s)) << chimes();

  // "Open Event" opens the event's card.
  ASSERT_TRUE(click_until(kOpenEventX, kOpenEventY, [&] { return !shows("Event Reminder"); }))
      << "Open Event did nothing (see screenshots/reminder-due.png)";
  ASSERT_TRUE(wait_until([&] { return shows("Dentist") && shows("Edit"); }, 30s)) << "no card of the event";
  app.wait_idle();
  screenshot("reminder-due-card");
  EXPECT_EQ(chimes(), "chimes 1");
}

// With reminders not managed by the program, a reminder that comes due and
// reaches the program (the services hold it acknowledged) shows nothing.
TEST_F(ReminderDueWindowRun, WithRemindersNotManagedAReminderThatArrivesShowsNothingAndDoesNotChime) {
  std::filesystem::create_directories(home() / "data");
  ASSERT_TRUE(store_auto_manage_reminders(home() / "data", dir / "state", false));
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle();
  const std::int64_t start_ms = add_event_with_reminder("Dentist");
  ASSERT_GT(start_ms, 0);

  ASSERT_TRUE(reach_on_services_clock(start_ms - 60'000, 1'000)) << "the services took no clock";
  ASSERT_TRUE(wait_until([&] { return delivered("Dentist"); }, 60s)) << "the reminder never reached the program";
  app.wait_idle();
  screenshot("reminder-not-managed");
  EXPECT_FALSE(shows("Event Reminder")) << "a reminder showed though the program does not manage them";
  EXPECT_EQ(chimes(), "chimes 0");
}

TEST_F(ReminderDueWindowRun, UnfocusedTheDesktopIsToldAndItsActionBringsTheWindowForwardOnTheCard) {
  ASSERT_TRUE(start_notification_stand_in()) << "no private session bus";
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle();
  const std::int64_t start_ms = add_event_with_reminder("Dentist");
  ASSERT_GT(start_ms, 0);

  // Hidden, the window loses the focus; the reminder comes due.
  const std::string window = app.window();
  ASSERT_FALSE(window.empty());
  run_command("xdotool windowunmap --sync " + window);
  ASSERT_TRUE(reach_on_services_clock(start_ms - 60'000, 1'000)) << "the services took no clock";
  ASSERT_TRUE(wait_until([&] { return !notices().empty(); }, 60s)) << "the desktop was not told";
  const auto told = notices();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].value("summary", ""), "Dentist");
  EXPECT_NE(told[0].value("body", "").find("Event starts: "), std::string::npos) << told[0].dump();
  EXPECT_EQ(told[0]["actions"], nlohmann::json::array({"default", "Open Event"}));

  // Its action brings the window forward, on the event's card.
  take_action(told[0].value("id", 0), "default");
  ASSERT_TRUE(wait_until([&] { return !app.window().empty(); }, 30s)) << "the window stayed hidden";
  ASSERT_TRUE(wait_until([&] { return shows("Dentist") && shows("Edit"); }, 30s)) << "no card of the event";
  app.wait_idle();
  screenshot("reminder-due-desktop-card");
  EXPECT_EQ(notices().size(), 1u);
}

// Two reminders come due at once while the window is hidden: the second's
// dialog waits behind the first's, and the desktop is told of both.
TEST_F(ReminderDueWindowRun, UnfocusedEveryDueReminderIsToldThoughItsDialogWaitsBehindAnother) {
  ASSERT_TRUE(start_notification_stand_in()) << "no private session bus";
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle();
  const std::int64_t dentist = add_event_with_reminder("Dentist");
  ASSERT_GT(dentist, 0);
  const std::int64_t physio = add_event_with_reminder("Physio");
  ASSERT_EQ(physio, dentist) << "the two events do not start together";

  const std::string window = app.window();
  ASSERT_FALSE(window.empty());
  run_command("xdotool windowunmap --sync " + window);
  ASSERT_TRUE(reach_on_services_clock(dentist - 60'000, 1'000)) << "the services took no clock";
  ASSERT_TRUE(wait_until([&] { return notices().size() >= 2; }, 60s))
      << "the desktop was told of " << notices().size() << " of the two reminders";
  std::vector<std::string> told;
  for (const auto& notice : notices()) told.push_back(notice.value("summary", ""));
  std::sort(told.begin(), told.end());
  EXPECT_EQ(told, (std::vector<std::string>{"Dentist", "Physio"}));
  app.wait_idle();
  EXPECT_EQ(notices().size(), 2u);
}

}  // namespace
}  // namespace tavik::testing
