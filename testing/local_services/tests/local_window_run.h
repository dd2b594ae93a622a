#pragma once
// `./scripts/run --local` on a virtual display of its own, driven from
// outside as a person would: xdotool clicks and types, the display's pixels
// and screenshots show what the window drew, and the frame-count file the
// application keeps tells an idle window from a busy one.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <date/date.h>

#include "languages/language.h"
#include "local_settings/local_settings.h"
#include "shell/dialogs/feature_survey/survey_texts.h"
#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/demo_seed.h"
#include "testing/fake_services/fake_server.h"
#include "testing/local_services/tests/display_pixels.h"
#include "testing/local_services/tests/held_port.h"
#include "testing/local_services/tests/program_process.h"

namespace tavik::testing {

using namespace std::chrono_literals;

inline std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), p)) out += buffer.data();
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(200ms);
  }
  return done();
}

// The process ids of the process group `group` whose command is `name`.
inline std::vector<pid_t> group_members(pid_t group, const std::string& name) {
  namespace fs = std::filesystem;
  std::vector<pid_t> out;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    int parent = 0, pgrp = 0;
    char state = 0;
    if (std::sscanf(line.c_str() + close + 2, "%c %d %d", &state, &parent, &pgrp) != 3) continue;
    if (pgrp == group && line.substr(open + 1, close - open - 1) == name) out.push_back(std::stoi(pid));
  }
  return out;
}

