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

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

std::int64_t epoch_ms_now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class ReminderDueWindowRun : public LocalServicesWindowRun {
 protected:
  // The editor's Reminders tab, its Add, the row editor's minutes and Set,
  // and the editor's Save, at the window's opening size.
  static constexpr int kRemindersTabX = 588, kTabsY = 252, kAddX = 216, kAddY = 346;
  static constexpr int kMinutesX = 400, kMinutesY = 542, kSetX = 600, kSetY = 589, kSaveX = 604, kSaveY = 742;
  // The reminder dialog's "Open Event".
  static constexpr int kOpenEventX = 466, kOpenEventY = 547;

  void SetUp() override {
    LocalServicesWindowRun::SetUp();
    record_shown_texts();
    app.env.emplace_back("SDL_AUDIODRIVER", "dummy");
    app.env.emplace_back("TAVIKCAL_CHIME_COUNT_FILE", (home() / "chimes").string());
    app.env.emplace_back(LocalAppRun::kReminderClock, clock_file().string());
    std::filesystem::create_directories(home());
    std::ofstream(clock_file()) << "0\n";
  }
  void TearDown() override {
    LocalServicesWindowRun::TearDown();
    if (stand_in > 0) {
      ::kill(-stand_in, SIGTERM);
      ::waitpid(stand_in, nullptr, 0);
    }
  }
  std::filesystem::path clock_file() const { return home() / "reminder-clock"; }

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

  bool dimmed() const { return !pixel(20, 103).near(kMonthWeekdayBand, 24); }
  bool shows_within(const std::string& part) const {
    for (const std::string& text : shown()) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::string chimes() const {
    std::ifstream in(home() / "chimes");
    std::string line;
    std::getline(in, line);
    return line;
  }
  // The start (UTC ms) the last HAPI_CreateEvent titled `title` sent, 0 when none was.
  std::int64_t created_start(const std::string& title) const {
    std::int64_t start = 0;
    for (const auto& call : journaled_calls()) {
      const FakeEnvelope& e = call.envelope;
      if (e.req == "HAPI_CreateEvent" && e.p3.size() > 4 && e.p3[1] == title) start = std::stoll(e.p3[4]);
    }
    return start;
  }
  bool reminders_saved() const {
    for (const auto& call : journaled_calls()) {
      if (call.envelope.req == "HAPI_SetEventReminders" && !call.envelope.p4.empty()) return true;
    }
    return false;
  }
  // Adds `title` today at nine through "+" and the editor, with a reminder
  // a minute before; its start (UTC ms), 0 when a step failed.
  std::int64_t add_event_with_reminder(const std::string& title) {
    if (!click_until(797, 942, [&] { return dimmed(); })) return 0;
    app.wait_idle();
    click(400, 409);
    run_command("xdotool type --delay 20 '" + title + "'");
    click(kRemindersTabX, kTabsY);
    if (!wait_until([&] { return shows("No reminders"); }, 15s)) return 0;
    app.wait_idle_but_caret();
    click(kAddX, kAddY);
    if (!wait_until([&] { return shows("Minutes before"); }, 15s)) return 0;
    app.wait_idle_but_caret();
    click(kMinutesX, kMinutesY);
    run_command("xdotool key ctrl+a");
    run_command("xdotool type --delay 20 '1'");
    click(kSetX, kSetY);
    if (!wait_until([&] { return shows_within("minute before · Notification · Personal"); }, 15s)) return 0;
    click(kSaveX, kSaveY);
    if (!wait_until([&] { return reminders_saved(); }, 60s)) return 0;
    if (!wait_until([&] { return !dimmed(); }, 60s)) return 0;
    app.wait_idle();
    return created_start(title);
  }
  // Runs the services' reminder clock so that `at_ms` on it comes `in_ms`
  // from now on the wall clock; they read their clock file on SIGUSR2.
  bool reach_on_services_clock(std::int64_t at_ms, std::int64_t in_ms) const {
    std::ofstream(clock_file()) << at_ms - (epoch_ms_now() + in_ms) << "\n";
    const auto services = group_members(app.group, "tavik-local-ser");
    return services.size() == 1 && ::kill(services.front(), SIGUSR2) == 0;
  }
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
  const auto arrived = [&] {
    const auto kept = nlohmann::json::parse(services_value("reminder_deliveries"), nullptr, false);
    if (!kept.is_array()) return false;
    for (const auto& d : kept) {
      if (d.value("acknowledged", false) && d["event"]["payload"].value("eventTitle", "") == "Dentist") return true;
    }
    return false;
  };
  ASSERT_TRUE(wait_until(arrived, 60s)) << "the reminder never reached the program";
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

}  // namespace
}  // namespace tavik::testing
