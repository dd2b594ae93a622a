// `./scripts/run --local` as a new user meets it: the application opens on
// the sign-in page on a virtual display, the credentials the command
// printed are typed in, the month page follows, and the drawer leads to the
// user's own profile. Driven from outside with
// xdotool, seen through the display's pixels.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/display_pixels.h"
#include "testing/local_services/tests/program_process.h"

namespace tavik::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), p)) out += buffer.data();
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(200ms);
  }
  return done();
}

// The process ids of the process group `group` whose command is `name`.
std::vector<pid_t> group_members(pid_t group, const std::string& name) {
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

class LocalServicesWindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TAVIK_BUILD_DIR) / "app" / "tavikcal")) GTEST_SKIP() << "the application is not built here";
    dir = fs::temp_directory_path() / ("local-window-" + std::to_string(::getpid()));
    fs::create_directories(dir / "state");
    fs::create_directories(dir / "data");
    // A display of its own: windows of tests running beside it would cover
    // the pixels it reads and take the clicks it sends.
    int number[2];
    ASSERT_EQ(::pipe(number), 0);
    xvfb = ::fork();
    if (xvfb == 0) {
      ::close(number[0]);
      const std::string fd = std::to_string(number[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::close(number[1]);
    std::string digits;
    char c = 0;
    while (::read(number[0], &c, 1) == 1 && c != '\n') digits += c;
    ::close(number[0]);
    ASSERT_FALSE(digits.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", (":" + digits).c_str(), 1);
    display = std::make_unique<DisplayPixels>();
    ASSERT_TRUE(display->open());
  }
  void TearDown() override {
    if (group > 0) {
      // The application first: the command then stops the services itself.
      for (pid_t app : group_members(group, "tavikcal")) ::kill(app, SIGTERM);
      int status = 0;
      bool ended = false;
      for (int i = 0; i < 100 && !ended; ++i) {
        ended = ::waitpid(group, &status, WNOHANG) == group;
        if (!ended) std::this_thread::sleep_for(100ms);
      }
      if (!ended) {
        ::kill(-group, SIGKILL);
        ::waitpid(group, &status, 0);
      }
      EXPECT_TRUE(ended) << "the command did not end with the application";
    }
    display.reset();
    if (xvfb > 0) {
      ::kill(xvfb, SIGTERM);
      ::waitpid(xvfb, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  // Starts `scripts/run --local` in a process group of its own and reads
  // what it prints until the services' address.
  void start() {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    group = ::fork();
    if (group == 0) {
      ::setpgid(0, 0);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::setenv("HOME", dir.c_str(), 1);
      ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
      ::setenv("BUILD_DIR", TAVIK_BUILD_DIR, 1);
      const std::string script = std::string(TAVIK_SOURCE_DIR) + "/scripts/run";
      ::execl("/bin/bash", "bash", script.c_str(), "--local", static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::setpgid(group, group);
    ::close(out[1]);
    read_announcements(out[0], printed, "services on ");
    ::close(out[0]);
  }

  /// The window's position and size ("X", "Y", "WIDTH", "HEIGHT").
  std::map<std::string, int> window_geometry(const std::string& window) {
    std::map<std::string, int> geometry;
    for (const char* key : {"X", "Y", "WIDTH", "HEIGHT"}) {
      geometry[key] = std::stoi(run_command("xdotool getwindowgeometry --shell " + window + " | sed -n 's/^" +
                                            key + "=//p'"));
    }
    return geometry;
  }

  /// Of the month page's 42 day cells, how many show event chips in the demo
  /// calendars' colours, and how many of those calendars are seen.
  std::pair<int, std::size_t> month_cells_with_events(std::map<std::string, int>& geometry) {
    const int grid_top = geometry["Y"] + 121, grid_bottom = geometry["Y"] + 911, width = geometry["WIDTH"];
    const std::map<std::string, Rgb> colours = {{"Personal", {0x42, 0x85, 0xF4}},
                                               {"Work", {0x0B, 0x80, 0x43}},
                                               {"Family", {0xF4, 0x51, 0x1E}},
                                               {"Team", {0x8E, 0x24, 0xAA}}};
    std::set<std::string> seen;
    int cells = 0;
    const int row_height = (grid_bottom - grid_top) / 6;
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 7; ++column) {
        const int x = geometry["X"] + width * (2 * column + 1) / 14;
        bool chip = false;
        for (int y = grid_top + row * row_height + 22; y < grid_top + (row + 1) * row_height - 4; y += 3) {
          const Rgb p = display->at(x, y);
          for (const auto& [name, colour] : colours) {
            if (p.near(colour, 20)) {
              chip = true;
              seen.insert(name);
            }
          }
        }
        cells += chip;
      }
    }
    return {cells, seen.size()};
  }

  /// Ends the application (the command then stops the services) and reads
  /// the requests the services stored, oldest first.
  std::vector<FakeEnvelope> stop_and_read_stored_requests() {
    std::vector<FakeEnvelope> out;
    for (pid_t app : group_members(group, "tavikcal")) ::kill(app, SIGTERM);
    EXPECT_TRUE(wait_until([&] { return ::waitpid(group, nullptr, WNOHANG) == group; }, 20s));
    group = -1;
    LocalServicesOptions options;
    options.database = (dir / "state" / "tavik-local-services" / "state.sqlite").string();
    std::string error;
    auto services = start_local_services(options, error);
    EXPECT_TRUE(services) << error;
    if (!services) return out;
    for (const auto& entry : services->journal->entries()) {
      if (auto envelope = FakeEnvelope::from_json(entry.request.body)) out.push_back(std::move(*envelope));
    }
    return out;
  }

  std::string app_window() {
    for (pid_t app : group_members(group, "tavikcal")) {
      const std::string id = run_command("xdotool search --onlyvisible --pid " + std::to_string(app) +
                                         " --name 'tavik.cal' 2>/dev/null | head -n 1");
      if (!id.empty()) return id;
    }
    return {};
  }

  fs::path dir;
  pid_t group = -1;
  pid_t xvfb = -1;
  std::unique_ptr<DisplayPixels> display;
  std::map<std::string, std::string> printed;
};

TEST_F(LocalServicesWindowRun, ThePrintedDemoAccountSignsInAndTheMonthPageShowsTheSeededEvents) {
  start();
  ASSERT_TRUE(printed.count("demo e-mail") && printed.count("demo password"));
  std::string window;
  ASSERT_TRUE(wait_until([&] { return !(window = app_window()).empty(); }, 60s)) << "no window";
  std::map<std::string, int> geometry = window_geometry(window);
  // Points of the window, from its left edge and its centre line.
  const int centre = geometry["X"] + geometry["WIDTH"] / 2;
  const auto at = [&](int dy) { return geometry["Y"] + dy; };
  // The sign-in form's boxes (e-mail, password, Sign In, then the Google and
  // Create Account buttons; "Forgot Password?" is a link without one), found by
  // their borders on a line right of any centred label and left of the
  // password field's eye.
  const int band_y = at(103);
  const Rgb sign_in_ground = display->at(geometry["X"] + 20, band_y);
  const int probe_x = centre + 150;
  std::vector<std::pair<int, int>> boxes;  // top and bottom border rows
  // A border is a one-pixel line darker than what lies two rows above and below.
  const auto sum = [](const Rgb& p) { return int(p.r) + int(p.g) + int(p.b); };
  const auto border_at = [&](int y) {
    const int here = sum(display->at(probe_x, y));
    return here + 12 < sum(display->at(probe_x, y - 2)) && here + 12 < sum(display->at(probe_x, y + 2));
  };
  const auto find_boxes = [&] {
    std::vector<int> borders;
    bool inside = false;
    for (int y = at(150); y < at(geometry["HEIGHT"] - 40); ++y) {
      const bool line = border_at(y);
      if (line && !inside) borders.push_back(y);
      inside = line;
    }
    boxes.clear();
    for (std::size_t i = 0; i + 1 < borders.size(); i += 2) boxes.emplace_back(borders[i], borders[i + 1]);
    return boxes.size() >= 5;
  };
  ASSERT_TRUE(wait_until(find_boxes, 30s)) << "no sign-in form: " << boxes.size() << " boxes";
  const auto middle = [](const std::pair<int, int>& box) { return (box.first + box.second) / 2; };
  const int email_y = middle(boxes[0]), password_y = middle(boxes[1]);
  const int button_y = middle(boxes[2]);

  auto click = [&](int x, int y) {
    run_command("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    std::this_thread::sleep_for(400ms);
  };
  click(centre, email_y);
  run_command("xdotool type --delay 20 '" + printed["demo e-mail"] + "'");
  click(centre, password_y);
  run_command("xdotool type --delay 20 '" + printed["demo password"] + "'");
  click(centre, button_y);

  // The month page: its weekday band replaces the sign-in page's ground.
  const Rgb band{0xE6, 0xEE, 0xFB};
  Rgb seen;
  EXPECT_TRUE(wait_until(
      [&] {
        seen = display->at(geometry["X"] + 20, band_y);
        return !seen.near(sign_in_ground, 4);
      },
      30s))
      << "still the sign-in page";
  const Rgb later = display->at(geometry["X"] + 20, band_y);
  EXPECT_TRUE(later.near(band, 24)) << later.r << "," << later.g << "," << later.b;

  // The seeded events fill the day cells without any input: the page's load
  // starts from its own deadline, then chips in the calendars' colours appear.
  int cells_with_events = 0;
  std::size_t calendars_seen = 0;
  const auto look = [&] {
    std::tie(cells_with_events, calendars_seen) = month_cells_with_events(geometry);
    return cells_with_events >= 35 && calendars_seen == 4;
  };
  EXPECT_TRUE(wait_until(look, 30s)) << cells_with_events << " of 42 day cells show events, "
                                     << calendars_seen << " calendars";
  fs::create_directories(fs::path(TAVIK_BUILD_DIR) / "screenshots");
  run_command("import -window root " + (fs::path(TAVIK_BUILD_DIR) / "screenshots" / "local-services-month.png").string() +
              " 2>/dev/null");

  // The PDF export's first press after sign-in opens its form, not "Tick at
  // least one calendar": the page's load has given the store its calendars.
  // Open, the scrim dims the weekday band and the form is white from its date
  // fields down to its buttons (the short message would leave both dimmed).
  const auto white = [&](int dx, int dy) {
    const Rgb p = display->at(geometry["X"] + dx, geometry["Y"] + dy);
    return p.r > 240 && p.g > 240 && p.b > 240;
  };
  const auto band_dimmed = [&] { return !display->at(geometry["X"] + 20, band_y).near(band, 24); };
  click(geometry["X"] + 749, geometry["Y"] + 942);
  EXPECT_TRUE(wait_until([&] { return band_dimmed() && white(300, 340) && white(300, 652); }, 15s))
      << "the export button did not open its form";
  // "Export PDF" asks where to save in the system's save dialog; the file
  // typed there receives the month's PDF and "Success" names it.
  const fs::path pdf = dir / "month-export.pdf";
  click(geometry["X"] + 480, geometry["Y"] + 644);  // Export PDF
  std::string save_window;
  const std::string widest_save_window =
      "for w in $(xdotool search --onlyvisible --pid \"$(pgrep -g " + std::to_string(group) +
      " -x zenity | head -1)\" 2>/dev/null); do echo \"$(xdotool getwindowgeometry $w | sed -n "
      "'s/.*Geometry: \\([0-9]*\\)x.*/\\1/p') $w\"; done | sort -n | tail -1 | cut -d' ' -f2";
  EXPECT_TRUE(wait_until([&] { return !(save_window = run_command(widest_save_window)).empty(); }, 30s))
      << "no save dialog";
  if (!save_window.empty()) {
    // Without a window manager the dialog only gets the keyboard when given it.
    run_command("xdotool windowfocus --sync " + save_window);
    run_command("xdotool key --window " + save_window + " ctrl+a");
    run_command("xdotool type --window " + save_window + " --delay 10 '" + pdf.string() + "'");
    run_command("xdotool key --window " + save_window + " Return");
  }
  const auto pdf_written = [&] {
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    return in.read(head.data(), 5) && head == "%PDF-" && fs::file_size(pdf) > 1000;
  };
  EXPECT_TRUE(wait_until(pdf_written, 60s)) << "no PDF at " << pdf;
  if (pdf_written()) {
    const std::string pages = run_command("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'");
    EXPECT_GE(std::atoi(pages.c_str()), 1) << pages;
  }
  // "Success" over the form, then the form itself.
  for (const auto [x, y] : {std::pair{482, 516}, std::pair{348, 644}}) {
    std::this_thread::sleep_for(1s);
    click(geometry["X"] + x, geometry["Y"] + y);
  }
  EXPECT_TRUE(wait_until([&] { return !band_dimmed(); }, 15s)) << "the export dialogs did not close";

  // The drawer's header shows the demo user's picture; the profile button on
  // its corner opens "My Profile" with the picture over the banner. Offsets
  // are from the window's top-left corner at its opening size.
  const int left = geometry["X"], top = geometry["Y"];
  const Rgb picture{0xE0, 0x69, 0x34}, banner{0x36, 0x67, 0x8F};
  // The menu button opens the drawer; the header's picture arrives once the
  // realtime connection is up. A click that a busy first frame swallowed is
  // repeated (inside an open drawer the spot is empty padding).
  const auto header_picture = [&] { return display->at(left + 170, top + 124).near(picture, 24); };
  for (int attempt = 0; attempt < 4 && !header_picture(); ++attempt) {
    click(left + 31, top + 63);
    wait_until(header_picture, 10s);
  }
  EXPECT_TRUE(header_picture()) << "the drawer header shows no picture";
  const auto profile_shown = [&] {
    return display->at(left + 65, top + 160).near(picture, 24) && display->at(left + 510, top + 144).near(banner, 30);
  };
  // The drawer may still be sliding in: a click that lands early is repeated.
  for (int attempt = 0; attempt < 3 && !profile_shown(); ++attempt) {
    click(left + 203, top + 153);
    wait_until(profile_shown, 5s);
  }
  run_command("import -window root " + (fs::path(TAVIK_BUILD_DIR) / "screenshots" / "local-services-profile.png").string() +
              " 2>/dev/null");
  EXPECT_TRUE(profile_shown()) << "no profile page (see screenshots/local-services-profile.png)";

  // The sign-in reached the services and is in their database.
  std::map<std::string, int> operations;
  for (const auto& envelope : stop_and_read_stored_requests()) ++operations[envelope.req];
  EXPECT_EQ(operations["EAAPI_Login"], 1);
  EXPECT_EQ(operations["HOAPI_Auth_ExchangeIdentitySession"], 1);
  EXPECT_EQ(operations["HAPI_RegisterHorlaneSyncClient"], 1);
  EXPECT_GE(operations["API_ProfileAll"], 1);
}

// An event saved through the editor, with the application killed with
// SIGKILL right after Save: the services hold it once, and the restarted
// application (its change confirmed again at sign-in) shows the month filled.
TEST_F(LocalServicesWindowRun, AnEventSavedBeforeTheApplicationWasKilledIsThereOnceAfterARestart) {
  start();
  std::string window;
  ASSERT_TRUE(wait_until([&] { return !(window = app_window()).empty(); }, 60s)) << "no window";
  auto geometry = window_geometry(window);
  const int left = geometry["X"], top = geometry["Y"], centre = geometry["WIDTH"] / 2;
  auto click = [&](int dx, int dy) {
    run_command("xdotool mousemove " + std::to_string(left + dx) + " " + std::to_string(top + dy) + " click 1");
    std::this_thread::sleep_for(400ms);
  };
  // The sign-in form at the window's opening size: e-mail, password, Sign In.
  std::this_thread::sleep_for(3s);
  click(centre, 466);
  run_command("xdotool type --delay 20 '" + printed["demo e-mail"] + "'");
  click(centre, 514);
  run_command("xdotool type --delay 20 '" + printed["demo password"] + "'");
  click(centre, 592);
  const auto filled = [&] {
    const auto [cells, calendars] = month_cells_with_events(geometry);
    return cells >= 35 && calendars == 4;
  };
  ASSERT_TRUE(wait_until(filled, 45s)) << "no month page with events";

  // A long press on an empty spot low in a day cell selects the day; its
  // "New" opens "Add Event".
  const int grid_top = 121, row_height = (911 - 121) / 6, column_width = geometry["WIDTH"] / 7;
  const auto empty_at = [&](int dx, int dy) {
    const Rgb p = display->at(left + dx, top + dy);
    return p.r > 235 && p.g > 235 && p.b > 235;
  };
  std::optional<std::pair<int, int>> cell;  // row and column
  for (int r = 5; r >= 0 && !cell; --r) {
    for (int c = 6; c >= 0 && !cell; --c) {
      const int x = c * column_width + column_width / 2, y = grid_top + (r + 1) * row_height - 12;
      if (empty_at(x, y) && empty_at(x, y - 10) && empty_at(x - 20, y) && empty_at(x + 20, y)) cell = std::pair{r, c};
    }
  }
  ASSERT_TRUE(cell) << "no day cell with room for a press";
  const auto [row, column] = *cell;
  const int press_x = column * column_width + column_width / 2, press_y = grid_top + (row + 1) * row_height - 12;
  run_command("xdotool mousemove " + std::to_string(left + press_x) + " " + std::to_string(top + press_y) +
              " mousedown 1 sleep 1.2 mouseup 1");
  std::this_thread::sleep_for(1200ms);
  click(column * column_width + 24, grid_top + row * (911 - 121) / 6 + 27);  // New, over the cell's top
  std::this_thread::sleep_for(1500ms);
  click(400, 408);  // the title field of the dialog's Details page
  const std::string title = "Saved before the kill";
  run_command("xdotool type --delay 10 '" + title + "'");
  fs::create_directories(fs::path(TAVIK_BUILD_DIR) / "screenshots");
  run_command("import -window root " + (fs::path(TAVIK_BUILD_DIR) / "screenshots" / "local-services-add-event.png").string() +
              " 2>/dev/null");
  click(604, 740);  // Save
  std::this_thread::sleep_for(1500ms);
  for (pid_t app : group_members(group, "tavikcal")) ::kill(app, SIGKILL);
  ASSERT_TRUE(wait_until([&] { return ::waitpid(group, nullptr, WNOHANG) == group; }, 20s));
  group = -1;

  // Both again: the remembered session opens the month page, filled.
  start();
  ASSERT_TRUE(wait_until([&] { return !(window = app_window()).empty(); }, 60s)) << "no window after the restart";
  geometry = window_geometry(window);
  EXPECT_TRUE(wait_until([&] { return month_cells_with_events(geometry).first >= 35; }, 45s))
      << "the restarted month page stays empty";
  run_command("import -window root " + (fs::path(TAVIK_BUILD_DIR) / "screenshots" / "local-services-restarted.png").string() +
              " 2>/dev/null");
  std::set<std::string> created;  // request ids of creates with the title
  for (const auto& envelope : stop_and_read_stored_requests()) {
    if (envelope.req == "HAPI_CreateEvent" && envelope.p3.size() > 14 && envelope.p3[1] == title) {
      created.insert(envelope.p3[14]);
    }
  }
  EXPECT_EQ(created.size(), 1u);
}

}  // namespace
}  // namespace tavik::testing