/// Where a run leaves what it saw for the report (screenshots, stacks of a
/// command that did not end): build/screenshots, made when missing.
inline std::filesystem::path screenshots_folder() {
  const auto folder = std::filesystem::path(TAVIK_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  return folder;
}

/// Starts Xvfb (1920 × 1080) on a free display number; its name (":N"), or
/// empty when it did not start. `server` is its process.
std::string start_virtual_display(pid_t& server);

/// Frames the application ran (host) and prepared for drawing (drawn).
struct FrameCounts {
  long long host = -1, drawn = -1;
  bool operator==(const FrameCounts&) const = default;
};

/// What the window's presents carried: pixels sent, and the window's pixels
/// over the same presents.
struct PresentCounts {
  long long presented_pixels = -1, window_pixels = -1;
};

/// Writes `locked` as the month's zoom lock into the settings sealed under
/// the data and state folders a run is given, keeping the rest of them.
bool store_zoom_lock(const std::filesystem::path& data, const std::filesystem::path& state, bool locked);
/// Stores `language` as the program's language the same way.
bool store_language(const std::filesystem::path& data, const std::filesystem::path& state,
                    qim_app_shared::languages::Language language);
/// Stores whether the program manages reminders (shows them as they come due) the same way.
bool store_auto_manage_reminders(const std::filesystem::path& data, const std::filesystem::path& state, bool on);
/// Stores `theme` as the program's theme the same way.
bool store_theme(const std::filesystem::path& data, const std::filesystem::path& state,
                 qim_app_shared::local_settings::ThemeChoice theme);

/// One running `./scripts/run --local` in a process group of its own, with
/// its own home, state and data folders.
struct LocalAppRun {
  /// The services' control of their reminders' clock.
  static constexpr const char* kReminderClock = "TAVIK_LOCAL_SERVICES_REMINDER_CLOCK";
  /// The reminders' clock, ten years behind, where none of the demo's own comes due.
  static constexpr long long kReminderClockHeldBackMs = -10LL * 365 * 86'400'000;
  std::filesystem::path dir;
  pid_t group = -1;
  std::map<std::string, std::string> printed;
  /// Further variables of the command's environment (set last, over the
  /// refused service addresses of `without_services`).
  std::vector<std::pair<std::string, std::string>> env;
  /// Arguments the program is given (a calendar file to open).
  std::vector<std::string> args;
  /// Starts the application alone, every service address pointing at a
  /// loopback port nobody listens on, as on a machine whose services are down.
  bool without_services = false;
  /// The services' state folder, and the main and notification ports they
  /// listened on when last stopped; services started again by the test.
  std::filesystem::path state;
  std::array<std::string, 2> ports;
  pid_t restarted_services = -1;
  /// The ports, kept for the services from their stop until they listen again.
  std::array<HeldPort, 2> held_ports;
  /// The month's zoom lock stored before each start, the rest of the stored
  /// settings kept; none keeps what the program stored. Unlocked unless a
  /// run asks otherwise: a locked month opens on today's week zoomed, and
  /// the runs read and tap the plain grid.
  std::optional<bool> stored_zoom_lock = false;

  /// Starts the command; `services_state` names the services' state folder
  /// (its database), shared by runs that talk to one service.
  void start(const std::filesystem::path& services_state) {
    namespace fs = std::filesystem;
    state = services_state;
    fs::create_directories(dir / "state");
    fs::create_directories(dir / "data");
    // The demo's own reminders come due on their days: a run that does not
    // set the services' reminder clock has it ten years behind, so that no
    // reminder opens over the window it drives.
    if (std::none_of(env.begin(), env.end(), [](const auto& e) { return e.first == kReminderClock; })) {
      std::ofstream(dir / "reminder-clock") << kReminderClockHeldBackMs << "\n";
      env.emplace_back(kReminderClock, (dir / "reminder-clock").string());
    }
    if (stored_zoom_lock && !store_zoom_lock(dir / "data", services_state, *stored_zoom_lock)) return;
    int out[2];
    if (::pipe(out) != 0) return;
    const char* build = TAVIK_BINARY_DIR;
    group = ::fork();
    if (group == 0) {
      ::setpgid(0, 0);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::setenv("HOME", dir.c_str(), 1);
      ::setenv("XDG_STATE_HOME", services_state.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
      ::setenv("BUILD_DIR", build, 1);
      ::setenv("TAVIKCAL_FRAME_COUNT_FILE", (dir / "frames").c_str(), 1);
      ::setenv("TAVIKCAL_SHOWN_TEXT_FILE", (dir / "shown").c_str(), 1);
      const std::string script = std::string(TAVIK_SOURCE_DIR) + "/scripts/run";
      if (without_services) {
        // Port 9 (discard) is refused on loopback: each call fails at once.
        for (const char* name : {"TAVIKCAL_SERVICE_BASE", "TAVIKCAL_IDENTITY_BASE", "TAVIKCAL_NOTIFICATION_BASE",
                                 "TAVIKCAL_GOOGLE_BASE"}) {
          ::setenv(name, "http://127.0.0.1:9", 1);
        }
      }
      // After the refused addresses: a run may point one service at a fake of its own.
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<const char*> argv{"bash", script.c_str()};
      if (!without_services) argv.push_back("--local");
      for (const auto& arg : args) argv.push_back(arg.c_str());
      argv.push_back(nullptr);
      ::execv("/bin/bash", const_cast<char* const*>(argv.data()));
      std::_Exit(127);
    }
    ::setpgid(group, group);
    ::close(out[1]);
    if (!without_services) read_announcements(out[0], printed, "services on ");
    ::close(out[0]);
  }

  /// Stops the services while the application runs on, as when the
  /// machine they run on goes away. Whether they ended.
  bool stop_services() {
    const auto announced = [&](const std::string& key) {
      std::ifstream in(state / "tavik-local-services" / "announcement");
      for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return line.substr(line.rfind(':') + 1);
      }
      return std::string();
    };
    ports = {announced("listening on "), announced("notifications on ")};
    if (ports[0].empty() || ports[1].empty()) return false;
    pid_t services = restarted_services;
    if (services <= 0) {
      const auto found = group_members(group, "tavik-local-ser");
      if (found.size() != 1) return false;
      services = found.front();
    }
    ::kill(services, SIGTERM);
    // Its parent, the command or this test, reaps it; it has ended once the
    // process is gone or a zombie.
    const bool ours = services == restarted_services;
    const auto gone = [&] {
      if (ours) return ::waitpid(services, nullptr, WNOHANG) == services;
      std::ifstream stat("/proc/" + std::to_string(services) + "/stat");
      std::string line;
      std::getline(stat, line);
      const auto close = line.rfind(')');
      return close == std::string::npos || line.compare(close + 2, 1, "Z") == 0;
    };
    // Each port is taken the moment the services let it go.
    const auto hold_free_ports = [&](std::chrono::milliseconds within) {
      for (std::size_t i = 0; i < ports.size(); ++i)
        if (!held_ports[i].held()) held_ports[i].hold(static_cast<std::uint16_t>(std::stoi(ports[i])), within);
    };
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!(ended = gone()) && std::chrono::steady_clock::now() < until) {
      hold_free_ports(0ms);
      std::this_thread::sleep_for(10ms);
    }
    if (ours && !ended) {
      ::kill(services, SIGKILL);
      ::waitpid(services, nullptr, 0);
    }
    if (ours) restarted_services = -1;
    hold_free_ports(5s);
    return ended;
  }
  /// Starts the stopped services again on the ports, state and environment
  /// they had, as they come back; whether they listen (within a minute and
  /// a half: the journal is replayed first).
  bool restart_services() {
    if (ports[0].empty() || restarted_services > 0) return false;
    const std::string program = TAVIK_LOCAL_SERVICES_PROGRAM;
    const std::string data = (state / "tavik-local-services").string();
    restarted_services = ::fork();
    if (restarted_services == 0) {
      ::setpgid(0, group);
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::execl(program.c_str(), program.c_str(), "--port", ports[0].c_str(), "--notification-port", ports[1].c_str(),
              "--data", data.c_str(), static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::setpgid(restarted_services, group);
    const auto until = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < until) {
      std::ifstream in(state / "tavik-local-services" / "announcement");
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.find("pid " + std::to_string(restarted_services) + "\n") == 0 &&
          text.find("listening on ") != std::string::npos) {
        for (HeldPort& held : held_ports) held.release();
        return true;
      }
      if (::waitpid(restarted_services, nullptr, WNOHANG) == restarted_services) break;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  /// Stops the application; the command then stops the services itself.
  /// Whether the command ended (within a minute: a loaded machine can take
  /// long to close the window and write the services' last state).
  bool stop() {
    if (group <= 0) return true;
    // Services started again by the test are the test's to stop.
    if (restarted_services > 0) stop_services();
    for (pid_t app : group_members(group, "tavikcal")) ::kill(app, SIGTERM);
    int status = 0;
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!ended && std::chrono::steady_clock::now() < until) {
      ended = ::waitpid(group, &status, WNOHANG) == group;
      if (!ended) std::this_thread::sleep_for(100ms);
    }
    if (!ended) {
      // What each of the command's programs was doing, for the report.
      for (const char* name : {"tavik-local-ser", "tavikcal"}) {
        for (pid_t pid : group_members(group, name)) {
          const std::string file = (screenshots_folder() / ("stuck-" + std::to_string(pid) + ".txt")).string();
          run_command("timeout 60 gdb -batch -p " + std::to_string(pid) + " -ex 'thread apply all bt' > '" + file +
                      "' 2>&1");
          std::fprintf(stderr, "%s did not end: its threads are in %s\n", name, file.c_str());
        }
      }
      ::kill(-group, SIGKILL);
      ::waitpid(group, &status, 0);
    }
    group = -1;
    return ended;
  }

  std::string window() const {
    for (pid_t app : group_members(group, "tavikcal")) {
      // --all: xdotool matches any one condition by default, which finds
      // every program's window on a display two programs share.
      const std::string id = run_command("xdotool search --all --onlyvisible --pid " + std::to_string(app) +
                                         " --name 'tavik.cal' 2>/dev/null | head -n 1");
      if (!id.empty()) return id;
    }
    return {};
  }

  FrameCounts frames() const {
    std::ifstream in(dir / "frames");
    FrameCounts counts;
    std::string label;
    in >> label >> counts.host >> label >> counts.drawn;
    return in ? counts : FrameCounts{};
  }
  PresentCounts presents() const {
    std::ifstream in(dir / "frames");
    PresentCounts counts;
    std::string label;
    long long skipped = 0;
    in >> label >> skipped >> label >> skipped >> label >> counts.presented_pixels >> label >> counts.window_pixels;
    return in ? counts : PresentCounts{};
  }
  /// The number of presents so far and the pixels each of the last ones
  /// carried, oldest first (the frame file keeps the last 32); count -1
  /// when the file could not be read.
  std::pair<long long, std::vector<long long>> recent_presents() const {
    std::ifstream in(dir / "frames");
    std::string label;
    long long skipped = 0, count = -1;
    for (int line = 0; line < 4; ++line) in >> label >> skipped;
    in >> label >> count >> label;
    if (!in || label != "recent_presented_pixels") return {-1, {}};
    std::vector<long long> sizes;
    for (std::string item; in >> item && item != "-";) sizes.push_back(std::stoll(item));
    return {count, sizes};
  }

  /// Waits until the window made no frame for `quiet` (an animation ended,
  /// a page finished loading); false when it kept drawing for `limit`.
  bool wait_idle(std::chrono::milliseconds quiet = 1s, std::chrono::milliseconds limit = 30s) const {
    return wait_rest(false, quiet, limit);
  }
  /// As `wait_idle`, while a focused text field's caret blinks: it blinks
  /// for ever, one frame at a time at least half a second apart, where an
  /// animation runs its frames back to back. So a span that holds nothing
  /// but such lone frames is rest.
  bool wait_idle_but_caret(std::chrono::milliseconds limit = 30s) const { return wait_rest(true, 1s, limit); }

 private:
  bool wait_rest(bool lone_frames_rest, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const {
    using clock = std::chrono::steady_clock;
    constexpr auto kLoneFrameGap = 400ms;
    struct Change {
      clock::time_point at;
      bool lone;  // at most one host frame and one drawn
    };
    std::vector<Change> changes;
    FrameCounts last = frames();
    const auto start = clock::now();
    const auto end = start + limit;
    while (clock::now() < end) {
      std::this_thread::sleep_for(100ms);
      const FrameCounts now = frames();
      const auto at = clock::now();
      if (now != last) {
        changes.push_back({at, lone_frames_rest && now.host - last.host <= 1 && now.drawn - last.drawn <= 1});
        last = now;
      }
      if (now.host < 0 || at - start < quiet) continue;
      bool rest = true;
      std::optional<clock::time_point> previous;
      for (const Change& change : changes) {
        if (at - change.at > quiet) continue;
        if (!change.lone || (previous && change.at - *previous < kLoneFrameGap)) rest = false;
        previous = change.at;
      }
      if (rest) return true;
    }
    return false;
  }
};

/// The wellbeing page's ground, clear of any dialog's dimming.
inline const Rgb kWellbeingGround{247, 251, 254};
/// A habit card's header.
inline const Rgb kHabitHeader{0x2E, 0x7D, 0x32};
/// A point of the first habit card's header at the window's opening size,
/// below its title's line: the glyphs move with the card's inset, the
/// header's lower band stays clear of them.
inline constexpr int kFirstHabitHeaderX = 50, kFirstHabitHeaderY = 228;
/// Where the buttons ("Answer today", "View Habit") of the habit cards on
/// row `card_row` (0 for the first two cards) take a click, at the window's
/// opening size. A card's grid shows the last four weeks a row each, then
/// today's week so far on a row of its own unless today is a Sunday, which
/// ends the fourth: on a Sunday every card is a row shorter, so each row of
/// cards sits a grid row higher than the one above it. The demo's habits
/// reckon their days in the demo account's zone.
inline int habit_card_buttons_y(int card_row = 0) {
  const date::sys_days today{date::days{demo_today()}};
  constexpr int kBelowFiveRows = 400, kCardPitchFiveRows = 282, kRow = 19;
  const int shorter = date::weekday{today} == date::Sunday ? kRow : 0;
  return kBelowFiveRows - shorter + card_row * (kCardPitchFiveRows - shorter);
}
/// The month page's weekday band, at (20, 103) of the window.
inline const Rgb kMonthWeekdayBand{0xE6, 0xEE, 0xFB};
/// The month page's day cells at the window's opening size: six weeks from
/// just under the weekday band to just above the bottom bar.
inline constexpr int kMonthGridTop = 121, kMonthGridBottom = 911, kMonthRows = 6, kMonthColumns = 7;
inline constexpr int kMonthRowHeight = (kMonthGridBottom - kMonthGridTop) / kMonthRows;
/// The app menu drawer's entries of the calendar, the posts and the settings
/// (their rows at the window's opening size).
inline constexpr int kCalendarEntry = 281, kPostsEntry = 561, kSettingsEntry = 617;
/// A switch's track left of its knob when on; also a chosen tab's underline.
inline const Rgb kSwitchOn{162, 191, 229};
/// The demo's shared "Team" calendar's colour, on its events' chips.
inline const Rgb kTeamColour{0x8E, 0x24, 0xAA};

/// Stops a run started within a case when the case ends, however it ends.
struct StopsAtEnd {
  LocalAppRun& run;
  ~StopsAtEnd() { run.stop(); }
};

class LocalServicesWindowRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Starts the first application, with the services' state under its folder.
  void start() {
    app.dir = home();
    app.start(dir / "state");
    printed = app.printed;
  }

  /// The first application's home folder.
  std::filesystem::path home() const { return dir / "home"; }
  /// Before start(): the first application writes the texts of each frame
  /// it draws (TAVIKCAL_SHOWN_TEXT_FILE), which `shown` then reads. Every
  /// run writes them to "shown" in its folder; this names that file.
  void record_shown_texts() { app.env.emplace_back("TAVIKCAL_SHOWN_TEXT_FILE", (home() / "shown").string()); }
  /// The texts of the last frame the driven window drew, a line break
  /// inside one written "\n".
  std::set<std::string> shown() const {
    std::set<std::string> texts;
    std::ifstream in(driven->dir / "shown");
    for (std::string line; std::getline(in, line);) texts.insert(line);
    return texts;
  }
  bool shows(const std::string& text) const { return shown().count(text) > 0; }
  /// Whether a text of the last frame holds `part` anywhere in it.
  bool shows_part(const std::string& part) const {
    const auto texts = shown();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.find(part) != std::string::npos; });
  }

  /// Waits for the window and reads its place and size.
  bool find_window(const LocalAppRun& run);
  /// What the page after signing in shows: the month, or the month under a
  /// dialog that dims it (a failure told over the page).
  enum class Landing { Month, Dimmed };
  /// The boxes (text fields and buttons) of the form the window shows, top
  /// and bottom border rows from the top down; waits up to `limit` for at
  /// least `at_least` of them.
  std::vector<std::pair<int, int>> form_boxes(std::size_t at_least, std::chrono::milliseconds limit) const;
  /// As `form_boxes`, read down the line at `probe_x` (and `spread` either
  /// side of it): the boxes of a narrower dialog, or of a dropdown's list.
  std::vector<std::pair<int, int>> form_boxes_at(int probe_x, int spread, std::size_t at_least,
                                                 std::chrono::milliseconds limit) const;
  /// Types the e-mail and password into the sign-in form and waits for the
  /// month page (closing the feature survey, which meets an account's first
  /// sign-in on this computer).
  bool sign_in(const std::string& email, const std::string& password, Landing landing = Landing::Month);
  /// The feature survey's question, in English.
  static constexpr const char* kSurveyQuestion =
      "What features would you like most to see in the next version of tavik.cal?";
  /// Whether the feature survey is shown, in whichever language the window speaks.
  bool survey_shown() const {
    namespace lang = qim_app_shared::languages;
    namespace survey = qim_app_shared::shell::dialogs::feature_survey;
    const auto texts = shown();
    for (int i = 0; i < lang::kLanguageCount; ++i) {
      const auto language = lang::language_from_index(i);
      if (language && texts.count(survey::feature_survey_texts(*language).question)) return true;
    }
    return false;
  }
  /// Once the window rests (or has gone on for ten seconds: a page may
  /// animate for as long as it is shown), closes the feature survey when it
  /// is shown, as a user who does not answer it would; false when it stayed.
  bool close_feature_survey() {
    driven->wait_idle(1s, 10s);
    if (!survey_shown()) return true;
    run_command("xdotool key Escape");
    if (!wait_until([&] { return !survey_shown(); }, 30s)) return false;
    driven->wait_idle(1s, 10s);
    return true;
  }
  /// The open drawer's pale panel on the left, the page dimmed grey beside it.
  /// The page is read in the strip between the title row and the app bar,
  /// which no page fills: lower down, a calendar page's event chips move
  /// with the date, and a dimmed chip is no grey.
  bool drawer_open() const {
    const Rgb panel = pixel(60, 700), page = pixel(600, 30);
    return panel.r > 240 && panel.g > 240 && panel.b > 240 && page.r < 235 &&
           std::max({page.r, page.g, page.b}) - std::min({page.r, page.g, page.b}) < 24;
  }
  /// From a calendar page through the drawer's entry at `entry_y` to the
  /// page it opens, true once `shown` holds. The entry is pressed once the
  /// drawer has slid in (a press during the slide lands on the dimmed page
  /// and closes the drawer), and again only while the drawer stays open:
  /// the page may then take long to load, and a second press would land on it.
  bool open_drawer_entry(int entry_y, const std::function<bool()>& shown) {
    if (!click_until(31, 63, [&] { return drawer_open(); }, 4)) return false;
    driven->wait_idle();
    if (!click_until(174, entry_y, [&] { return !drawer_open(); })) return false;
    return wait_until(shown, 60s);
  }
  /// Selects a day of the month with a long press at (`press_x`, `press_y`)
  /// and waits until its "New" shows at (`new_x`, `new_y`). A selected day
  /// animates its handles for as long as it stays selected, so the window
  /// never rests: what shows is the condition.
  bool select_day(int press_x, int press_y, int new_x, int new_y) {
    const Rgb before = pixel(new_x, new_y);
    run_command("xdotool mousemove " + std::to_string(x(press_x)) + " " + std::to_string(y(press_y)) +
                " mousedown 1 sleep 1.2 mouseup 1");
    return wait_until([&] { return !pixel(new_x, new_y).near(before, 24); }, 15s);
  }
  /// Opens "Add Event" from the month page: a long press on an empty spot
  /// low in a day cell selects the day and its "New" opens the editor,
  /// which has settled once this returns. A failure says which step failed
  /// and what the window showed then.
  ::testing::AssertionResult open_add_event() {
    const int row_height = (kMonthGridBottom - kMonthGridTop) / kMonthRows, column_width = width / kMonthColumns;
    const auto empty_at = [&](int dx, int dy) {
      const Rgb p = pixel(dx, dy);
      return p.r > 235 && p.g > 235 && p.b > 235;
    };
    std::optional<std::pair<int, int>> cell;  // row and column
    for (int r = kMonthRows - 1; r >= 0 && !cell; --r) {
      for (int c = kMonthColumns - 1; c >= 0 && !cell; --c) {
        const int cx = c * column_width + column_width / 2, cy = kMonthGridTop + (r + 1) * row_height - 12;
        if (empty_at(cx, cy) && empty_at(cx, cy - 10) && empty_at(cx - 20, cy) && empty_at(cx + 20, cy)) {
          cell = std::pair{r, c};
        }
      }
    }
    if (!cell) return ::testing::AssertionFailure() << "no day cell has an empty spot for the press; " << page_state();
    const auto [row, column] = *cell;
    const int press_x = column * column_width + column_width / 2,
              press_y = kMonthGridTop + (row + 1) * row_height - 12;
    const int new_x = column * column_width + 24, new_y = kMonthGridTop + row * row_height + 27;  // over the cell's top
    if (!select_day(press_x, press_y, new_x, new_y)) {
      return ::testing::AssertionFailure() << "no \"New\" showed on the day of row " << row << ", column " << column
                                           << "; " << page_state();
    }
    click(new_x, new_y);
    if (!wait_until([&] { return shows("Add Event"); }, 30s)) {
      return ::testing::AssertionFailure() << "\"New\" opened no \"Add Event\"; " << page_state();
    }
    // "Add Event" dims the weekday band and has settled once the window is still.
    wait_until([&] { return !pixel(20, 103).near(kMonthWeekdayBand, 24); }, 30s);
    driven->wait_idle();
    return ::testing::AssertionSuccess();
  }
  /// Types `text` into the field at (`dx`, `dy`), clicked first, until the
  /// window shows `shown_as` (the field's whole text): on a loaded machine
  /// the first keys can come before the click's focus and go nowhere, so it
  /// is typed again, over what the field holds, up to three times.
  bool type_into_field(int dx, int dy, const std::string& text, const std::string& shown_as) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      // No rest is awaited after the click: the window takes the focus as it
      // handles the press, and the keys typed next come after the press in
      // the display's one stream of events, so they reach the field the
      // press focused. (The sign-in page's logo never rests: a rest awaited
      // there always ran its bound out.) A click that found no field, its
      // dialog still opening, is made again with the text below.
      click(dx, dy);
      if (attempt > 0) run_command("xdotool key ctrl+a");
      run_command("xdotool type --delay 20 '" + text + "'");
      if (wait_until([&] { return shows(shown_as); }, 10s)) return true;
    }
    return false;
  }
  /// Adds an event titled `title` through the month page's editor
  /// (`open_add_event`), pressing Save once its title field shows the title.
  /// What the save did is the caller's to wait for.
  ::testing::AssertionResult save_new_event(const std::string& title) {
    if (auto opened = open_add_event(); !opened) return opened;
    if (!type_into_field(400, 408, title, title)) {  // the title field of the dialog's Details page
      return ::testing::AssertionFailure() << "the title field does not show \"" << title << "\"; " << page_state();
    }
    click(604, 740);  // Save
    return ::testing::AssertionSuccess();
  }
  /// What the driven window shows, for a failure's message: its page (the
  /// month, the sign-in page, or under a dialog) and the texts that tell
  /// the page's state (offline, waiting changes).
  std::string page_state() const {
    const auto texts = shown();
    std::string state = texts.count("Forgot Password?")    ? "the sign-in page shows"
                        : pixel(20, 103).near(kMonthWeekdayBand, 24) ? "the month shows, undimmed"
                                                                     : "the month is dimmed or not shown";
    for (const std::string& text : texts) {
      if (text.starts_with("Offline") || text.starts_with("Not sent yet") || text.find("could not") != std::string::npos ||
          text.find("Unconfirmed") != std::string::npos || text.find("signed out") != std::string::npos) {
        state += "; \"" + text.substr(0, 100) + "\"";
      }
    }
    return state;
  }
  /// Moves the pointer to the title bar's blank middle, where it lights up
  /// nothing: a chip or a cell under it would show hover, a button a hint.
  void park_pointer() const {
    run_command("xdotool mousemove " + std::to_string(left + width / 2) + " " + std::to_string(top + 20));
  }
  /// The pixels of the box at (`dx`, `dy`) of the window, once the window
  /// has rested (the pointer parked) and two reads in a row are the same:
  /// a page can still be laying out what it loaded between two rests.
  std::vector<Rgb> settled_area(int dx, int dy, int w, int h) const {
    park_pointer();
    driven->wait_idle();
    std::vector<Rgb> last = display->area(left + dx, top + dy, w, h);
    for (int i = 0; i < 10; ++i) {
      driven->wait_idle();
      std::vector<Rgb> now = display->area(left + dx, top + dy, w, h);
      if (std::equal(now.begin(), now.end(), last.begin(), last.end(),
                     [](const Rgb& a, const Rgb& b) { return a.near(b, 0); })) {
        return now;
      }
      last = std::move(now);
    }
    return last;
  }
  /// The view chooser at the app bar's right and its four entries.
  static constexpr int kChooserX = 712, kChooserY = 63, kEntryX = 733;
  static constexpr int kYearEntryY = 112, kMonthEntryY = 151, kDayEntryY = 190, kAgendaEntryY = 229;
  /// From a calendar page to the view at `entry_y` of the chooser. Its list
  /// drops down over the page; each click waits for the frame that handled
  /// it and the animation that follows to settle.
  bool choose_view(int entry_y) {
    click(kChooserX, kChooserY);
    if (!driven->wait_idle()) return false;
    click(kEntryX, entry_y);
    return driven->wait_idle();
  }
  bool open_wellbeing_page() {
    return open_drawer_entry(338, [&] { return pixel(width / 2, 300).near(kWellbeingGround, 6); });
  }

  /// Turns the wheel `notches` notches down over the middle of the window,
  /// one every 15 ms in one call (a call of its own per notch costs a process
  /// start and xdotool's 100 ms delay after each click), and waits for rest.
  void wheel_down(int notches) {
    run_command("xdotool mousemove " + std::to_string(x(width / 2)) + " " + std::to_string(y(height / 2)));
    run_command("xdotool click --repeat " + std::to_string(notches) + " --delay 15 5");
    driven->wait_idle();
  }
  /// A point of the window, from its top-left corner at its opening size.
  int x(int dx) const { return left + dx; }
  int y(int dy) const { return top + dy; }
  Rgb pixel(int dx, int dy) const { return display->at(left + dx, top + dy); }
  /// Clicks and waits until the window handled it: a released button runs
  /// a host frame at once, so the frame count moves on. (xdotool would sleep
  /// its click delay, 100 ms, after the last click too.)
  void click(int dx, int dy) const {
    const long long before = driven->frames().host;
    run_command("xdotool mousemove " + std::to_string(left + dx) + " " + std::to_string(top + dy) +
                " click --delay 0 1");
    wait_until([&] { return driven->frames().host > before; }, 10s);
  }
  /// Presses the key `name` (as xdotool names it) and waits until the
  /// window handled it: a host frame ran since.
  void key(const std::string& name) const {
    const long long before = driven->frames().host;
    run_command("xdotool key --delay 60 " + name);
    wait_until([&] { return driven->frames().host > before; }, 5s);
  }
  /// Clicks until `shown` holds (a click a busy frame swallowed is repeated).
  /// Each click gets long to show: one repeated while the first is still
  /// on its way would land on whatever the first one opened.
  bool click_until(int dx, int dy, const std::function<bool()>& shown, int attempts = 3) const {
    for (int i = 0; i < attempts; ++i) {
      if (shown()) return true;
      click(dx, dy);
      if (wait_until(shown, 15s)) return true;
    }
    return shown();
  }
  /// The requests the services journaled so far, oldest first, read while
  /// they run: what reached them, for waiting on a request to arrive.
  std::vector<HttpRequestRecord> journaled_requests() const;
  /// The envelopes the services journaled so far with the time each came
  /// (milliseconds since 1970), oldest first.
  struct JournaledCall {
    std::int64_t at_ms = 0;
    FakeEnvelope envelope;
  };
  std::vector<JournaledCall> journaled_calls() const;
  /// What the services keep under `key` in their own state (a test's own
  /// literal key), empty when nothing is kept.
  std::string services_value(const std::string& key) const;
  /// Before start(): the services may hold their answers to `operations`
  /// (see `arm`).
  void hold_answers_of(const std::vector<std::string>& operations) {
    std::string value;
    for (const auto& op : operations) value += (value.empty() ? "" : ",") + op + "=" + (dir / "holds" / op).string();
    app.env.emplace_back("TAVIK_LOCAL_SERVICES_HOLD", value);
  }
  /// Services' answers to an operation wait from `arm` on until the hold's
  /// release; `arrived` tells when one is waiting.
  struct Hold {
    std::filesystem::path file;
    bool arrived() const { return std::filesystem::exists(file.string() + ".arrived"); }
    void release() const { std::filesystem::remove(file); }
  };
  Hold arm(const std::string& operation) const {
    Hold hold{dir / "holds" / operation};
    std::filesystem::create_directories(hold.file.parent_path());
    std::filesystem::remove(hold.file.string() + ".arrived");
    std::ofstream(hold.file).close();
    return hold;
  }
  /// Saves the display under build/screenshots/`name`.png.
  void screenshot(const std::string& name) const;
  /// Saves `pixels`' display there.
  static void save_screenshot(const DisplayPixels& pixels, const std::string& name);
  /// "failed-<suite>.<case>": the name a failed run's screenshot is kept under.
  static std::string failure_name();
  /// Waits until no frame came for two seconds, then counts the frames until
  /// `span` has passed since that rest began, before the wall clock's next
  /// minute: {host, drawn}, or {-1, -1} when it never settled.
  FrameCounts idle_frames(const LocalAppRun& run, std::chrono::seconds span = 10s) const;
  /// From the month, opens "Export as .ics" from the menu of the drawer's
  /// first calendar, the primary one, and waits for its dialog; the step
  /// that failed, or empty.
  std::string open_primary_ics_export();

  std::filesystem::path dir;
  pid_t xvfb = -1;
  std::unique_ptr<DisplayPixels> display;
  LocalAppRun app;
  /// The run whose window the clicks go to.
  const LocalAppRun* driven = &app;
  std::map<std::string, std::string> printed;
  int left = 0, top = 0, width = 0, height = 0;
  std::string window;
};

}  // namespace tavik::testing
