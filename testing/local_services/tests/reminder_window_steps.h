#pragma once
// What a window run does to meet a reminder as a user sets it: adds an
// event today at nine through "+" and the editor with a reminder a minute
// before, opens an event's reminders again from its chip, and runs the
// services' reminder clock to its time. Shared by the
// one-window and the two-account runs, over either fixture.

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {

inline std::int64_t epoch_ms_now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

/// The offsets (ms) of the reminders each HAPI_SetEventReminders among
/// `requests` sent, in order: "600000;" for one reminder ten minutes before.
inline std::vector<std::string> reminder_offsets_sent(const std::vector<HttpRequestRecord>& requests) {
  std::vector<std::string> sent;
  for (const auto& request : requests) {
    const auto envelope = FakeEnvelope::from_json(request.body);
    if (!envelope || envelope->req != "HAPI_SetEventReminders") continue;
    sent.emplace_back();
    for (const auto& row : envelope->p4) sent.back() += (row.size() > 2 ? row[2] : "?") + ";";
  }
  return sent;
}

template <class Run>
class ReminderWindowSteps : public Run {
 protected:
  // The editor's Reminders tab, its Add, the row editor's minutes and Set,
  // and the editor's Save, at the window's opening size.
  static constexpr int kRemindersTabX = 588, kTabsY = 252, kAddX = 216, kAddY = 346;
  static constexpr int kMinutesX = 400, kMinutesY = 542, kSetX = 600, kSetY = 589, kSaveX = 604, kSaveY = 742;
  // The Reminders tab's first row and its Edit and Remove.
  static constexpr int kRowX = 400, kRowY = 312, kEditX = 348, kRemoveX = 480, kButtonsY = 361;
  // The reminder dialog's "Open Event".
  static constexpr int kOpenEventX = 466, kOpenEventY = 547;

  /// Gives `run`, whose home folder will be `home`, a silent audio device
  /// and a file there counting its chimes.
  static void hear_chimes(LocalAppRun& run, const std::filesystem::path& home) {
    run.env.emplace_back("SDL_AUDIODRIVER", "dummy");
    run.env.emplace_back("TAVIKCAL_CHIME_COUNT_FILE", (home / "chimes").string());
  }
  /// Gives the services (which the first run starts) a reminder clock held
  /// far behind, where none of the demo's own reminders comes due: on the
  /// wall clock a seeded series' reminder would open over the window on its
  /// afternoon, and a clock held a day behind would bring it on the next.
  void hold_clock_back() {
    std::filesystem::create_directories(clock_file().parent_path());
    std::ofstream(clock_file()) << LocalAppRun::kReminderClockHeldBackMs << "\n";
    this->app.env.emplace_back(LocalAppRun::kReminderClock, clock_file().string());
  }
  std::filesystem::path clock_file() const { return this->dir / "reminder-clock"; }

  bool dimmed() const { return !this->pixel(20, 103).near(kMonthWeekdayBand, 24); }
  bool shows_within(const std::string& part) const {
    return this->shows_part(part);
  }
  /// The driven window's chimes so far ("chimes N").
  std::string chimes() const {
    std::ifstream in(this->driven->dir / "chimes");
    std::string line;
    std::getline(in, line);
    return line;
  }
  // The start (UTC ms) the last HAPI_CreateEvent titled `title` sent, 0 when none was.
  std::int64_t created_start(const std::string& title) const {
    std::int64_t start = 0;
    for (const auto& call : this->journaled_calls()) {
      const FakeEnvelope& e = call.envelope;
      if (e.req == "HAPI_CreateEvent" && e.p3.size() > 4 && e.p3[1] == title) start = std::stoll(e.p3[4]);
    }
    return start;
  }
  bool reminders_saved() const {
    for (const auto& call : this->journaled_calls()) {
      if (call.envelope.req == "HAPI_SetEventReminders" && !call.envelope.p4.empty()) return true;
    }
    return false;
  }
  // Adds `title` today at nine in the driven window, through "+" and the
  // editor (in the calendar it offers), with a reminder a minute before; its
  // start (UTC ms), 0 when a step failed.
  std::int64_t add_event_with_reminder(const std::string& title) {
    using namespace std::chrono_literals;
    // The reminder, a minute before nine today in the account's zone, may
    // have passed on the wall clock, and the services would bring it the
    // moment it is saved: their reminder clock stays held back (as the
    // fixture set it) until the run moves it to the reminder's time.
    if (!this->click_until(797, 942, [&] { return dimmed(); })) return 0;
    this->driven->wait_idle();
    this->click(400, 409);
    run_command("xdotool type --delay 20 '" + title + "'");
    this->click(kRemindersTabX, kTabsY);
    if (!wait_until([&] { return this->shows("No reminders"); }, 15s)) return 0;
    this->driven->wait_idle_but_caret();
    this->click(kAddX, kAddY);
    if (!wait_until([&] { return this->shows("Minutes before"); }, 15s)) return 0;
    this->driven->wait_idle_but_caret();
    this->click(kMinutesX, kMinutesY);
    run_command("xdotool key ctrl+a");
    run_command("xdotool type --delay 20 '1'");
    this->click(kSetX, kSetY);
    if (!wait_until([&] { return shows_within("minute before · Notification · Personal"); }, 15s)) return 0;
    this->click(kSaveX, kSaveY);
    if (!wait_until([&] { return reminders_saved(); }, 60s)) return 0;
    if (!wait_until([&] { return !dimmed(); }, 60s)) return 0;
    this->driven->wait_idle();
    return created_start(title);
  }
  // The month's grid once the window rests, the pointer parked on the title
  // bar where it lights up nothing.
  std::vector<Rgb> resting_grid() const {
    run_command("xdotool mousemove " + std::to_string(this->left + this->width / 2) + " " + std::to_string(this->top + 20));
    this->driven->wait_idle();
    return this->display->area(this->left, this->top + kMonthGridTop, this->width, kMonthGridBottom - kMonthGridTop);
  }
  // The top left of a chip that came since `before`: where the grid first
  // differs, reading line by line.
  std::optional<std::pair<int, int>> new_chip(const std::vector<Rgb>& before) const {
    const auto now = resting_grid();
    for (std::size_t i = 0; i < before.size() && i < now.size(); ++i) {
      if (!now[i].near(before[i], 8)) return std::pair{int(i) % this->width, kMonthGridTop + int(i) / this->width};
    }
    return std::nullopt;
  }
  // Opens the card of the event whose chip is at `chip`, its editor with the
  // card's Edit, and the editor's Reminders tab; true once that shows `listed`.
  bool open_reminders_at(std::pair<int, int> chip, const std::string& listed) {
    using namespace std::chrono_literals;
    if (!this->click_until(chip.first + 12, chip.second + 6, [&] { return dimmed() && this->shows("Edit"); })) return false;
    this->driven->wait_idle();
    if (!this->click_until(251, 595, [&] { return this->shows("Edit Event"); })) return false;
    this->driven->wait_idle_but_caret();
    this->click(kRemindersTabX, kTabsY);
    const bool shown = wait_until([&] { return this->shows(listed); }, 30s);
    this->driven->wait_idle_but_caret();
    return shown;
  }
  /// Whether the services hold a delivery of the reminder of the event
  /// titled `title` that its recipient acknowledged: the program took it.
  bool delivered(const std::string& title) const {
    const auto kept = nlohmann::json::parse(this->services_value("reminder_deliveries"), nullptr, false);
    if (!kept.is_array()) return false;
    for (const auto& d : kept) {
      if (d.value("acknowledged", false) && d["event"]["payload"].value("eventTitle", "") == title) return true;
    }
    return false;
  }
  /// Before start(): records the texts shown and gives the program a home
  /// with a chime count and the services a reminder clock held back.
  void prepare_reminder_run() {
    this->record_shown_texts();
    std::filesystem::create_directories(this->home());
    hear_chimes(this->app, this->home());
    hold_clock_back();
  }
  // Runs the services' reminder clock so that `at_ms` on it comes `in_ms`
  // from now on the wall clock; they read their clock file on SIGUSR2.
  bool reach_on_services_clock(std::int64_t at_ms, std::int64_t in_ms) const {
    std::ofstream(clock_file()) << at_ms - (epoch_ms_now() + in_ms) << "\n";
    const auto services = group_members(this->app.group, "tavik-local-ser");
    return services.size() == 1 && ::kill(services.front(), SIGUSR2) == 0;
  }
};

}  // namespace tavik::testing
